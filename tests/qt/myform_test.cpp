/*
 * Drives a real MyForm through QTest: it finds the controls by object name, clicks GO and types in
 * the step box, then checks layout, stacking, focus, the timer, the step-text note and the pixels
 * the canvas shows. Expected frames are painted on their own by the reference painter from
 * ComposeFrame, so a pixel comparison checks the window's painter against the coverage rule. Tests
 * that inspect an animated frame first stop the timer by typing in the step box, which freezes the
 * last frame. ShownForm gives each test a window that is shown and, where the platform allows,
 * active.
 */
#include "motion/animation.h"
#include "tests/design/referencepainter.h"
#include "tests/support/area_colour.h"
#include "tests/support/paint_counter.h"
#include "window/qt/canvas.h"
#include "window/qt/framepainter.h"
#include "window/qt/frametimer.h"
#include "window/qt/myform.h"
#include "window/qt/steptext.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

using Velmora::Canvas;
using Velmora::MyForm;

namespace {

// Raw pointers to the form's children, which the form owns, so a Controls is valid only while its
// form lives.
struct Controls {
    QLabel* label1;
    QLineEdit* textBox1;
    QPushButton* buttonGO;
    QPushButton* buttonClose;
    Canvas* pictureBox1;
    Velmora::FrameTimer* timer1;
    QLabel* labelNote;
};

Controls Find(MyForm& form)
{
    // Controls are found by object name, so renaming one in the form breaks every test in this
    // file.
    Controls c{ form.findChild<QLabel*>("label1"), form.findChild<QLineEdit*>("textBox1"),
        form.findChild<QPushButton*>("buttonGO"), form.findChild<QPushButton*>("buttonClose"),
        form.findChild<Canvas*>("pictureBox1"), form.findChild<Velmora::FrameTimer*>("timer1"),
        form.findChild<QLabel*>("labelNote") };
    // Q_ASSERT checks only in debug builds; in a release build a missing control shows up as a
    // null pointer at its first use.
    Q_ASSERT(c.label1 && c.textBox1 && c.buttonGO && c.buttonClose && c.pictureBox1 && c.timer1 && c.labelNote);
    return c;
}

// The image a frame at this phase must show, painted one pixel at a time by
// the coverage rule itself, not by the painter the window shares.
QImage ExpectedFrame(int pw, int ph, double phase)
{
    QImage image(pw, ph, QImage::Format_RGB32);
    image.fill(Qt::black);
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): RGB32 pixels are aligned 32-bit words
    auto* const pixels = reinterpret_cast<std::uint32_t*>(image.bits());
    // The view's row stride is bytesPerLine() / 4 in 32-bit words, so rows padded past the image
    // width still index correctly.
    Velmora::Reference::PaintShapes(Velmora::ComposeFrame(pw, ph, phase),
        { pixels, image.width(), image.height(), image.bytesPerLine() / 4 }, Velmora::XrgbColours());
    return image;
}

// The phase of the frame on the canvas: the one before the last advance.
double ShownPhase(const Velmora::AnimationState& state)
{
    // Replays AdvancePhase from phase 0 until the next value equals StepPos exactly and returns
    // the phase one step before it; with StepSize 0.01, if StepPos is the third advance, the
    // second advance's value comes back. Exact equality holds because the same arithmetic is
    // repeated from the same start.
    double shown = 0.0;
    for (int tick = 0; tick < 1'000'000; ++tick) {
        const double next = Velmora::AdvancePhase(shown, state.StepSize);
        if (next == state.StepPos) {
            return shown;
        }
        shown = next;
    }
    // NaN marks that no phase within a million ticks led to StepPos.
    return std::nan("");
}

// A pixel of the frame's colour, as an RGB32 image holds it.
QRgb Pixel(Velmora::Colour colour) { return Velmora::ToQColor(colour).rgb(); }

bool AllWhite(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != Pixel(Velmora::Colour::White)) {
                return false;
            }
        }
    }
    return true;
}

int DevicePixels(const QWidget& widget, int logical)
{
    // Scales a logical length to device pixels and rounds to nearest, halves away from zero; 101
    // at ratio 1.5 is 151.5, which gives 152.
    return static_cast<int>(std::lround(logical * widget.devicePixelRatio()));
}

