#pragma once

#include "tests/lifecycle/rings_view.h"
#include "tests/support/program_session.h"
#include "window/design/layout.h"

#include <QProcess>
#include <QString>

#include <memory>
#include <optional>

namespace Velmora::Testing {

// The program under test on one way of presenting, driven as its user
// would there, and seen from outside its process.
class DrivenProgram {
public:
    DrivenProgram() = default;
    DrivenProgram(const DrivenProgram&) = delete;
    DrivenProgram& operator=(const DrivenProgram&) = delete;
    DrivenProgram(DrivenProgram&&) = delete;
    DrivenProgram& operator=(DrivenProgram&&) = delete;
    virtual ~DrivenProgram() = default;

    // Starts it on the current display; whether its window appeared.
    virtual bool Start() = 0;
    virtual void PressGo() = 0;
    virtual void PressClose() = 0;
    // Through the window manager; both may run on a thread of their own.
    virtual void Minimize() = 0;
    virtual void Restore() = 0;
    [[nodiscard]] virtual const QProcess& Process() const = 0;
    virtual bool WaitForExit(int milliseconds) = 0;
    // How the rings are seen, once GO has laid the window out.
    virtual std::unique_ptr<RingsView> View() = 0;
};

// The Qt program on an X server, clicked with real input events (xdotool).
class QtOnX11 final : public DrivenProgram {
public:
    explicit QtOnX11(const QString& binary);
    bool Start() override { return session_.Start(); }
    void PressGo() override { session_.ClickGo(); }
    void PressClose() override { session_.ClickClose(); }
    void Minimize() override;
    void Restore() override;
    [[nodiscard]] const QProcess& Process() const override { return session_.Process(); }
    bool WaitForExit(int milliseconds) override { return session_.WaitForExit(milliseconds); }
    std::unique_ptr<RingsView> View() override;
    // Back to the size it opened with, which the next GO maximizes again.
    void RestoreOpenedSize() { session_.RestoreOpenedSize(); }
    [[nodiscard]] ProgramSession& Session() { return session_; }

private:
    ProgramSession session_;
};

// The Windows program under Wine on an X server, driven by real key events
// to the focused control, as its keyboard user would, while a window manager
// runs.
class WindowsUnderWine final : public DrivenProgram {
public:
    WindowsUnderWine(const QString& loader, const QString& program);
    bool Start() override;
    void PressGo() override;
    void PressClose() override;
    void Minimize() override;
    void Restore() override;
    [[nodiscard]] const QProcess& Process() const override { return session_.Process(); }
    bool WaitForExit(int milliseconds) override { return session_.WaitForExit(milliseconds); }
    std::unique_ptr<RingsView> View() override;
    // Once the window manager has gone, no key reaches the window: Wine
    // makes a window active when the window manager hands it the focus
    // (WM_TAKE_FOCUS), and nothing else gives it the X input focus. The
    // buttons are then clicked, as the user would.
    void SetWindowManager(bool running) { windowManager_ = running; }

private:
    void Keys(const QStringList& keys);
    void Click(const ControlDesign& button);
    ProgramSession session_;
    bool focusOnGo_ = false; // else in the step box, where the window opens with it
    bool windowManager_ = true;
};

// The Qt program as the client of Weston, on Qt's Wayland platform or on its
// X11 platform through Xwayland, pressed through its accessibility actions
// (AT-SPI): Wayland lets no client inject input into another.
class QtOnWeston final : public DrivenProgram {
public:
    QtOnWeston(QString binary, QString platform, QString pressButtons);
    ~QtOnWeston() override;
    QtOnWeston(const QtOnWeston&) = delete;
    QtOnWeston& operator=(const QtOnWeston&) = delete;
    QtOnWeston(QtOnWeston&&) = delete;
    QtOnWeston& operator=(QtOnWeston&&) = delete;
    bool Start() override;
    void PressGo() override { Press("GO"); }
    void PressClose() override { Press("Close"); }
    // Xwayland only: through Weston's X window manager.
    void Minimize() override;
    void Restore() override;
    [[nodiscard]] const QProcess& Process() const override { return program_; }
    bool WaitForExit(int milliseconds) override { return program_.waitForFinished(milliseconds); }
    std::unique_ptr<RingsView> View() override { return std::make_unique<CompositorRingsView>(); }

private:
    void Press(const QString& button);
    QString binary_;
    QString platform_;
    QString pressButtons_;
    QProcess program_;
    QProcess presser_;
    QString window_; // on Xwayland
};

} // namespace Velmora::Testing
