// The canvas's presenter on a real X server with the Present extension: a
// pixmap handed to the server is not written again before the server says
// it has done reading it.

#include "tests/support/window_manager_test.h"
#include "motion/frame.h"
#include "window/qt/canvas.h"
#include "window/qt/framepainter.h"
#include "window/qt/x11/x11presenter.h"
#include "window/qt/x11/xcbreply.h"

#include <QColor>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <xcb/xcb.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <chrono>
#include <semaphore>
#include <thread>

namespace {

// A canvas over the whole of `window`, shown at `size`; the window owns it.
Velmora::Canvas* ShowCanvas(QWidget& window, QSize size)
{
    window.resize(size);
    auto* canvas = new Velmora::Canvas(&window);
    canvas->setGeometry(window.rect());
    window.show();
    return canvas;
}

// Writes one colour into the canvas image and presents it.
void PresentColour(Velmora::Canvas& canvas, const QColor& colour)
{
    canvas.WaitForWritableImage().fill(colour);
    canvas.RequestRepaint();
}

// A second client's hold of the whole server: until it lets go, the server
// handles no other client's requests.
class ServerGrab {
public:
    ServerGrab()
        : connection_(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(connection_) != 0) {
            return;
        }
        // The check waits for the server's answer: the grab then holds.
        const Velmora::XcbOwned<xcb_generic_error_t> error(
            xcb_request_check(connection_, xcb_grab_server_checked(connection_)));
        held_ = error == nullptr;
    }
    ServerGrab(const ServerGrab&) = delete;
    ServerGrab& operator=(const ServerGrab&) = delete;
    ServerGrab(ServerGrab&&) = delete;
    ServerGrab& operator=(ServerGrab&&) = delete;
    ~ServerGrab()
    {
        Release();
        xcb_disconnect(connection_);
    }

    [[nodiscard]] bool IsHeld() const { return held_; }

    void Release()
    {
        if (held_) {
            xcb_ungrab_server(connection_);
            xcb_flush(connection_);
            held_ = false;
        }
    }

private:
    xcb_connection_t* connection_;
    bool held_ = false;
};

// Whether this process has System V IPC of its own, apart from the rest of
// the machine (unshare --ipc), so that its limits may be changed.
bool HasIpcOfItsOwn()
{
    std::error_code unreadable;
    const std::filesystem::path own = std::filesystem::read_symlink("/proc/self/ns/ipc", unreadable);
    const std::filesystem::path first = std::filesystem::read_symlink("/proc/1/ns/ipc", unreadable);
    return !unreadable && own != first;
}

// The shared memory segments the processes of this IPC namespace hold.
int SharedMemorySegments()
{
    QFile segments(QStringLiteral("/proc/sysvipc/shm"));
    if (!segments.open(QIODevice::ReadOnly)) {
        return -1;
    }
    return static_cast<int>(segments.readAll().count('\n')) - 1; // less the heading
}

// Lets the processes of this IPC namespace hold this many shared memory
// segments at most.
bool LimitSharedMemorySegments(int most)
{
    QFile limit(QStringLiteral("/proc/sys/kernel/shmmni"));
    return limit.open(QIODevice::WriteOnly) && limit.write(QByteArray::number(most)) > 0;
}

// What the window shows in this rectangle of its own, read off the server.
QImage WindowPixels(const QWidget& window, const QRect& area)
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    QImage shown;
    if (xcb_connection_has_error(connection) == 0) {
        const Velmora::XcbOwned<xcb_get_image_reply_t> reply(xcb_get_image_reply(connection,
            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, static_cast<xcb_window_t>(window.winId()),
                static_cast<std::int16_t>(area.x()), static_cast<std::int16_t>(area.y()),
                static_cast<std::uint16_t>(area.width()), static_cast<std::uint16_t>(area.height()), ~0U),
            nullptr));
        if (reply != nullptr && reply->depth == 24
            && xcb_get_image_data_length(reply.get()) == area.width() * area.height() * 4) {
            shown = QImage(xcb_get_image_data(reply.get()), area.width(), area.height(), QImage::Format_RGB32).copy();
        }
    }
    xcb_disconnect(connection);
    return shown;
}

} // namespace

class X11PresenterTest : public Velmora::Testing::WindowManagerTest {
    Q_OBJECT

private slots:
    // The server gets the canvas's two frames the same way: both from
    // memory shared with it, or both sent into ordinary pixmaps. A shared
    // and an ordinary one in turn missed two refreshes in three.
    void framesShareMemoryBothOrNeither_data()
    {
        QTest::addColumn<int>("room"); // segments that may be made besides those held
        QTest::addColumn<int>("taken");
        QTest::newRow("room for none") << 0 << 0;
        QTest::newRow("room for one of two") << 1 << 0;
        QTest::newRow("room for both") << 2 << 2;
    }

