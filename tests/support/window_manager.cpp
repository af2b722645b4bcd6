#include "tests/support/window_manager.h"

#include "tests/support/program_session.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QTest>
#include <QtGlobal>

#include <X11/Xlib.h>

namespace Velmora::Testing {

WindowManager::~WindowManager() { Stop(); }

namespace {

// Whether the window manager takes new windows by the deadline: it puts a
// window it manages into a frame of its own. A window manager says it runs
// (_NET_SUPPORTING_WM_CHECK) before it takes windows, and openbox sometimes
// loses a request to map a window made while it is still starting: the
// test's window was then never shown. The probe asks again until it is
// framed.
bool TakesNewWindows(const QDeadlineTimer& deadline)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return false;
    }
    const Window root = DefaultRootWindow(display);
    const Window probe = XCreateSimpleWindow(display, root, 0, 0, 16, 16, 0, 0, 0);
    XMapWindow(display, probe);
    XSync(display, False);
    bool framed = false;
    while (!framed && !deadline.hasExpired()) {
        Window treeRoot = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, probe, &treeRoot, &parent, &children, &count) != 0) {
            framed = parent != root;
            XFree(children);
        }
        if (!framed) {
            QThread::msleep(100);
            XUnmapWindow(display, probe);
            XMapWindow(display, probe);
            XSync(display, False);
        }
    }
    XDestroyWindow(display, probe);
    XCloseDisplay(display);
    return framed;
}

} // namespace

bool WindowManager::Start(const QString& program)
{
    process_.start(program, {});
    if (!process_.waitForStarted()) {
        return false;
    }
    const QDeadlineTimer deadline(10'000);
    while (!RunTool("xprop", { "-root", "_NET_SUPPORTING_WM_CHECK" }).contains("window id")) {
        if (deadline.hasExpired()) {
            return false;
        }
        QTest::qWait(100);
    }
    return TakesNewWindows(deadline);
}

bool WindowManager::StartRequested()
{
    const QString program = qEnvironmentVariable("VELMORA_TEST_WM");
    return program.isEmpty() || Start(program);
}

void WindowManager::Stop()
{
    if (IsRunning()) {
        process_.terminate();
        process_.waitForFinished(3000);
    }
}

QString ExitProblem(const QProcess& process)
{
    if (process.state() != QProcess::NotRunning) {
        return QStringLiteral("still running");
    }
    if (process.exitStatus() != QProcess::NormalExit) {
        return QStringLiteral("crashed");
    }
    if (process.exitCode() != 0) {
        return QStringLiteral("exit code %1").arg(process.exitCode());
    }
    return {};
}

} // namespace Velmora::Testing
