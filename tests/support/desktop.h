#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace Velmora::Testing {

// A display server of the test's own, with a window manager or none, that
// the test can stall, take the window manager from, or lose altogether. The
// test process itself is no client of it, so that losing it ends only the
// program under test. The current process's environment names the display
// while the desktop runs, for the tools and connections the test opens.
class Desktop {
public:
    Desktop() = default;
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;
    Desktop(Desktop&&) = delete;
    Desktop& operator=(Desktop&&) = delete;
    virtual ~Desktop() = default;

    // Starts the server (and the window manager); false, with what the
    // server or window manager said in the test's log, when it ends first or
    // does not come up within ten seconds.
    virtual bool Start() = 0;
    // The process that serves the program's display: the X server, or the
    // compositor.
    [[nodiscard]] virtual qint64 ServerPid() const = 0;
    [[nodiscard]] virtual bool HasWindowManager() const = 0;
    // Kills the window manager (SIGKILL): it leaves whatever it set on the
    // display behind.
    virtual void KillWindowManager() = 0;

    // SIGSTOP and SIGCONT to the server.
    void StopServer() const;
    void ContinueServer() const;
    // Kills the server (SIGKILL): the display is lost.
    void KillServer() const;
};

// Xvfb on a display number of its own (-displayfd), 1280 x 800 at 24 bits,
// that never resets,
// under `windowManager` when one is named.
class XvfbDesktop final : public Desktop {
public:
    explicit XvfbDesktop(QString windowManager);
    ~XvfbDesktop() override;
    XvfbDesktop(const XvfbDesktop&) = delete;
    XvfbDesktop& operator=(const XvfbDesktop&) = delete;
    XvfbDesktop(XvfbDesktop&&) = delete;
    XvfbDesktop& operator=(XvfbDesktop&&) = delete;

    bool Start() override;
    [[nodiscard]] qint64 ServerPid() const override { return server_.processId(); }
    [[nodiscard]] bool HasWindowManager() const override { return windowManager_.state() == QProcess::Running; }
    void KillWindowManager() override;

private:
    // openbox's own settings, less the iconify animation.
    [[nodiscard]] QStringList WindowManagerArguments();

    QString windowManagerName_;
    QTemporaryDir windowManagerConfig_;
    QProcess server_;
    QProcess windowManager_;
};

// A headless Weston (1920 x 1080, software rendering, screenshots allowed)
// in a runtime folder of its own; with `xwayland`, its X server too, started
// by the first X client. Weston is the window manager of both.
class WestonDesktop final : public Desktop {
public:
    explicit WestonDesktop(bool xwayland);
    ~WestonDesktop() override;
    WestonDesktop(const WestonDesktop&) = delete;
    WestonDesktop& operator=(const WestonDesktop&) = delete;
    WestonDesktop(WestonDesktop&&) = delete;
    WestonDesktop& operator=(WestonDesktop&&) = delete;

    bool Start() override;
    [[nodiscard]] qint64 ServerPid() const override { return weston_.processId(); }
    [[nodiscard]] bool HasWindowManager() const override { return true; }
    void KillWindowManager() override { KillServer(); }

private:
    bool xwayland_;
    QTemporaryDir runtime_;
    QProcess weston_;
};

} // namespace Velmora::Testing