// The note lies inside the window, clear of the controls, in a box that
// holds its whole text.
void VerifyNoteIsWhole(const QWidget& form, const Controls& c)
{
    // The note's geometry is in the form's own coordinates, so form.rect() is the right box to
    // hold it.
    const QRect note = c.labelNote->geometry();
    QVERIFY2(form.rect().contains(note),
        qPrintable(QString("note at %1,%2 %3x%4 in a window %5 wide")
                       .arg(note.x())
                       .arg(note.y())
                       .arg(note.width())
                       .arg(note.height())
                       .arg(form.width())));
    // The casts give the initializer list a single element type, QWidget, across the labels, line
    // edit and buttons.
    for (const QWidget* control : { static_cast<const QWidget*>(c.label1), static_cast<const QWidget*>(c.textBox1),
             static_cast<const QWidget*>(c.buttonGO), static_cast<const QWidget*>(c.buttonClose) }) {
        QVERIFY(!note.intersects(control->geometry()));
    }
    // Measures the word-wrapped text inside the label's contents rect; text needing more room than
    // the label has spills past that rect, and the check below fails.
    const QRect text
        = c.labelNote->fontMetrics().boundingRect(c.labelNote->contentsRect(), Qt::TextWordWrap, c.labelNote->text());
    QVERIFY2(c.labelNote->contentsRect().contains(text),
        qPrintable(QString("text needs %1x%2").arg(text.width()).arg(text.height())));
}

// What the window paints, in its device pixels.
QImage WindowPixels(QWidget& window) { return window.grab().toImage().convertToFormat(QImage::Format_RGB32); }

} // namespace

class MyFormTest : public QObject {
    Q_OBJECT

private:
    // If the window never becomes active this only warns; tests that need focus then fail at their
    // own checks.
    std::unique_ptr<MyForm> ShownForm()
    {
        auto form = std::make_unique<MyForm>();
        form->show();
        QApplication::setActiveWindow(form.get());
        if (!QTest::qWaitForWindowActive(form.get())) {
            qWarning("window did not become active");
        }
        return form;
    }

    // GO, let the rings turn a little, then stop them by typing.
    static void RunBriefly(Controls& c)
    {
        QTest::mouseClick(c.buttonGO, Qt::LeftButton);
        // Waits until a frame has really been painted before the animation is stopped.
        QTRY_VERIFY(!AllWhite(c.pictureBox1->Image()));
        QTest::qWait(30);
        // End puts the cursor after the text so the typed 0 is appended, turning 0.01 into 0.010,
        // the same value, while the edit itself still stops the timer.
        QTest::keyClick(c.textBox1, Qt::Key_End);
        QTest::keyClicks(c.textBox1, "0");
    }

private slots:
    void designLayoutHoldsAtTheDesignFontMeasure()
    {
        // At the design font measure every geometry is expected at its unscaled design
        // coordinates.
        MyForm form(Velmora::DesignFontMeasure);
        const Controls c = Find(form);

        QCOMPARE(form.size(), QSize(472, 262));
        QCOMPARE(form.windowTitle(), QString("MyForm"));
        QCOMPARE(form.objectName(), QString("MyForm"));
        QCOMPARE(c.label1->pos(), QPoint(1, -1));
        QCOMPARE(c.label1->size(), c.label1->sizeHint());
        QCOMPARE(c.label1->text(), QString("Step Size = "));
        QCOMPARE(c.textBox1->geometry(), QRect(85, -1, 83, 23));
        QCOMPARE(c.textBox1->text(), QString("0.01"));
        QCOMPARE(c.buttonGO->geometry(), QRect(222, 1, 75, 23));
        QCOMPARE(c.buttonGO->text(), QString("GO"));
        QCOMPARE(c.buttonClose->geometry(), QRect(331, 1, 75, 23));
        QCOMPARE(c.buttonClose->text(), QString("Close"));
        QCOMPARE(c.pictureBox1->geometry(), QRect(101, 70, 100, 50));
        // The canvas has no image until the first GO, and the timer is idle at its 10 ms interval.
        QVERIFY(c.pictureBox1->Image().isNull());
        QVERIFY(!c.timer1->IsActive());
        QCOMPARE(c.timer1->Interval(), 10);
        QCOMPARE(c.label1->font().family(), QString("MS UI Gothic"));
        QCOMPARE(c.textBox1->font().pointSizeF(), 12.0);
        QVERIFY(c.labelNote->isHidden());
    }

