// A Windows build of the program under Wine on Xvfb with a window manager,
// driven by real key events: Tab to GO, Space, then checks of the frame on the
// screen, the stop on an edit, and Close's exit code. VELMORA_WINE names the
// Wine loader, VELMORA_WINDOWS_PROGRAM the executable. Exits 77 (skipped)
// when the machine cannot run the loader at all.

#include "motion/animation.h"
#include "motion/frame.h"
#include "tests/support/area_colour.h"
#include "tests/support/program_session.h"
#include "tests/support/session_test.h"
#include "tests/support/window_manager.h"
#include "tests/win32/win32_canvas.h"
#include "tests/win32/wine.h"
#include "tests/win32/wine_session.h"
#include "window/design/layout.h"
#include "window/design/steptext.h"
#include "window/qt/framepainter.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLocale>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

using Velmora::Testing::ProgramSession;
using Velmora::Testing::RunTool;

namespace {

QRgb Rgb(Velmora::Colour colour) { return Velmora::ToQColor(colour).rgb() & 0xFFFFFFu; }

const QRgb White = Rgb(Velmora::Colour::White);
const QRgb Blue = Rgb(Velmora::Colour::Blue);
const QRgb Orange = Rgb(Velmora::Colour::Orange);

QRgb Rgb(const QImage& image, QPoint p) { return image.pixel(p) & 0xFFFFFFu; }

// The frames of a run from phase 0 at one step, each told once, to name what
// a canvas of their size shows.
class RunFrames {
public:
    RunFrames(QSize size, double step, int lastTick)
        : size_(size)
    {
        double phase = 0.0;
        for (int tick = 0; tick <= lastTick; ++tick) {
            const Velmora::Frame frame = Velmora::ComposeFrame(size.width(), size.height(), phase);
            if (std::find(frames_.begin(), frames_.end(), frame) == frames_.end()) {
                frames_.push_back(frame);
            }
            phase = Velmora::AdvancePhase(phase, step);
        }
    }

    // Empty when the image is one of the frames; otherwise how it differs
    // from the nearest of those whose discs and dots it shows.
    [[nodiscard]] QString Difference(const QImage& shown) const
    {
        const QImage screen = shown.convertToFormat(QImage::Format_RGB32);
        QImage expected(size_, QImage::Format_RGB32);
        std::optional<qsizetype> fewest;
        for (const Velmora::Frame& frame : frames_) {
            if (!ShowsShapes(screen, frame)) {
                continue;
            }
            Velmora::PaintFrame(expected, frame);
            if (screen == expected) { // RGB32 compares without the alpha byte
                return {};
            }
            qsizetype differing = 0;
            for (int y = 0; y < screen.height(); ++y) {
                for (int x = 0; x < screen.width(); ++x) {
                    differing += Rgb(screen, QPoint(x, y)) != Rgb(expected, QPoint(x, y)) ? 1 : 0;
                }
            }
            fewest = std::min(fewest.value_or(differing), differing);
        }
        return fewest ? QString("%1 pixels differ from the nearest frame of the run").arg(*fewest)
                      : QString("no frame of the run has its discs and dots where the screen shows them");
    }

private:
    // Whether the centre of each disc and dot on the canvas has its colour.
    [[nodiscard]] static bool ShowsShapes(const QImage& screen, const Velmora::Frame& frame)
    {
        for (std::size_t i = 1; i < frame.size(); ++i) {
            const QPoint centre(frame[i].x + frame[i].width / 2, frame[i].y + frame[i].height / 2);
            if (frame[i].width > 0 && frame[i].height > 0 && screen.rect().contains(centre)
                && Rgb(screen, centre) != (i < 3 ? Blue : Orange)) {
                return false;
            }
        }
        return true;
    }

    QSize size_;
    std::vector<Velmora::Frame> frames_;
};

} // namespace

class WineSessionTest : public Velmora::Testing::SessionTest {
    Q_OBJECT

public:
    WineSessionTest()
        : SessionTest(
            qEnvironmentVariable("VELMORA_WINE"), { qEnvironmentVariable("VELMORA_WINDOWS_PROGRAM") }, "openbox")
    {
    }

protected:
    void EndOfTest() override { Velmora::Testing::EndWineServer(); }

private:
    // The DPI set in the Wine prefix the program runs in.
    [[nodiscard]] static int Dpi()
    {
        return qEnvironmentVariableIsSet("VELMORA_WINE_DPI") ? qEnvironmentVariableIntValue("VELMORA_WINE_DPI") : 96;
    }

