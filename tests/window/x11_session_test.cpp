// Runs the real program on a real X server, with or without a window manager
// (VELMORA_TEST_WM names one to start), and drives it with real input events.
// VELMORA_PROGRAM runs another copy of the program, such as an installed one.

#include "tests/support/program_session.h"
#include "tests/support/window_manager.h"

#include <QColor>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <optional>

using Velmora::Testing::ProgramSession;

class X11SessionTest : public QObject {
    Q_OBJECT

private:
    Velmora::Testing::WindowManager windowManager;
    std::optional<ProgramSession> program;

    [[nodiscard]] bool HasWindowManager() const { return windowManager.IsRunning(); }

    // The note's red text in the client area, as a bounding box.
    [[nodiscard]] QRect NoteOnScreen(const QRect& client) const
    {
        const QImage shown = ProgramSession::CaptureScreen().copy(client);
        QRect note;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const QColor pixel = shown.pixelColor(x, y);
                if (pixel.green() * 2 < pixel.red() && pixel.blue() * 5 < pixel.red() * 3) {
                    note |= QRect(x, y, 1, 1);
                }
            }
        }
        return note;
    }

    // The note lies inside the client area and the screen, clear of their
    // edges: a note cut off by the window's edge reaches it. It may take a
    // moment to appear or to follow a resize.
    void VerifyNoteIsWhole() const
    {
        QRect client;
        QRect note;
        QRect inside;
        const QDeadlineTimer deadline(5000);
        do {
            QTest::qWait(100);
            client = program->ClientGeometry();
            note = NoteOnScreen(client);
            inside = QRect(QPoint(0, 0), client.size()).adjusted(2, 2, -2, -2);
        } while (!(inside.contains(note) && !note.isEmpty()) && !deadline.hasExpired());

        QVERIFY2(QGuiApplication::primaryScreen()->geometry().contains(client), "the window lies partly off screen");
        QVERIFY2(!note.isEmpty(), "no note on screen");
        QVERIFY2(inside.contains(note),
            qPrintable(QString("the note spans %1,%2 to %3,%4 of a %5x%6 client area")
                           .arg(note.left())
                           .arg(note.top())
                           .arg(note.right())
                           .arg(note.bottom())
                           .arg(client.width())
                           .arg(client.height())));
    }

