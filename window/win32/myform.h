#pragma once

#include "motion/animation.h"
#include "window/design/layout.h"
#include "window/win32/dib.h"
#include "window/win32/frameclock.h"

#include <windows.h>

#include <optional>

namespace Velmora {

// The program's one window on the Win32 API: a step-size box, GO and Close,
// and the canvas on which the rings turn. It carries the animation cycle and
// provides its host operations.
class MyForm final : private AnimationHost {
public:
    MyForm();
    MyForm(const MyForm&) = delete;
    MyForm& operator=(const MyForm&) = delete;
    MyForm(MyForm&&) = delete;
    MyForm& operator=(MyForm&&) = delete;
    ~MyForm() override;

    // False when the window or one of its controls could not be made.
    [[nodiscard]] bool IsCreated() const;
    // Shows the window and runs its message loop until it is closed.
    void ShowDialog();

private:
    void Dispatch(MSG& message);
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK CanvasProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void PaintCanvas();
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

    // AnimationHost
    void StopTimer() override;
    void StartTimer() override;
    void SetTimerInterval(int milliseconds) override;
    void Maximize() override;
    void ProcessPendingRepaints() override;
    int ClientWidth() override;
    int ClientHeight() override;
    int CloseButtonHeight() override;
    void SetCanvasLeft(int left) override;
    void SetCanvasTop(int top) override;
    void SetCanvasWidth(int width) override;
    void SetCanvasHeight(int height) override;
    int CanvasTop() override;
    int CanvasWidth() override;
    int CanvasHeight() override;
    bool NewCanvasImage(int width, int height) override;
    void ClearCanvasImage() override;
    bool PaintOffscreenFrame(const Frame& shapes, int width, int height) override;
    void CopyOffscreenToCanvas() override;
    void RequestCanvasRepaint() override;
    std::string StepText() override;
    std::optional<double> ParseNumber(const std::string& text) override;
    void ReportStepText(bool accepted) override;

    [[nodiscard]] RECT CanvasBounds() const;
    void PlaceCanvas(const RECT& bounds);

    HWND form = nullptr;
    HWND label1 = nullptr;
    HWND textBox1 = nullptr;
    HWND buttonGO = nullptr;
    HWND buttonClose = nullptr;
    HWND pictureBox1 = nullptr;
    HWND stepProblem = nullptr;
    HWND focusedControl = nullptr; // gets the focus back on activation
    GdiObject uiFont;
    GdiObject labelFont;
    GdiObject textBoxFont;

    bool initialized = false;
    static constexpr UINT_PTR Timer1 = 1;
    FrameClock timer1{ Timer1 };

    std::optional<Dib> canvasImage;
    std::optional<Dib> offscreen;
    AnimationCycle cycle{ *this };
};

} // namespace Velmora