    void framesShareMemoryBothOrNeither()
    {
        if (!HasIpcOfItsOwn()) {
            QSKIP("needs IPC of its own (unshare --ipc) to limit the shared memory segments");
        }
        QFETCH(int, room);
        QFETCH(int, taken);
        QWidget window;
        auto* canvas = ShowCanvas(window, { 320, 240 });
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const int held = SharedMemorySegments();
        QVERIFY(held >= 0 && LimitSharedMemorySegments(held + room));
        const bool made = canvas->NewImage(canvas->DeviceGeometry().size());
        const int now = SharedMemorySegments();
        QVERIFY(LimitSharedMemorySegments(4096));
        QVERIFY(made);
        QVERIFY2(qobject_cast<Velmora::X11Presenter*>(canvas->Presentation()) != nullptr,
            "the canvas does not present through the X server's Present extension");
        QCOMPARE(now - held, taken);

        // Either way the frames reach the screen.
        PresentColour(*canvas, Qt::red);
        QTRY_COMPARE(canvas->Counts().shown, 1);
        PresentColour(*canvas, Qt::green);
        QTRY_COMPARE(canvas->Counts().shown, 2);
        PresentColour(*canvas, Qt::blue);
        QTRY_COMPARE(canvas->Counts().shown, 3);
    }

    // A frame reaches the window pixel for pixel, also where the server
    // shares no memory with the program and the frame is sent to it in
    // several requests, band by band.
    void aFrameReachesTheWindowPixelForPixel()
    {
        QWidget window;
        auto* canvas = ShowCanvas(window, { 1000, 700 });
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect device = canvas->DeviceGeometry();
        QVERIFY(canvas->NewImage(device.size()));
        QVERIFY2(qobject_cast<Velmora::X11Presenter*>(canvas->Presentation()) != nullptr,
            "the canvas does not present through the X server's Present extension");

        // Qt paints the new image's blank pixels first, through the window's
        // backing store; afterwards only the presenter puts pixels there.
        QTest::qWait(200);
        QImage& image = canvas->WaitForWritableImage();
        Velmora::PaintFrame(image, Velmora::ComposeFrame(image.width(), image.height(), 0.3));
        const QImage painted = image.copy();
        canvas->RequestRepaint();
        QTRY_COMPARE(canvas->Counts().shown, 1);

        const QImage shown = WindowPixels(window, device);
        QVERIFY2(!shown.isNull(), "the window's pixels could not be read");
        for (int y = 0; y < shown.height(); ++y) {
            const int columns = static_cast<int>(shown.bytesPerLine() / 4);
            if (std::memcmp(shown.constScanLine(y), painted.constScanLine(y), static_cast<std::size_t>(columns) * 4) != 0) {
                QFAIL(qPrintable(QString("row %1 of %2 differs from the frame").arg(y).arg(shown.height())));
            }
        }
    }

    // While another client holds the server, the frames presented wait
    // unread in the server. The canvas has two pixmaps: two frames go out
    // at once, and the write of a third must wait until the server has read
    // the first of them, which it does only after the grab ends.
    void writeWaitsForTheServerToReadThePixmap()
    {
        QWidget window;
        auto* canvas = ShowCanvas(window, { 320, 240 });
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(canvas->NewImage(canvas->DeviceGeometry().size()));
        auto* presenter = qobject_cast<Velmora::X11Presenter*>(canvas->Presentation());
        QVERIFY2(presenter != nullptr, "the canvas does not present through the X server's Present extension");

        // Each pixmap presented once and shown, and a later refresh reported:
        // the server has said both are free again.
        PresentColour(*canvas, Qt::red);
        QTRY_COMPARE(canvas->Counts().shown, 1);
        PresentColour(*canvas, Qt::green);
        QTRY_COMPARE(canvas->Counts().shown, 2);
        QSignalSpy refreshes(presenter, &Velmora::Presenter::DisplayFrame);
        presenter->RequestDisplayFrame();
        QVERIFY(refreshes.wait());

        ServerGrab grab;
        QVERIFY2(grab.IsHeld(), "no second connection to the X server");
        // Nothing here may wait for the server, but should the wait come
        // too early the grab still ends, late, and the check below fails.
        std::binary_semaphore thirdWrite(0);
        std::atomic<bool> released = false;
        const std::jthread releaser([&] {
            const bool onTime = thirdWrite.try_acquire_for(std::chrono::seconds(10));
            // Long enough that a write that does not wait is over first.
            std::this_thread::sleep_for(std::chrono::milliseconds(onTime ? 300 : 0));
            released = true;
            grab.Release();
        });
        PresentColour(*canvas, Qt::blue);
        PresentColour(*canvas, Qt::yellow);
        thirdWrite.release();
        canvas->WaitForWritableImage().fill(Qt::magenta);
        QVERIFY2(released, "the third frame was written while the server had yet to read the first");
        canvas->RequestRepaint();
    }
};

QTEST_MAIN(X11PresenterTest)
#include "x11_presenter_test.moc"
