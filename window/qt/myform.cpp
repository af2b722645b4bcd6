#include "window/qt/myform.h"

#include "window/qt/canvas.h"
#include "window/qt/fontscale.h"
#include "window/qt/framepainter.h"
#include "window/qt/frametimer.h"
#include "window/qt/presentingway.h"
#include "window/qt/stepnote.h"
#include "window/qt/stepnoteaccessible.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QStringList>

#include <map>
#include <string_view>

namespace Velmora {

namespace {

QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Where the design's face is not installed, its stand-ins take its place,
// then any sans face. Qt has no character sets: the face and size are what
// count.
QFont ToQFont(const FontDesign& design)
{
    const QString face = Text(design.face);
    if (QFont::substitutes(face).isEmpty()) {
        QStringList standIns;
        for (const std::string_view standIn : design.standIns) {
            standIns.append(Text(standIn));
        }
        standIns.append(QStringLiteral("DejaVu Sans"));
        QFont::insertSubstitutions(face, standIns);
    }
    QFont font(face);
    font.setPointSizeF(design.points);
    return font;
}

QRect ToQRect(LayoutRect rect) { return { rect.x, rect.y, rect.width, rect.height }; }

} // namespace

// The window sets no font of its own, so it has the application's.
MyForm::MyForm()
    : MyForm(MeasureFont(QApplication::font()), ChoosePresentingWay())
{
}

MyForm::MyForm(std::unique_ptr<PresentingWay> way)
    : MyForm(MeasureFont(QApplication::font()), std::move(way))
{
}

MyForm::MyForm(FontMeasure font)
    : MyForm(font, ChoosePresentingWay())
{
}

MyForm::MyForm(FontMeasure font, std::unique_ptr<PresentingWay> way) { InitializeComponent(font, std::move(way)); }

void MyForm::InitializeComponent(FontMeasure font, std::unique_ptr<PresentingWay> way)
{
    const LayoutScale scale(font);

    label1 = new QLabel(this);
    textBox1 = new QLineEdit(this);
    buttonGO = new QPushButton(this);
    buttonClose = new QPushButton(this);
    pictureBox1 = new Canvas(this, std::move(way));
    timer1 = new FrameTimer(*pictureBox1);

    label1->setFont(ToQFont(*Label1Design.font));
    label1->move(ToQRect(scale.Rect(Label1Design.bounds)).topLeft());
    label1->setObjectName(Text(Label1Design.name));
    label1->setText(Text(Label1Design.text));
    label1->resize(label1->sizeHint()); // sizes itself to its text
    label1->setBuddy(textBox1); // names the box for a screen reader

    textBox1->setFont(ToQFont(*TextBox1Design.font));
    textBox1->setGeometry(ToQRect(scale.Rect(TextBox1Design.bounds)));
    textBox1->setObjectName(Text(TextBox1Design.name));
    textBox1->setText(Text(TextBox1Design.text));
    connect(textBox1, &QLineEdit::textChanged, this, &MyForm::textBox1_TextChanged);

    // Enter presses a button that has the focus; no button is pressed by
    // Enter from the step box.
    buttonGO->setAutoDefault(true);
    buttonGO->setGeometry(ToQRect(scale.Rect(ButtonGODesign.bounds)));
    buttonGO->setObjectName(Text(ButtonGODesign.name));
    buttonGO->setText(Text(ButtonGODesign.text));
    connect(buttonGO, &QPushButton::clicked, this, &MyForm::buttonGO_Click);

    buttonClose->setAutoDefault(true);
    buttonClose->setGeometry(ToQRect(scale.Rect(ButtonCloseDesign.bounds)));
    buttonClose->setObjectName(Text(ButtonCloseDesign.name));
    buttonClose->setText(Text(ButtonCloseDesign.text));
    connect(buttonClose, &QPushButton::clicked, this, &MyForm::buttonClose_Click);

    pictureBox1->setGeometry(ToQRect(scale.Rect(PictureBox1Design.bounds)));
    pictureBox1->setObjectName(Text(PictureBox1Design.name));
    pictureBox1->setAccessibleName(Text(PictureBox1AccessibleName));

    timer1->setObjectName(QStringLiteral("timer1"));
    timer1->SetInterval(AnimationCycle::IdleTimerInterval);
    connect(timer1, &FrameTimer::Tick, this, &MyForm::timer1_Tick);

    // Shown when the step text is not a number; an alert to a screen reader.
    StepNoteAccessible::Install();
    labelNote = new StepNote(*this, *buttonClose, scale.X(LabelNoteGap));
    labelNote->setObjectName(Text(LabelNoteName));
    QPalette warning = labelNote->palette();
    warning.setColor(QPalette::WindowText, ToQColor(NoteColour));
    labelNote->setPalette(warning);
    labelNote->hide();

    host.emplace(HostWidgets{ *this, *buttonClose, *pictureBox1, *textBox1, *labelNote, *timer1 });
    cycle.emplace(*host);

    const std::map<const ControlDesign*, QWidget*> widgets{ { &Label1Design, label1 }, { &TextBox1Design, textBox1 },
        { &ButtonGODesign, buttonGO }, { &ButtonCloseDesign, buttonClose }, { &PictureBox1Design, pictureBox1 } };
    // Each lowered below all the others in turn: the first in the list
    // ends up in front.
    for (const ControlDesign* control : FrontToBack) {
        widgets.at(control)->lower();
    }
    for (const ControlDesign* control : FrontToBack) {
        if (!control->takesFocus) {
            widgets.at(control)->setFocusPolicy(Qt::NoFocus);
        }
    }
    for (std::size_t i = 1; i < TabOrder.size(); ++i) {
        setTabOrder(widgets.at(TabOrder.at(i - 1)), widgets.at(TabOrder.at(i)));
    }

    const LayoutSize client = scale.Size(MyFormDesign.clientSize);
    resize(client.width, client.height);
    setObjectName(Text(MyFormDesign.name));
    setWindowTitle(Text(MyFormDesign.title));
    // Typing replaces the default text, as when entering a dialog's first box.
    widgets.at(TabOrder.front())->setFocus();
    textBox1->selectAll();
}

void MyForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // At the first showing: on a large screen the memory a start needs
    // takes seconds to make, on threads and in slices of the event loop.
    if (!preparedForStart) {
        preparedForStart = true;
        host->PrepareForStart();
    }
}

void MyForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    labelNote->FitWindow();
}

void MyForm::closeEvent(QCloseEvent* event)
{
    if (pictureBox1->Top().CloseMustWait()) {
        // The rings stand still for the moment the window waits to go.
        timer1->Stop();
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void MyForm::buttonGO_Click() { cycle->Start(); }

void MyForm::buttonClose_Click() { close(); }

void MyForm::timer1_Tick() { cycle->Tick(); }

void MyForm::textBox1_TextChanged() { cycle->StepTextChanged(); }

} // namespace Velmora
