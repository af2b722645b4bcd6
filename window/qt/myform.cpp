#include "window/qt/myform.h"

#include "window/qt/canvas.h"
#include "window/qt/fontscale.h"
#include "window/qt/stepnote.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTimer>

namespace Velmora {

namespace {

// The caption and the step box use this face; where it is not installed,
// a proportional Japanese Gothic face stands in for it.
QFont StepFont()
{
    static const QString face = QStringLiteral("MS UI Gothic");
    if (QFont::substitutes(face).isEmpty()) {
        QFont::insertSubstitutions(face,
            { QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans CJK JP"),
                QStringLiteral("DejaVu Sans") });
    }
    QFont font(face);
    font.setPointSizeF(12.0);
    return font;
}

} // namespace

// The window sets no font of its own, so it has the application's.
MyForm::MyForm()
    : MyForm(MeasureFont(QApplication::font()))
{
}

MyForm::MyForm(QSizeF fontMeasure) { InitializeComponent(fontMeasure); }

void MyForm::InitializeComponent(QSizeF fontMeasure)
{
    const LayoutScale scale(fontMeasure);

    // Created in this order, the canvas lies in front of everything and the
    // step box in front of the caption where the two overlap.
    label1 = new QLabel(this);
    textBox1 = new QLineEdit(this);
    buttonGO = new QPushButton(this);
    buttonClose = new QPushButton(this);
    pictureBox1 = new Canvas(this);
    timer1 = new QTimer(this);

    label1->setFont(StepFont());
    label1->move(scale.Point(1, -1));
    label1->setObjectName(QStringLiteral("label1"));
    label1->setText(QStringLiteral("Step Size = "));
    label1->resize(label1->sizeHint()); // sizes itself to its text

    textBox1->setFont(StepFont());
    textBox1->setGeometry(scale.Rect(85, -1, 83, 23));
    textBox1->setObjectName(QStringLiteral("textBox1"));
    textBox1->setText(QStringLiteral("0.01"));
    connect(textBox1, &QLineEdit::textChanged, this, &MyForm::textBox1_TextChanged);

    // Enter presses a button that has the focus; no button is pressed by
    // Enter from the step box.
    buttonGO->setAutoDefault(true);
    buttonGO->setGeometry(scale.Rect(222, 1, 75, 23));
    buttonGO->setObjectName(QStringLiteral("buttonGO"));
    buttonGO->setText(QStringLiteral("GO"));
    connect(buttonGO, &QPushButton::clicked, this, &MyForm::buttonGO_Click);

    buttonClose->setAutoDefault(true);
    buttonClose->setGeometry(scale.Rect(331, 1, 75, 23));
    buttonClose->setObjectName(QStringLiteral("buttonClose"));
    buttonClose->setText(QStringLiteral("Close"));
    connect(buttonClose, &QPushButton::clicked, this, &MyForm::buttonClose_Click);

    pictureBox1->setGeometry(scale.Rect(101, 70, 100, 50));
    pictureBox1->setObjectName(QStringLiteral("pictureBox1"));

    timer1->setObjectName(QStringLiteral("timer1"));
    timer1->setTimerType(Qt::PreciseTimer);
    timer1->setInterval(AnimationCycle::IdleTimerInterval);
    connect(timer1, &QTimer::timeout, this, &MyForm::timer1_Tick);

    // Shown when the step text is not a number.
    stepProblem = new StepNote(*this, *buttonClose, scale.Size(12, 0).width());
    stepProblem->setObjectName(QStringLiteral("stepProblem"));
    QPalette warning = stepProblem->palette();
    warning.setColor(QPalette::WindowText, QColor(0xB0, 0x00, 0x20));
    stepProblem->setPalette(warning);
    stepProblem->hide();

    host.emplace(HostWidgets{ *this, *buttonClose, *pictureBox1, *textBox1, *stepProblem, *timer1 });
    cycle.emplace(*host);

    setTabOrder(textBox1, buttonGO);
    setTabOrder(buttonGO, buttonClose);

    resize(scale.Size(472, 262));
    setObjectName(QStringLiteral("MyForm"));
    setWindowTitle(QStringLiteral("MyForm"));
    // Typing replaces the default text, as when entering a dialog's first box.
    textBox1->setFocus();
    textBox1->selectAll();
}

void MyForm::buttonGO_Click() { cycle->Start(); }

void MyForm::buttonClose_Click() { close(); }

void MyForm::timer1_Tick() { cycle->Tick(); }

void MyForm::textBox1_TextChanged() { cycle->StepTextChanged(); }

} // namespace Velmora
