#pragma once

#include "motion/animation.h"
#include "window/design/layout.h"
#include "window/win32/canvas.h"
#include "window/win32/dwmframesource.h"
#include "window/win32/frameclock.h"
#include "window/win32/gdiobject.h"
#include "window/win32/stepnote.h"
#include "window/win32/win32animationhost.h"

#include <windows.h>

#include <optional>

namespace Velmora {

// The program's one window on the Win32 API: a step-size box, GO and Close,
// and the canvas on which the rings turn. It carries the animation cycle;
// Win32AnimationHost provides its host operations on the window's controls.
class MyForm final {
public:
    MyForm();
    MyForm(const MyForm&) = delete;
    MyForm& operator=(const MyForm&) = delete;
    MyForm(MyForm&&) = delete;
    MyForm& operator=(MyForm&&) = delete;
    ~MyForm();

    // False when the window or one of its controls could not be made.
    [[nodiscard]] bool IsCreated() const;
    // Shows the window and runs its message loop until it is closed.
    void ShowDialog();
    // What the display did with the frames so far.
    [[nodiscard]] const CompositionCounts& Composition() const { return timer1.Counts(); }

private:
    Pumped Dispatch(bool wait);
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void RememberFocus();
    void RestoreFocus();
    [[nodiscard]] bool IsSelectAll(const MSG& message) const;

    void InitializeComponent();
    // Sets the fonts for this DPI and places the controls from them.
    LayoutScale LayOut(UINT dpi);
    void buttonGO_Click();
    void buttonClose_Click();
    void timer1_Tick();
    void textBox1_TextChanged();

    HWND form = nullptr;
    HWND label1 = nullptr;
    HWND textBox1 = nullptr;
    HWND buttonGO = nullptr;
    HWND buttonClose = nullptr;
    Canvas pictureBox1;
    StepNote labelNote;
    HWND focusedControl = nullptr; // gets the focus back on activation
    GdiObject uiFont;
    GdiObject labelFont;
    GdiObject textBoxFont;

    bool initialized = false;
    static constexpr UINT_PTR Timer1 = 1;
    DwmFrameSource frames{ Timer1 };
    FrameClock timer1{ frames };

    std::optional<Win32AnimationHost> host;
    std::optional<AnimationCycle> cycle;
};

} // namespace Velmora