private slots:
    void initTestCase() { QVERIFY2(windowManager.StartRequested(), "the window manager did not start"); }

    void cleanupTestCase() { windowManager.Stop(); }

    void init()
    {
        program.emplace(qEnvironmentVariable("VELMORA_PROGRAM", QStringLiteral(VELMORA_BINARY)));
        QVERIFY2(program->Start(), "the program's window did not appear");
    }

    void cleanup() { program.reset(); }

    // Before the first GO the canvas has no image: on screen its area is the
    // window's background, like the window around it.
    void canvasShowsTheWindowBackgroundBeforeTheFirstGo()
    {
        const QImage screen = ProgramSession::CaptureScreen();
        const QRect canvas = program->IdleCanvasGeometry();
        const QRgb background = screen.pixel(canvas.topLeft() - QPoint(3, 3));
        QVERIFY(!canvas.isEmpty());
        QCOMPARE(screen.pixel(canvas.bottomRight() + QPoint(3, 3)), background);
        for (int y = canvas.top(); y <= canvas.bottom(); ++y) {
            for (int x = canvas.left(); x <= canvas.right(); ++x) {
                QVERIFY2(screen.pixel(x, y) == background,
                    qPrintable(QString("screen pixel %1,%2 of the canvas is #%3, not the window's background #%4")
                                   .arg(x)
                                   .arg(y)
                                   .arg(screen.pixel(x, y) & 0xFFFFFFu, 6, 16, QChar('0'))
                                   .arg(background & 0xFFFFFFu, 6, 16, QChar('0'))));
            }
        }
    }

    void goFillsTheScreenBelowTheControlsWithTurningRings()
    {
        program->ClickGo();
        QTest::qWait(700);
        const QString screenshot = qEnvironmentVariable("VELMORA_SCREENSHOT");
        if (!screenshot.isEmpty()) {
            ProgramSession::CaptureScreen().save(screenshot);
        }
        program->AppendToStep("0"); // stops the rings on the last frame
        QTest::qWait(300);

        const QRect client = program->ClientGeometry();
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        if (HasWindowManager()) {
            // Maximized under the window manager's title bar.
            QCOMPARE(client.left(), screen.left());
            QCOMPARE(client.width(), screen.width());
            QCOMPARE(client.bottom(), screen.bottom());
            QVERIFY(client.top() > screen.top());
        } else {
            QCOMPARE(client, screen);
        }

        const QRect canvas = program->CanvasGeometry();
        const std::optional<int> tick = Velmora::Testing::FrameTick(program->CaptureCanvas(), 0.01, 0, 5000);
        QVERIFY2(tick.has_value(), "the canvas does not show an exact frame");
        QVERIFY2(*tick > 0, "the rings did not turn");
        qInfo("canvas %dx%d at (%d, %d) shows the frame of tick %d", canvas.width(), canvas.height(), canvas.left(),
            canvas.top(), *tick);
    }

    // A window laid over the stopped rings and taken away again: the canvas
    // shows the frame it showed before, not an older one.
    void lastFrameComesBackAfterAWindowCoveredIt()
    {
        program->ClickGo();
        QTest::qWait(700);
        program->AppendToStep("0");
        QTest::qWait(300);
        const std::optional<int> before = Velmora::Testing::FrameTick(program->CaptureCanvas(), 0.01, 0, 5000);
        QVERIFY2(before.has_value() && *before > 0, "the rings did not turn");

        QWidget cover;
        cover.setWindowFlags(Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint);
        cover.setGeometry(program->CanvasGeometry());
        cover.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cover));
        QTest::qWait(200);
        cover.hide();
        QTest::qWait(300);

        const std::optional<int> after
            = Velmora::Testing::FrameTick(program->CaptureCanvas(), 0.01, *before, *before);
        QVERIFY2(after.has_value(), "the canvas no longer shows the last frame");
    }

    // Straight after the window appears the keyboard reaches the step box,
    // whose text is selected: typing replaces it, and Tab and Space press GO.
    void typingRightAfterTheWindowOpensReplacesTheStep()
    {
        // Out of the way, so that the keys go where the input focus is,
        // not to the window under the pointer.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        Velmora::Testing::RunTool(
            "xdotool", { "mousemove", QString::number(screen.right()), QString::number(screen.bottom()) });
        ProgramSession::TypeAtFocus("0.5");
        ProgramSession::KeysAtFocus({ "Tab", "space" });
        QTest::qWait(500);
        program->AppendToStep("0");
        QTest::qWait(300);

        const std::optional<int> tick = Velmora::Testing::FrameTick(program->CaptureCanvas(), 0.5, 0, 8);
        QVERIFY2(tick.has_value(), "the canvas does not show a frame of a run at step 0.5");
    }

    // The note for a step text that is not a number is whole on screen, in
    // the maximized window and after the window is restored.
    void noteForABadStepStaysWholeOnScreen()
    {
        program->TypeStep("fast");
        program->Keys({ "Tab", "space" }); // GO, which may lie off a small screen
        VerifyNoteIsWhole();

        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        if (screen.contains(QRect(screen.topLeft(), program->OpenedSize()))) {
            program->RestoreOpenedSize();
            QTRY_COMPARE_WITH_TIMEOUT(program->ClientGeometry().size(), program->OpenedSize(), 5000);
            VerifyNoteIsWhole();
        }
    }

    void closeButtonEndsTheProgramWithExitCodeZero()
    {
        program->ClickGo();
        QTest::qWait(300);
        program->ClickClose();
        QVERIFY(program->WaitForExit(5000));
        const QString exit = Velmora::Testing::ExitProblem(program->Process());
        QVERIFY2(exit.isEmpty(), qPrintable(exit));
    }

    void titleBarCloseEndsTheProgramWithExitCodeZero()
    {
        if (!HasWindowManager()) {
            QSKIP("closing from the title bar needs a window manager");
        }
        program->ClickGo();
        QTest::qWait(300);
        program->CloseFromWindowManager();
        QVERIFY(program->WaitForExit(5000));
        const QString exit = Velmora::Testing::ExitProblem(program->Process());
        QVERIFY2(exit.isEmpty(), qPrintable(exit));
    }
};

QTEST_MAIN(X11SessionTest)
#include "x11_session_test.moc"