    void layoutScalesWithTheFontWidthAndHeightApart()
    {
        MyForm form(Velmora::FontMeasure{ 7.5, 18.0 }); // 1.25 wide, 1.5 high
        const Controls c = Find(form);
        // Each axis scales on its own and rounds to nearest, halves away from zero: 472 * 1.25 =
        // 590, 262 * 1.5 = 393, 222 * 1.25 = 277.5 gives 278, and -1 * 1.5 gives -2.
        QCOMPARE(form.size(), QSize(590, 393));
        QCOMPARE(c.textBox1->geometry(), QRect(106, -2, 104, 35));
        QCOMPARE(c.buttonGO->geometry(), QRect(278, 2, 94, 35));
        QCOMPARE(c.buttonClose->geometry(), QRect(414, 2, 94, 35));
        QCOMPARE(c.pictureBox1->geometry(), QRect(126, 105, 125, 75));
    }

    // Before the first GO the canvas has no image: its area shows the
    // window's background, like the window around it.
    void canvasShowsTheWindowBackgroundBeforeTheFirstGo()
    {
        auto form = ShownForm();
        const Controls c = Find(*form);
        QVERIFY(c.pictureBox1->Image().isNull());
        // grab() returns device pixels, so the canvas rectangle below is converted with the same
        // ratio.
        const QImage window = form->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect canvas(QPoint(DevicePixels(*form, c.pictureBox1->x()), DevicePixels(*form, c.pictureBox1->y())),
            QSize(DevicePixels(*form, c.pictureBox1->width()), DevicePixels(*form, c.pictureBox1->height())));
        const QRgb background = form->palette().window().color().rgb();
        // A pixel two device pixels above and left of the canvas first confirms the background
        // colour outside it; the canvas area is then checked against that colour.
        QCOMPARE(window.pixel(canvas.topLeft() - QPoint(2, 2)), background);
        const QString problem = Velmora::Testing::FirstPixelNotOf(window, canvas, background, "the canvas");
        QVERIFY2(problem.isEmpty(), qPrintable(problem + ", the window's background"));
    }

    void canvasLiesInFrontAndTheStepBoxInFrontOfItsCaption()
    {
        MyForm form;
        const Controls c = Find(form);
        QList<QWidget*> frontToBack;
        for (QObject* child : form.children()) {
            // The note label is left out, so its place in the stacking order is not checked.
            if (auto* widget = qobject_cast<QWidget*>(child); widget != nullptr && widget != c.labelNote) {
                // children() lists widgets from back to front, so prepending builds the order from
                // front to back.
                frontToBack.prepend(widget);
            }
        }
        const QList<QWidget*> expected{ c.pictureBox1, c.buttonClose, c.buttonGO, c.textBox1, c.label1 };
        QCOMPARE(frontToBack, expected);
    }

