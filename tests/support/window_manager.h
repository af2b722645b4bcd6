#pragma once

#include <QProcess>
#include <QString>

namespace Velmora::Testing {

// A window manager on the current display, from Start until Stop or the end
// of the object.
class WindowManager {
public:
    WindowManager() = default;
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;
    WindowManager(WindowManager&&) = delete;
    WindowManager& operator=(WindowManager&&) = delete;
    ~WindowManager();

    // Starts it and waits until it has taken over the display. False when it
    // does not within ten seconds.
    bool Start(const QString& program);
    // Starts the one VELMORA_TEST_WM names, so that one test binary serves
    // the runs with and without a window manager. True when none is named.
    bool StartRequested();
    void Stop();
    [[nodiscard]] bool IsRunning() const { return process_.state() == QProcess::Running; }

private:
    QProcess process_;
};

// Empty when the process ended by itself with exit code 0; otherwise how it
// ended, for a test's failure message.
QString ExitProblem(const QProcess& process);

} // namespace Velmora::Testing