    void Keys(const QStringList& keys)
    {
        RunTool("xdotool", { "windowactivate", "--sync", Program().WindowId() });
        RunTool("xdotool", QStringList{ "key", "--delay", "50" } + keys);
    }

    [[nodiscard]] QRect Canvas(const QImage& screen) const
    {
        return Velmora::Testing::Win32Canvas(screen, Program().ClientGeometry());
    }

private slots:
    // Before the first GO the canvas has no image: below the row of controls
    // the whole client area, the canvas's place included, is the window's
    // background.
    void canvasShowsTheWindowBackgroundBeforeTheFirstGo()
    {
        const QImage screen = ProgramSession::CaptureScreen();
        const QRect client = Program().ClientGeometry();
        const QRgb background = Rgb(screen, client.bottomLeft());
        QVERIFY(background != White);
        const QRect belowControls = client.adjusted(0, client.height() / 5, 0, 0);
        const QString problem = Velmora::Testing::FirstPixelNotOf(screen, belowControls, background, "the client area");
        QVERIFY2(problem.isEmpty(), qPrintable(problem + ", the window's background"));
    }

    void goShowsTheExactFrameBelowTheControls()
    {
        // The step box starts with the focus and its text selected: "0"
        // replaces it, so every frame is the one at phase 0.
        Keys({ "0", "Tab", "space" });
        QTest::qWait(1500);
        const QImage screen = ProgramSession::CaptureScreen();
        const QRect client = Program().ClientGeometry();
        const QRect screenRect = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(client.width(), screenRect.width());
        QCOMPARE(client.bottom(), screenRect.bottom());

        // The canvas starts on the row below the buttons: the row above it
        // holds their dark bottom edges. The buttons are laid out from the
        // stock GUI font at the screen's DPI: about the design's 23 pixels
        // scaled by the DPI.
        const QRect canvas = Canvas(screen);
        bool buttonEdgeAbove = false;
        for (int x = client.left(); x <= client.right(); ++x) {
            buttonEdgeAbove = buttonEdgeAbove || qGray(screen.pixel(x, canvas.top() - 1)) < 128;
        }
        QVERIFY2(buttonEdgeAbove, "the canvas does not start right below the buttons");
        const int closeHeight = canvas.top() - client.top() - 1;
        const double designHeight = 23.0 * Dpi() / 96.0;
        QVERIFY2(closeHeight >= designHeight * 0.9 && closeHeight <= designHeight * 1.25,
            qPrintable(QString("buttons %1 pixels tall at %2 DPI").arg(closeHeight).arg(Dpi())));
        const QImage shown = screen.copy(canvas);
        qInfo("canvas %dx%d at (%d, %d)", shown.width(), shown.height(), canvas.left(), canvas.top());

        // Every pixel as the shared painter paints the phase-0 frame: each
        // disc and dot covers exactly the painter's mask, and no pixel has a
        // colour other than the three.
        QImage expected(shown.size(), QImage::Format_RGB32);
        Velmora::PaintFrame(expected, Velmora::ComposeFrame(shown.width(), shown.height(), 0.0));
        int differing = 0;
        QPoint first;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                if (Rgb(shown, QPoint(x, y)) != Rgb(expected, QPoint(x, y)) && differing++ == 0) {
                    first = QPoint(x, y);
                }
            }
        }
        QVERIFY2(differing == 0,
            qPrintable(QString("%1 pixels differ from the painter's frame, the first at (%2, %3): #%4, not #%5")
                           .arg(differing)
                           .arg(first.x())
                           .arg(first.y())
                           .arg(Rgb(shown, first), 6, 16, QChar('0'))
                           .arg(Rgb(expected, first), 6, 16, QChar('0'))));
    }

    // Each tick repaints only what changed, yet every frame the screen shows
    // is a whole frame of the run: at steps that move the dots far between
    // ticks, a repaint that missed a dot's old place would leave it there
    // beside its new one. Looked at many ticks into a run, at moments apart.
    void everyFrameShownIsWholeAtLargeSteps_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<double>("step");
        QTest::newRow("0.37") << QStringList{ "0", "period", "3", "7" } << 0.37;
        QTest::newRow("-0.9") << QStringList{ "minus", "0", "period", "9" } << -0.9;
    }

    void everyFrameShownIsWholeAtLargeSteps()
    {
        QFETCH(QStringList, typed);
        QFETCH(double, step);
        Keys(typed + QStringList{ "Tab", "space" });
        QTest::qWait(1000);
        // A second GO of the same size starts again from the white canvas:
        // its first frame is shown whole, not as changed from the last one.
        Keys({ "space" });
        QElapsedTimer sinceGo;
        sinceGo.start();
        QTest::qWait(2000);
        const QRect canvas = Canvas(ProgramSession::CaptureScreen());
        QVERIFY(canvas.height() > Program().ClientGeometry().height() / 2);
        QImage earlier;
        int alike = 0;
        for (int look = 0; look < 12; ++look) {
            const QImage shown = ProgramSession::CaptureScreen().copy(canvas);
            // The timer's ticks come at least 1 ms apart.
            const RunFrames run(canvas.size(), step, static_cast<int>(sinceGo.elapsed()));
            const QString difference = run.Difference(shown);
            QVERIFY2(difference.isEmpty(), qPrintable(QString("look %1: %2").arg(look).arg(difference)));
            alike += shown == earlier ? 1 : 0;
            earlier = shown;
            QTest::qWait(150);
        }
        QVERIFY2(alike < 6, "the rings hardly turn");
    }

    // Typing reaches the step box after the user switched away from the
    // window and back: the window gives the focus back to the control that
    // had it. Typing there stops the rings.
    void focusComesBackAfterSwitchingAway_data()
    {
        QTest::addColumn<QString>("away");
        QTest::newRow("another window") << "another window";
        QTest::newRow("minimized") << "minimized";
    }

    void focusComesBackAfterSwitchingAway()
    {
        QFETCH(QString, away);
        Keys({ "Tab", "space", "shift+Tab" }); // running, the focus in the step box
        QTest::qWait(500);
        QProcess other;
        const auto endOther = qScopeGuard([&other] {
            other.kill();
            other.waitForFinished();
        });
        if (away == "minimized") {
            RunTool("xdotool", { "windowminimize", "--sync", Program().WindowId() });
        } else {
            other.start("xmessage", { "-name", "velmora-away", "away" });
            QVERIFY(other.waitForStarted());
            RunTool("xdotool", { "search", "--sync", "--classname", "velmora-away", "windowactivate", "--sync" });
        }
        QTest::qWait(500);
        RunTool("xdotool", { "windowactivate", "--sync", Program().WindowId() });
        QTest::qWait(500);
        RunTool("xdotool", { "key", "End", "5" }); // keys only: no click, no Tab
        QTest::qWait(500);
        const QImage before = ProgramSession::CaptureScreen();
        const QRect canvas = Canvas(before);
        QTest::qWait(500);
        QVERIFY2(ProgramSession::CaptureScreen().copy(canvas) == before.copy(canvas),
            "the rings still turn: the keys did not reach the step box");
    }

    // Ctrl+A selects the whole step text, so "0" replaces it: the frame at
    // phase 0 stands still on the canvas.
    void ctrlASelectsTheWholeStepText()
    {
        Keys({ "End", "ctrl+a", "0", "Tab", "space" });
        QTest::qWait(1000);
        const QImage shown = ProgramSession::CaptureScreen();
        const QRect canvas = Canvas(shown);
        const Velmora::Frame frame = Velmora::ComposeFrame(canvas.width(), canvas.height(), 0.0);
        const QRect leftDisc(frame[1].x, frame[1].y, frame[1].width, frame[1].height);
        QCOMPARE(Rgb(shown.copy(canvas), leftDisc.center()), Blue); // a frame, not a white canvas
        QTest::qWait(300);
        QVERIFY2(ProgramSession::CaptureScreen().copy(canvas) == shown.copy(canvas),
            "the rings turn: the step was not replaced by 0");
    }

    // GO with a text that is no number leaves the canvas white; the next GO
    // with a number starts the rings.
    void aBadStepTextThenAGoodOneStartsTheRings()
    {
        Keys({ "x", "Tab", "space" });
        QTest::qWait(1000);
        const QImage white = ProgramSession::CaptureScreen();
        const QRect canvas = Canvas(white);
        QVERIFY(canvas.height() > Program().ClientGeometry().height() / 2);
        for (int y = canvas.top(); y <= canvas.bottom(); y += 3) {
            for (int x = canvas.left(); x <= canvas.right(); x += 3) {
                QVERIFY2(Rgb(white, QPoint(x, y)) == White, "a bad step text drew on the canvas");
            }
        }

        Keys({ "shift+Tab", "0", "Tab", "space" }); // Tab into the box selects its text
        QTest::qWait(1000);
        const QImage shown = ProgramSession::CaptureScreen().copy(canvas);
        const Velmora::Frame frame = Velmora::ComposeFrame(canvas.width(), canvas.height(), 0.0);
        for (std::size_t i = 1; i < frame.size(); ++i) {
            const QRect shape(frame[i].x, frame[i].y, frame[i].width, frame[i].height);
            QCOMPARE(Rgb(shown, shape.center()), i < 3 ? Blue : Orange);
        }
    }

    // The note about a step that is not taken writes the default step with
    // the user's decimal separator ("0,01" in German), as the box reads it.
    // The test's own locale (LANG, LC_ALL), which Wine takes for the
    // user's, names the separator.
    void theNoteWritesTheDefaultStepInTheUsersConventions()
    {
        if (qEnvironmentVariableIsEmpty("VELMORA_SHOWN_TEXTS")) {
            QSKIP("no reader of the window's texts (VELMORA_SHOWN_TEXTS)");
        }
        const QString decimal = QLocale::system().decimalPoint();
        Keys({ "x", "Tab", "space" });
        const std::string expected = std::string(Velmora::StepTextProblemTexts.front())
            + " Type a step size such as 0" + decimal.toStdString() + "01 and press GO.";
        std::vector<std::string> texts;
        const QDeadlineTimer deadline(10'000);
        do {
            QTest::qWait(300);
            texts = Velmora::Testing::ShownTexts(
                qEnvironmentVariable("VELMORA_WINE"), qEnvironmentVariable("VELMORA_SHOWN_TEXTS"));
        } while (std::find(texts.begin(), texts.end(), expected) == texts.end() && !deadline.hasExpired());
        QString shown;
        for (const std::string& text : texts) {
            shown += "\n  " + QString::fromStdString(text);
        }
        qInfo("in the locale %s the window shows:%s", qPrintable(QLocale::system().name()), qPrintable(shown));
        QVERIFY2(std::find(texts.begin(), texts.end(), expected) != texts.end(),
            qPrintable(QString("no note \"%1\"").arg(QString::fromStdString(expected))));
    }

    // A minimized window shows no frames, so the rings do not turn while it
    // is minimized: shown again, they go on from the frame they had reached.
    // The run's ticks are told apart by the frame on screen (at step 0.003
    // no two of the first 667 frames are alike).
    void minimizedWindowPausesTheRings()
    {
        constexpr double step = 0.003;
        constexpr int lastTick = 666;
        Keys({ "0", "period", "0", "0", "3", "Tab", "space" });
        QTest::qWait(500);
        const QRect canvas = Canvas(ProgramSession::CaptureScreen());
        QElapsedTimer clock;
        clock.start();
        struct Seen {
            std::optional<int> tick;
            qint64 ms = 0; // when the screen was captured
        };
        const auto look = [&](int from) {
            const qint64 ms = clock.elapsed();
            const QImage shown = ProgramSession::CaptureScreen().copy(canvas);
            return Seen{ Velmora::Testing::FrameTick(shown, step, from, lastTick), ms };
        };
        const Seen first = look(0);
        QTest::qWait(1000);
        const Seen beforeMinimizing = look(first.tick.value_or(0));
        QVERIFY2(first.tick && beforeMinimizing.tick, "the canvas does not show a frame of the run");
        const double ticksPerMs = static_cast<double>(*beforeMinimizing.tick - *first.tick)
            / static_cast<double>(beforeMinimizing.ms - first.ms);
        QVERIFY2(
            ticksPerMs > 0.01, qPrintable(QString("the rings hardly turn: %1 ticks a second").arg(ticksPerMs * 1000)));

        constexpr int minimizedMs = 2500;
        RunTool("xdotool", { "windowminimize", "--sync", Program().WindowId() });
        QTest::qWait(minimizedMs);
        RunTool("xdotool", { "windowactivate", "--sync", Program().WindowId() });
        // Wine repaints the window a moment after it is shown.
        Seen shownAgain{ std::nullopt, 0 };
        const QDeadlineTimer repainted(3000);
        while (!shownAgain.tick && !repainted.hasExpired()) {
            shownAgain = look(*beforeMinimizing.tick);
        }
        QVERIFY2(shownAgain.tick, "the rings did not go on from where they were");
        QTest::qWait(500);
        const Seen later = look(*shownAgain.tick);
        QVERIFY2(later.tick && *later.tick > *shownAgain.tick, "the rings do not turn again");

        // Running on while minimized, the ticks would span the whole time;
        // paused, only the time the window was shown (allowing for half the
        // minimized time to go by in the window manager's hands).
        const int ticks = *shownAgain.tick - *beforeMinimizing.tick;
        const qint64 elapsedMs = shownAgain.ms - beforeMinimizing.ms;
        qInfo("%.0f ticks a second; %d ticks over %lld ms with %d ms minimized", ticksPerMs * 1000, ticks, elapsedMs,
            minimizedMs);
        const double shownMs = static_cast<double>(elapsedMs) - minimizedMs / 2.0;
        QVERIFY2(ticks <= ticksPerMs * shownMs,
            qPrintable(QString("%1 ticks in %2 ms, %3 of them minimized").arg(ticks).arg(elapsedMs).arg(minimizedMs)));
    }

    // Windows names an edit control after the static text created right
    // before it: a screen reader reads the step box as its caption.
    // VELMORA_ACCESSIBLE_NAMES names the Windows helper that asks Windows'
    // accessibility layer (MSAA) for the name.
    void stepBoxIsNamedByItsCaption()
    {
        const QString helper = qEnvironmentVariable("VELMORA_ACCESSIBLE_NAMES");
        if (helper.isEmpty()) {
            QSKIP("VELMORA_ACCESSIBLE_NAMES names no helper");
        }
        QProcess names;
        names.start(qEnvironmentVariable("VELMORA_WINE"), { helper });
        QVERIFY(names.waitForFinished(60'000));
        const std::vector<std::string> lines
            = Velmora::Testing::OutputLines(names.readAllStandardOutput().toStdString());
        QVERIFY2(names.exitCode() == 0 && !lines.empty(),
            qPrintable(QString::fromStdString(lines.empty() ? "" : lines.front())));
        QCOMPARE(QString::fromStdString(lines.front()).trimmed(),
            QString::fromUtf8(
                Velmora::Label1Design.text.data(), static_cast<qsizetype>(Velmora::Label1Design.text.size()))
                .trimmed());
    }

    void editStopsTheRingsAndCloseGivesExitCodeZero()
    {
        Keys({ "Tab", "space" }); // GO at the default 0.01
        QTest::qWait(1000);
        const QImage running = ProgramSession::CaptureScreen();
        const QRect turning = Canvas(running);
        QTest::qWait(300);
        QVERIFY2(ProgramSession::CaptureScreen().copy(turning) != running.copy(turning), "the rings do not turn");
        Keys({ "shift+Tab", "End", "5" }); // an edit stops the rings
        QTest::qWait(300);
        const QImage before = ProgramSession::CaptureScreen();
        const QRect canvas = Canvas(before);
        QTest::qWait(500);
        // The canvas only: the step box's caret blinks.
        QVERIFY2(
            ProgramSession::CaptureScreen().copy(canvas) == before.copy(canvas), "the rings still turn after an edit");

        Keys({ "Tab", "Tab", "Return" }); // Enter on the focused Close button
        QVERIFY(Program().WaitForExit(10'000));
        const QString exit = Velmora::Testing::ExitProblem(Program().Process());
        QVERIFY2(exit.isEmpty(), qPrintable(exit));
    }
};

int main(int argc, char** argv) { return Velmora::Testing::RunWineSessionTest<WineSessionTest>(argc, argv); }
#include "wine_session_test.moc"