    void focusStartsInTheStepBoxAndTabVisitsGoThenClose()
    {
        auto form = ShownForm();
        Controls c = Find(*form);
        QCOMPARE(QApplication::focusWidget(), c.textBox1);
        const QList<QWidget*> order{ c.buttonGO, c.buttonClose, c.textBox1 };
        for (QWidget* next : order) {
            // Tab goes to whichever widget has focus, so each press follows the form's own tab
            // chain, and the last one wraps back to the step box.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        QCOMPARE(c.label1->focusPolicy(), Qt::NoFocus);
        QCOMPARE(c.pictureBox1->focusPolicy(), Qt::NoFocus);
    }

    void enterAndEscapeInTheStepBoxDoNothing()
    {
        auto form = ShownForm();
        Controls c = Find(*form);
        const QSize before = form->size();
        // Return and the keypad's Enter are separate keys, so both are tried.
        QTest::keyClick(c.textBox1, Qt::Key_Return);
        QTest::keyClick(c.textBox1, Qt::Key_Enter);
        QTest::keyClick(c.textBox1, Qt::Key_Escape);
        // Gives any deferred reaction time to appear before the checks that nothing happened.
        QTest::qWait(20);
        QVERIFY(form->isVisible());
        QVERIFY(!c.timer1->IsActive());
        QVERIFY(c.pictureBox1->Image().isNull());
        QCOMPARE(form->size(), before);
    }

    void enterOnAFocusedButtonPressesIt()
    {
        auto form = ShownForm();
        Controls c = Find(*form);
        QSignalSpy clicks(c.buttonClose, &QPushButton::clicked);
        c.buttonClose->setFocus();
        // Return on the focused Close button counts as one click, which hides the form.
        QTest::keyClick(c.buttonClose, Qt::Key_Return);
        QCOMPARE(clicks.count(), 1);
        QVERIFY(!form->isVisible());
    }

    void goMaximizesPlacesTheCanvasAndShowsExactFrames()
    {
        auto form = ShownForm();
        Controls c = Find(*form);

        QTest::mouseClick(c.buttonGO, Qt::LeftButton);

        QVERIFY(form->isMaximized());
        QCOMPARE(c.timer1->Interval(), 1);
        QVERIFY(c.timer1->IsActive());
        const QRect canvas = c.pictureBox1->geometry();
        // The canvas spans the full width from one row below the Close button's height down to the
        // window's bottom edge.
        QCOMPARE(canvas, QRect(0, c.buttonClose->height() + 1, form->width(), form->height() - canvas.top()));
        if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
            // Frames are composed in screen pixels, not in layout units.
            QCOMPARE(form->devicePixelRatio(), qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
        }
        const Velmora::AnimationState& state = form->Animation();
        // pw and ph are in device pixels, so at ratio 2 a canvas 1000 logical pixels wide gives pw
        // 2000.
        QCOMPARE(state.pw, DevicePixels(*form, canvas.width()));
        QCOMPARE(state.ph, DevicePixels(*form, canvas.height()));
        QCOMPARE(c.pictureBox1->Image().size(), QSize(state.pw, state.ph));
        QCOMPARE(state.StepSize, 0.01);

        QTRY_VERIFY(!AllWhite(c.pictureBox1->Image()));
        // Typing stops the timer, so the image compared below no longer changes.
        QTest::keyClicks(c.textBox1, "5");
        QVERIFY(!c.timer1->IsActive());

        const QImage& shown = c.pictureBox1->Image();
        // StepPos has already advanced past the frame on the canvas, so the expected image uses
        // the phase one step before it.
        QCOMPARE(shown, ExpectedFrame(state.pw, state.ph, ShownPhase(state)));

        // What the canvas puts on screen is its image, pixel for pixel.
        const QImage onScreen = c.pictureBox1->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(onScreen.size(), shown.size());
        // QImage equality compares every pixel, so any one differing pixel fails.
        QVERIFY(onScreen == shown);
    }

    void canvasStartsRightUnderTheCloseButton_data()
    {
        QTest::addColumn<QSizeF>("fontMeasure");
        QTest::newRow("design font") << QSizeF(6.0, 12.0);
        // At scale 1.75 no logical row lands right under this Close button.
        QTest::newRow("taller font") << QSizeF(6.0, 13.0);
        QTest::newRow("larger font") << QSizeF(7.5, 18.0);
    }

    // In the window's pixels, the Close button keeps every row it had before
    // GO, and from the next row down to the window's last row the canvas
    // shows its image.
    void canvasStartsRightUnderTheCloseButton()
    {
        QFETCH(QSizeF, fontMeasure);
        MyForm form(Velmora::FontMeasure{ fontMeasure.width(), fontMeasure.height() });
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        Controls c = Find(form);
        const QImage before = WindowPixels(form);
        const double scale = form.devicePixelRatioF();
        const int column = static_cast<int>(c.buttonClose->geometry().center().x() * scale);
        // Starts eight logical pixels below the button's bottom edge, takes the colour there as
        // background, then walks up to the button's last row that differs from it.
        int bottom = static_cast<int>((c.buttonClose->geometry().bottom() + 8) * scale);
        const QRgb background = before.pixel(column, bottom);
        // bottom > 0 keeps the walk from leaving the top of the image.
        while (bottom > 0 && before.pixel(column, bottom) == background) {
            --bottom;
        }

        // A step of 0 keeps every frame at phase 0, so the frame left after stopping is the one
        // the window shows.
        c.textBox1->setText("0");
        QTest::mouseClick(c.buttonGO, Qt::LeftButton);
        QTRY_VERIFY(!AllWhite(c.pictureBox1->Image()));
        QTest::keyClicks(c.textBox1, "0");
        QTest::qWait(50); // the last frame reaches the window

        const QImage after = WindowPixels(form);
        for (int y = 0; y <= bottom; ++y) {
            QVERIFY2(after.pixel(column, y) == before.pixel(column, y),
                qPrintable(QString("the Close button's row %1 changed").arg(y)));
        }
        const QImage& image = c.pictureBox1->Image();
        // The image fills every row from bottom + 1 to the window's last; a 1000-row window whose
        // button ends at row 24 needs a 975-row image.
        QCOMPARE(bottom + 1 + image.height(), after.height());
        QCOMPARE(image.width(), after.width());
        QVERIFY(
            after.copy(0, bottom + 1, image.width(), image.height()) == image.convertToFormat(QImage::Format_RGB32));
    }

    void firstFramePutsTheColoursWhereTheShapesAre()
    {
        auto form = ShownForm();
        Controls c = Find(*form);
        c.textBox1->setText("0"); // every frame is the one at phase 0
        QTest::mouseClick(c.buttonGO, Qt::LeftButton);
        QTRY_VERIFY(!AllWhite(c.pictureBox1->Image()));
        QTest::keyClicks(c.textBox1, "0");

        const Velmora::AnimationState& state = form->Animation();
        const Velmora::Frame frame = Velmora::ComposeFrame(state.pw, state.ph, 0.0);
        const QImage& image = c.pictureBox1->Image();
        // The centre of each shape's box, in the image's own pixels.
        const auto centre = [](const Velmora::FrameShape& s) { return QPoint(s.x + s.width / 2, s.y + s.height / 2); };
        const QRgb white = Pixel(Velmora::Colour::White);
        const QRgb blue = Pixel(Velmora::Colour::Blue);
        const QRgb orange = Pixel(Velmora::Colour::Orange);
        QCOMPARE(image.pixel(0, 0), white);
        // Shapes 1 and 2 are expected blue and every shape from index 3 on orange, while pixel 0,0
        // is expected white.
        QCOMPARE(image.pixel(centre(frame[1])), blue);
        QCOMPARE(image.pixel(centre(frame[2])), blue);
        for (std::size_t dot = 3; dot < frame.size(); ++dot) {
            QCOMPARE(image.pixel(centre(frame[dot])), orange);
        }
        // Edges are hard: only the three colours appear.
        for (int y = 0; y < image.height(); y += 3) {
            // Samples every third pixel in each direction, a ninth of the image.
            for (int x = 0; x < image.width(); x += 3) {
                const QRgb p = image.pixel(x, y);
                QVERIFY2(p == white || p == blue || p == orange,
                    qPrintable(QString("blended pixel at %1,%2").arg(x).arg(y)));
            }
        }
    }

    void typingStopsTheRingsAndKeepsTheLastFrame()
    {
        auto form = ShownForm();
        Controls c = Find(*form);
        RunBriefly(c);

        QVERIFY(!c.timer1->IsActive());
        // copy() takes a deep snapshot, so later painting into the canvas image cannot change it.
        const QImage last = c.pictureBox1->Image().copy();
        const double phase = form->Animation().StepPos;
        // At the 1 ms interval GO sets, 50 ms would span many ticks if the timer were still
        // running.
        QTest::qWait(50);
        QCOMPARE(c.pictureBox1->Image(), last);
        QCOMPARE(form->Animation().StepPos, phase);
        QCOMPARE(form->Animation().StepSize, 0.01); // the new text waits for GO
    }

    void textThatIsNotANumberIsReportedAndTheNextGoRecovers()
    {
        auto form = ShownForm();
        Controls c = Find(*form);
        RunBriefly(c);
        // A copy, not a reference, so the values before the rejected GO survive it.
        const Velmora::AnimationState before = form->Animation();

        c.textBox1->setText("fast");
        QTest::mouseClick(c.buttonGO, Qt::LeftButton);

        QVERIFY(!c.timer1->IsActive());
        QVERIFY(form->isMaximized());
        // A rejected GO still maximizes the window and clears the canvas to white, but leaves the
        // step size and phase as they were.
        QVERIFY(AllWhite(c.pictureBox1->Image()));
        QCOMPARE(form->Animation().StepSize, before.StepSize);
        QCOMPARE(form->Animation().StepPos, before.StepPos);
        QVERIFY(c.labelNote->isVisible());
        QVERIFY(c.labelNote->text().contains("Not a number"));
        VerifyNoteIsWhole(*form, c);

        c.textBox1->setText("0.02");
        // A valid step on the next GO starts the timer and hides the note again.
        QTest::mouseClick(c.buttonGO, Qt::LeftButton);
        QVERIFY(c.timer1->IsActive());
        QVERIFY(c.labelNote->isHidden());
        QCOMPARE(form->Animation().StepSize, 0.02);
    }

    // The note tells a number out of range from text that is no number.
    void noteSaysWhyTheStepIsNotTaken_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("problem");
        QTest::newRow("word") << QString("fast") << static_cast<int>(Velmora::StepTextProblem::NotANumber);
        // -1e300 is a number, but its size is beyond the largest step, so it reports TooLarge, not
        // NotANumber.
        QTest::newRow("beyond the largest step")
            << QString("-1e300") << static_cast<int>(Velmora::StepTextProblem::TooLarge);
        QTest::newRow("400 digits") << QString(400, '9') << static_cast<int>(Velmora::StepTextProblem::TooLarge);
        // 1e-400 underflows a double, so it reports TooSmall.
        QTest::newRow("underflow") << QString("1e-400") << static_cast<int>(Velmora::StepTextProblem::TooSmall);
    }

