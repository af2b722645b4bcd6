// The window on Qt's Wayland platform, as the client of a headless Weston
// (run through on_weston.sh), seen through the compositor's screenshots.

#include "motion/animation.h"
#include "window/qt/canvas.h"
#include "window/qt/framepainter.h"
#include "window/qt/frametimer.h"
#include "window/qt/myform.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <optional>

namespace {

// The whole output, as the compositor composed it.
QImage Screenshot()
{
    QTemporaryDir folder;
    QProcess shooter;
    shooter.setWorkingDirectory(folder.path());
    shooter.start("weston-screenshooter", {});
    if (!shooter.waitForFinished(10'000) || shooter.exitCode() != 0) {
        return {};
    }
    const QStringList shots = QDir(folder.path()).entryList({ "*.png" });
    return shots.isEmpty() ? QImage() : QImage(folder.filePath(shots.first())).convertToFormat(QImage::Format_RGB32);
}

// Where the image appears, pixel for pixel, in the screenshot.
std::optional<QPoint> Find(const QImage& screen, const QImage& part, const QPoint probe)
{
    for (int y = 0; y + part.height() <= screen.height(); ++y) {
        for (int x = 0; x + part.width() <= screen.width(); ++x) {
            if (screen.pixel(x + probe.x(), y + probe.y()) != part.pixel(probe)
                || screen.copy(x, y, part.width(), part.height()) != part) {
                continue;
            }
            return QPoint(x, y);
        }
    }
    return std::nullopt;
}

} // namespace

class WaylandSessionTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QString("wayland"));
        QVERIFY2(!Screenshot().isNull(), "the compositor takes no screenshots");
    }

    void goRunsAtTheOutputsRefreshAndTheScreenShowsTheExactFrame()
    {
        Velmora::MyForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* go = form.findChild<QPushButton*>("buttonGO");
        auto* close = form.findChild<QPushButton*>("buttonClose");
        auto* stepBox = form.findChild<QLineEdit*>("textBox1");
        auto* canvas = form.findChild<Velmora::Canvas*>("pictureBox1");
        auto* timer = form.findChild<Velmora::FrameTimer*>("timer1");
        const QSize before = form.size();
        QSignalSpy ticks(timer, &Velmora::FrameTimer::timeout);

        QTest::mouseClick(go, Qt::LeftButton);
        // The compositor maximized the window.
        QVERIFY(form.isMaximized());
        QVERIFY(form.width() > before.width() && form.height() > before.height());
        QCOMPARE(canvas->geometry(), QRect(0, close->height() + 1, form.width(), form.height() - close->height() - 1));

        QTest::qWait(500);
        const qsizetype first = ticks.count();
        QElapsedTimer clock;
        clock.start();
        QTest::qWait(3000);
        const double rate = static_cast<double>(ticks.count() - first) / (static_cast<double>(clock.elapsed()) / 1e3);
        const double refresh = form.screen()->refreshRate();
        qInfo("%.1f ticks/s on an output refreshing at %.1f Hz", rate, refresh);
        // Never more ticks than the output shows frames. (How many it shows
        // is the compositor's affair: Weston's headless output shows a client
        // that redraws on every frame callback about 39 times a second, as it
        // finishes each frame 16 ms after its repaint and then waits for its
        // repaint window.)
        QVERIFY2(rate <= refresh * 1.05, "more ticks than the output shows frames");
        QVERIFY2(ticks.count() > first, "the rings did not turn");

        // An edit stops the rings on the last tick's frame. (The headless
        // output has no keyboard, and Qt's Wayland input method does not
        // take key events without one: the edit goes in directly.)
        stepBox->end(false);
        stepBox->insert("0");
        const qsizetype stoppedAt = ticks.count();
        QTest::qWait(300);
        QCOMPARE(ticks.count(), stoppedAt);
        double shownPhase = 0.0;
        for (qsizetype tick = 1; tick < stoppedAt; ++tick) {
            shownPhase = Velmora::AdvancePhase(shownPhase, 0.01);
        }
        const Velmora::AnimationState& state = form.Animation();
        QImage expected(state.pw, state.ph, QImage::Format_RGB32);
        Velmora::PaintFrame(expected, Velmora::ComposeFrame(state.pw, state.ph, shownPhase));
        QCOMPARE(canvas->Image(), expected);

        const QImage screen = Screenshot();
        const Velmora::Frame shapes = Velmora::ComposeFrame(state.pw, state.ph, shownPhase);
        const QPoint discCentre(shapes[1].x + shapes[1].width / 2, shapes[1].y + shapes[1].height / 2);
        const std::optional<QPoint> at = Find(screen, expected, discCentre);
        QVERIFY2(at.has_value(), "the compositor does not show the last frame");
        qInfo("the %dx%d frame of tick %lld is on the %dx%d output at (%d, %d)", expected.width(), expected.height(),
            static_cast<long long>(stoppedAt - 1), screen.width(), screen.height(), at->x(), at->y());
        // Below the controls: the Close button's row shows above the frame.
        QVERIFY(at->y() > close->height());
        // And it stays there.
        QCOMPARE(Screenshot().copy(QRect(*at, expected.size())), expected);

        const QString keep = qEnvironmentVariable("VELMORA_WAYLAND_SCREENSHOT");
        if (!keep.isEmpty()) {
            screen.save(keep);
        }

        // Close ends the event loop with exit code 0; a hang fails the test
        // instead of blocking it.
        QTimer press;
        press.setSingleShot(true);
        connect(&press, &QTimer::timeout, close, [close] { QTest::mouseClick(close, Qt::LeftButton); });
        press.start(50);
        QTimer hang;
        hang.setSingleShot(true);
        connect(&hang, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
        hang.start(5000);
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!form.isVisible());
    }
};

QTEST_MAIN(WaylandSessionTest)
#include "wayland_session_test.moc"
