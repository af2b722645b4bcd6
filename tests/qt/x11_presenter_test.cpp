// The canvas's presenter on a real X server with the Present extension: a
// pixmap handed to the server is not written again before the server says
// it has done reading it.

#include "tests/support/window_manager_test.h"
#include "window/qt/canvas.h"
#include "window/qt/x11/x11presenter.h"
#include "window/qt/x11/xcbreply.h"

#include <QColor>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <semaphore>
#include <thread>

namespace {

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

} // namespace

class X11PresenterTest : public Velmora::Testing::WindowManagerTest {
    Q_OBJECT

private slots:
    // While another client holds the server, the frames presented wait
    // unread in the server. The canvas has two pixmaps: two frames go out
    // at once, and the write of a third must wait until the server has read
    // the first of them, which it does only after the grab ends.
    void writeWaitsForTheServerToReadThePixmap()
    {
        QWidget window;
        window.resize(320, 240);
        auto* canvas = new Velmora::Canvas(&window);
        canvas->setGeometry(window.rect());
        window.show();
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