    void noteSaysWhyTheStepIsNotTaken()
    {
        QFETCH(QString, text);
        QFETCH(int, problem);
        auto form = ShownForm();
        Controls c = Find(*form);
        c.textBox1->setText(text);
        QTest::mouseClick(c.buttonGO, Qt::LeftButton);
        QVERIFY(c.labelNote->isVisible());
        // The note must be exactly the text StepTextNote gives for that problem under the user's
        // number conventions.
        QCOMPARE(c.labelNote->text(),
            QString::fromStdString(Velmora::StepTextNote(
                static_cast<Velmora::StepTextProblem>(problem), Velmora::UserNumberConventions())));
        VerifyNoteIsWhole(*form, c);
    }

    void noteStaysWholeWhenTheWindowShrinks_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("design width") << 472;
        QTest::newRow("narrower than the note") << 300;
        QTest::newRow("narrower than the buttons") << 150;
    }

    void noteStaysWholeWhenTheWindowShrinks()
    {
        QFETCH(int, width);
        auto form = ShownForm();
        Controls c = Find(*form);
        c.textBox1->setText("fast");
        QTest::mouseClick(c.buttonGO, Qt::LeftButton);
        QVERIFY(c.labelNote->isVisible());

        // Leaves the maximized state GO put the window in, so the new width can take effect.
        form->showNormal();
        form->resize(width, form->height());
        // QTRY_COMPARE waits for the resize to arrive instead of expecting it at once.
        QTRY_COMPARE(form->width(), width);
        VerifyNoteIsWhole(*form, c);
    }

    void hostileTextsNeverCrashOrHang_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("runs");
        // runs says whether GO starts the timer; a text that does not run must show the note, so
        // the two checks are always opposite.
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("blanks") << QString("   \t ") << false;
        QTest::newRow("nan") << QString("NaN") << false;
        QTest::newRow("inf") << QString("inf") << false;
        QTest::newRow("overflow") << QString("1e400") << false;
        // 1e288 still runs, while 1e308 is refused because the angle computed from it overflows.
        QTest::newRow("huge step") << QString("1e288") << true;
        QTest::newRow("step whose angle overflows") << QString("1e308") << false;
        QTest::newRow("negative") << QString("-0.05") << true;
        QTest::newRow("100000 digits") << QString(100000, '7') << false;
        // Digits outside ASCII, such as Arabic-Indic and fullwidth forms, are refused rather than
        // read as numbers.
        QTest::newRow("arabic-indic digits") << QString::fromUtf8("٠٫٠١") << false;
        QTest::newRow("fullwidth digits") << QString::fromUtf8("０．０１") << false;
        QTest::newRow("emoji") << QString::fromUtf8("\U0001F300") << false;
    }

    void hostileTextsNeverCrashOrHang()
    {
        QFETCH(QString, text);
        QFETCH(bool, runs);
        auto form = ShownForm();
        Controls c = Find(*form);
        c.textBox1->setText(text);
        QTest::mouseClick(c.buttonGO, Qt::LeftButton);
        // The timer state and the note's visibility are checked straight after the click, before
        // any tick.
        QCOMPARE(c.timer1->IsActive(), runs);
        QCOMPARE(c.labelNote->isVisible(), !runs);
        QTest::qWait(20); // a few ticks, whatever the phase becomes
        QVERIFY(form->isVisible());
    }

    void goWhileRunningRestartsFromPhaseZeroOnAWhiteCanvas()
    {
        auto form = ShownForm();
        Controls c = Find(*form);
        QTest::mouseClick(c.buttonGO, Qt::LeftButton);
        // Waits until the phase has moved past a few 0.01 steps before pressing GO again.
        QTRY_VERIFY(form->Animation().StepPos > 0.03);
        QTest::mouseClick(c.buttonGO, Qt::LeftButton);
        // A second GO resets the phase to exactly 0 and clears the canvas while the timer keeps
        // running.
        QCOMPARE(form->Animation().StepPos, 0.0);
        QVERIFY(AllWhite(c.pictureBox1->Image()));
        QVERIFY(c.timer1->IsActive());
    }

    void resizingAfterGoKeepsTheCapturedCanvas()
    {
        auto form = ShownForm();
        Controls c = Find(*form);
        QTest::mouseClick(c.buttonGO, Qt::LeftButton);
        const Velmora::AnimationState state = form->Animation();
        const QRect canvas = c.pictureBox1->geometry();
        // Leaving the maximized state resizes the window, yet the canvas geometry, pw, ph and
        // image size stay as they were captured at GO.
        form->showNormal();
        QTest::qWait(20);
        QCOMPARE(c.pictureBox1->geometry(), canvas);
        QCOMPARE(form->Animation().pw, state.pw);
        QCOMPARE(form->Animation().ph, state.ph);
        QCOMPARE(c.pictureBox1->Image().size(), QSize(state.pw, state.ph));
    }

    // Each tick comes at a display frame of its own, later than the previous
    // tick's: counted by the frames the ticks were due at, not by the time
    // the test happened to see them, which on a loaded machine lags.
    void eachTickIsPaintedOnceAndTicksComeNoOftenerThanFrames()
    {
        auto form = ShownForm();
        Controls c = Find(*form);
        std::vector<std::int64_t> frames;
        // Records, for each Tick, the display frame the tick was due at, as LastTickFrame reports
        // it.
        connect(c.timer1, &Velmora::FrameTimer::Tick, form.get(),
            [&frames, &c] { frames.push_back(c.timer1->LastTickFrame()); });
        Velmora::Testing::PaintCounter paints;
        // paints counts the canvas's paint events through an event filter.
        c.pictureBox1->installEventFilter(&paints);
        QTest::mouseClick(c.buttonGO, Qt::LeftButton);
        QTRY_VERIFY(!frames.empty());

        // Counting restarts after the first tick, so only the following 300 ms are measured.
        frames.clear();
        paints.count = 0;
        QEventLoop loop; // unlike qWait, which sleeps between event batches
        QTimer end;
        end.setSingleShot(true);
        connect(&end, &QTimer::timeout, &loop, &QEventLoop::quit);
        end.start(300);
        // A local event loop keeps events flowing without pause until the single-shot timer quits
        // it.
        loop.exec();
        QTest::keyClicks(c.textBox1, "0");

        qInfo("%zu ticks, %d paints, over display frames %lld to %lld", frames.size(), paints.count,
            static_cast<long long>(frames.empty() ? 0 : frames.front()),
            static_cast<long long>(frames.empty() ? 0 : frames.back()));
        QVERIFY(frames.size() >= 2);
        // Equal counts mean each tick led to exactly one paint of the canvas.
        QCOMPARE(paints.count, static_cast<int>(frames.size()));
        for (std::size_t i = 1; i < frames.size(); ++i) {
            // Display frames must strictly increase, so no two ticks share a frame.
            QVERIFY2(frames[i] > frames[i - 1],
                qPrintable(
                    QString("tick %1 came at display frame %2, after %3").arg(i).arg(frames[i]).arg(frames[i - 1])));
        }
    }

    void closeWhileRunningEndsTheEventLoop()
    {
        auto form = ShownForm();
        Controls c = Find(*form);
        QTest::mouseClick(c.buttonGO, Qt::LeftButton);
        // The timers' slot objects belong to Qt, which the analyzer cannot see.
        // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks)
        QTimer::singleShot(50, c.buttonClose, [&c] { QTest::mouseClick(c.buttonClose, Qt::LeftButton); });
        // A hang fails the test instead of blocking it.
        // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks)
        QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });
        // exec returns 0 only when the loop ends some way other than through the 5 s fallback.
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!form->isVisible());
    }
};

// QTEST_MAIN creates the QApplication that the widgets under test need.
QTEST_MAIN(MyFormTest)
#include "myform_test.moc"
