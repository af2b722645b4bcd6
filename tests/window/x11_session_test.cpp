// Runs the real program on a real X server, with or without a window manager
// (VELMORA_TEST_WM names one to start), and drives it with real input events.

#include "motion/animation.h"
#include "window/qt/framepainter.h"
#include "window/qt/myform.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include <memory>
#include <optional>

namespace {

QString Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10'000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// The tick count whose frame the image shows, for a run at this step from
// phase 0, looking at most `ticks` ticks ahead.
std::optional<int> FrameTick(const QImage& shown, double step, int ticks)
{
    QImage expected(shown.size(), QImage::Format_RGB32);
    double phase = 0.0;
    for (int tick = 0; tick <= ticks; ++tick) {
        Velmora::PaintFrame(expected, Velmora::ComposeFrame(shown.width(), shown.height(), phase));
        if (shown == expected) { // RGB32 compares without the alpha byte
            return tick;
        }
        phase = Velmora::AdvancePhase(phase, step);
    }
    return std::nullopt;
}

} // namespace

class X11SessionTest : public QObject {
    Q_OBJECT

private:
    QProcess windowManager;
    QProcess program;
    QString window; // X id of the program's window
    QPoint goCentre;
    QPoint closeCentre;
    QPoint stepBoxCentre;
    int closeHeight = 0;

    [[nodiscard]] bool HasWindowManager() const { return windowManager.state() == QProcess::Running; }

    QRect ClientGeometry()
    {
        const QString info = Run("xwininfo", { "-id", window });
        const auto field = [&info](const char* name) {
            const QRegularExpression pattern(QString("%1:\\s+(-?\\d+)").arg(name));
            return pattern.match(info).captured(1).toInt();
        };
        return { field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height") };
    }

    void Click(QPoint inWindow)
    {
        Run("xdotool",
            { "mousemove", "--window", window, QString::number(inWindow.x()), QString::number(inWindow.y()), "click",
                "1" });
    }

    void StartProgram()
    {
        program.setProgram(QStringLiteral(VELMORA_BINARY));
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start();
        QVERIFY(program.waitForStarted());
        QDeadlineTimer deadline(10'000);
        while (window.isEmpty() && !deadline.hasExpired()) {
            window = Run("xdotool", { "search", "--onlyvisible", "--name", "^MyForm$" }).split('\n').value(0).trimmed();
            QTest::qWait(100);
        }
        QVERIFY2(!window.isEmpty(), "the program's window did not appear");
        QTest::qWait(300); // let it map and settle
    }

    void StopProgram()
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
        window.clear();
    }

private slots:
    void initTestCase()
    {
        const QString wm = qEnvironmentVariable("VELMORA_TEST_WM");
        if (!wm.isEmpty()) {
            windowManager.start(wm, {});
            QVERIFY(windowManager.waitForStarted());
            QDeadlineTimer deadline(10'000);
            while (!Run("xprop", { "-root", "_NET_SUPPORTING_WM_CHECK" }).contains("window id")
                && !deadline.hasExpired()) {
                QTest::qWait(100);
            }
            QVERIFY2(!deadline.hasExpired(), "the window manager did not start");
        }

        // The same window laid out in this process, on the same display and
        // fonts, tells where the controls are.
        Velmora::MyForm probe;
        const auto* go = probe.findChild<QPushButton*>("buttonGO");
        const auto* close = probe.findChild<QPushButton*>("buttonClose");
        const auto* stepBox = probe.findChild<QLineEdit*>("textBox1");
        goCentre = go->geometry().center();
        closeCentre = close->geometry().center();
        stepBoxCentre = stepBox->geometry().center();
        closeHeight = close->height();
    }

    void cleanupTestCase()
    {
        StopProgram();
        if (HasWindowManager()) {
            windowManager.terminate();
            windowManager.waitForFinished(3000);
        }
    }

    void cleanup() { StopProgram(); }

    void goFillsTheScreenBelowTheControlsWithTurningRings()
    {
        StartProgram();
        Click(goCentre);
        QTest::qWait(700);
        const QString screenshot = qEnvironmentVariable("VELMORA_SCREENSHOT");
        if (!screenshot.isEmpty()) {
            QGuiApplication::primaryScreen()->grabWindow(0).save(screenshot);
        }
        // Typing in the step box stops the rings on the last frame.
        Click(stepBoxCentre);
        Run("xdotool", { "key", "--window", window, "End", "0" });
        QTest::qWait(300);

        const QRect client = ClientGeometry();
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

        const QRect canvas(
            client.left(), client.top() + closeHeight + 1, client.width(), client.height() - closeHeight - 1);
        const QImage shot
            = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage shown = shot.copy(canvas);
        const std::optional<int> tick = FrameTick(shown, 0.01, 5000);
        QVERIFY2(tick.has_value(), "the canvas does not show an exact frame");
        QVERIFY2(*tick > 0, "the rings did not turn");
        qInfo("canvas %dx%d at (%d, %d) shows the frame of tick %d", canvas.width(), canvas.height(), canvas.left(),
            canvas.top(), *tick);
    }

    void closeButtonEndsTheProgramWithExitCodeZero()
    {
        StartProgram();
        Click(goCentre);
        QTest::qWait(300);
        Click(closeCentre);
        QVERIFY(program.waitForFinished(5000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }

    void titleBarCloseEndsTheProgramWithExitCodeZero()
    {
        if (!HasWindowManager()) {
            QSKIP("closing from the title bar needs a window manager");
        }
        StartProgram();
        Click(goCentre);
        QTest::qWait(300);
        Run("xdotool", { "windowactivate", "--sync", window });
        Run("xdotool", { "key", "--clearmodifiers", "alt+F4" });
        QVERIFY(program.waitForFinished(5000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }
};

QTEST_MAIN(X11SessionTest)
#include "x11_session_test.moc"
