// The canvas on an X server it cannot present to itself (a screen whose
// pixels the server keeps in another layout than the canvas image's): its
// frames go through Qt's repaint and the animation ticks on the clock, at the
// refresh rate the screen reports. The screen's mode is set here, through
// RandR.

#include "tests/support/event_loop.h"
#include "window/qt/backingstorepresenter.h"
#include "window/qt/canvas.h"
#include "window/qt/frametimer.h"
#include "window/qt/x11/xcbreply.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using Velmora::XcbOwned;

namespace {

// Gives the screen's first output a mode of its current size that refreshes
// this many times a second. False when the server will not.
bool SetRefreshRate(int hertz)
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const XcbOwned<xcb_randr_get_screen_resources_current_reply_t> resources(
        xcb_randr_get_screen_resources_current_reply(
            connection, xcb_randr_get_screen_resources_current(connection, root), nullptr));
    bool set = false;
    if (resources != nullptr && resources->num_crtcs > 0 && resources->num_outputs > 0) {
        const xcb_randr_crtc_t crtc = *xcb_randr_get_screen_resources_current_crtcs(resources.get());
        const xcb_randr_output_t output = *xcb_randr_get_screen_resources_current_outputs(resources.get());
        const XcbOwned<xcb_randr_get_crtc_info_reply_t> current(xcb_randr_get_crtc_info_reply(
            connection, xcb_randr_get_crtc_info(connection, crtc, resources->config_timestamp), nullptr));
        if (current != nullptr) {
            const std::string name = std::to_string(current->width) + "x" + std::to_string(current->height) + "@"
                + std::to_string(hertz);
            xcb_randr_mode_info_t mode{};
            mode.width = current->width;
            mode.height = current->height;
            // One pixel a dot, no blanking.
            mode.htotal = current->width;
            mode.vtotal = current->height;
            mode.dot_clock = static_cast<std::uint32_t>(hertz) * mode.htotal * mode.vtotal;
            mode.name_len = static_cast<std::uint16_t>(name.size());
            const XcbOwned<xcb_randr_create_mode_reply_t> created(xcb_randr_create_mode_reply(connection,
                xcb_randr_create_mode(connection, root, mode, static_cast<std::uint32_t>(name.size()), name.c_str()),
                nullptr));
            if (created != nullptr) {
                xcb_randr_add_output_mode(connection, output, created->mode);
                const XcbOwned<xcb_randr_set_crtc_config_reply_t> configured(
                    xcb_randr_set_crtc_config_reply(connection,
                        xcb_randr_set_crtc_config(connection, crtc, XCB_CURRENT_TIME, resources->config_timestamp,
                            current->x, current->y, created->mode, current->rotation, 1, &output),
                        nullptr));
                set = configured != nullptr && configured->status == XCB_RANDR_SET_CONFIG_SUCCESS;
            }
        }
    }
    xcb_disconnect(connection);
    return set;
}


} // namespace

class X11BackingStoreTest : public QObject {
    Q_OBJECT

private slots:
    // Ticking at every frame, the animation follows the screen's own rate,
    // above and below the 60 Hz of a screen that reports none. Each tick's
    // display frame is the number of refresh periods on the clock, so the
    // frames advance at the rate even when a busy machine makes ticks late;
    // the ticks themselves never outrun the screen, and miss few of its
    // frames (up to half, for a busy machine).
    void ticksFollowTheScreensRefreshRate_data()
    {
        QTest::addColumn<int>("hertz");
        QTest::newRow("144 Hz") << 144;
        QTest::newRow("50 Hz") << 50;
    }

    void ticksFollowTheScreensRefreshRate()
    {
        QFETCH(int, hertz);
        QVERIFY2(SetRefreshRate(hertz), "the X server would not take a mode at this rate");
        QWidget window;
        window.resize(320, 240);
        auto* canvas = new Velmora::Canvas(&window);
        canvas->setGeometry(window.rect());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(qRound(window.screen()->refreshRate()), hertz);
        QVERIFY(canvas->NewImage(canvas->DeviceGeometry().size()));
        QVERIFY2(qobject_cast<Velmora::BackingStorePresenter*>(canvas->Presentation()) != nullptr,
            "the canvas does not present through Qt's repaint");

        Velmora::FrameTimer timer(*canvas);
        timer.SetInterval(0);
        std::vector<std::int64_t> frames;
        QElapsedTimer clock;
        std::optional<std::int64_t> firstTickNs;
        std::int64_t lastTickNs = 0;
        // The display frames the clock was in just before and just after
        // each start of the timer: the tick comes at the frame after.
        const std::int64_t period = Velmora::BackingStorePresenter::FramePeriodNs(*canvas);
        const auto frameNow = [period] {
            return std::chrono::duration_cast<std::chrono::nanoseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                       .count()
                / period;
        };
        std::int64_t startedFrom = 0;
        std::int64_t startedTo = 0;
        const auto start = [&] {
            startedFrom = frameNow();
            timer.Start();
            startedTo = frameNow();
        };
        QStringList notNext;
        connect(&timer, &Velmora::FrameTimer::Tick, this, [&] {
            lastTickNs = clock.nsecsElapsed();
            firstTickNs = firstTickNs.value_or(lastTickNs);
            const std::int64_t frame = timer.LastTickFrame();
            if (frame < startedFrom + 1 || frame > startedTo + 1) {
                notNext << QString("frame %1 for a start in %2").arg(frame).arg(startedFrom);
            }
            frames.push_back(frame);
            start();
        });
        clock.start();
        start();
        Velmora::Testing::RunEventLoop(1000);
        timer.Stop();

        // However late a tick comes, it is the frame right after the one it
        // was asked in: a clock that let every second frame pass still made
        // more than half of them at 144 Hz.
        QVERIFY2(notNext.isEmpty(), qPrintable(notNext.mid(0, 5).join(QStringLiteral("; "))));

        QVERIFY2(frames.size() >= 10, "the animation hardly ticked");
        const double seconds = static_cast<double>(lastTickNs - *firstTickNs) / 1e9;
        const double framesPerSecond = static_cast<double>(frames.back() - frames.front()) / seconds;
        const double ticksPerSecond = static_cast<double>(frames.size() - 1) / seconds;
        qInfo("%.1f display frames and %.1f ticks a second", framesPerSecond, ticksPerSecond);
        QVERIFY2(framesPerSecond > 0.8 * hertz && framesPerSecond < 1.1 * hertz,
            qPrintable(QString("%1 display frames a second at %2 Hz").arg(framesPerSecond).arg(hertz)));
        QVERIFY2(ticksPerSecond > 0.5 * hertz && ticksPerSecond < 1.1 * hertz,
            qPrintable(QString("%1 ticks a second at %2 Hz").arg(ticksPerSecond).arg(hertz)));
    }
};

QTEST_MAIN(X11BackingStoreTest)
#include "x11_backing_store_test.moc"
