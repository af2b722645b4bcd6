#pragma once

#include <windows.h>

#include <string>

namespace Velmora {

// The note shown when GO finds a step text that is not a number: a static
// control in the window's note colour, placed by PlaceNote whenever it is
// shown and whenever the window is resized.
class StepNote {
public:
    // False when the control cannot be made.
    bool Create(HWND parent, int id);
    [[nodiscard]] HWND Window() const { return window_; }

    // `rowEnd` is the rightmost control of the row; `gap` is kept between the
    // note and the row and between the note and the window's edges; `font`
    // is the note's, set on the control by the caller.
    void SetLayout(HWND rowEnd, int gap, HFONT font);
    void Show(const std::wstring& text);
    void Hide();
    // Follows the window's new size while the note is shown.
    void WindowResized();

private:
    void Place();

    HWND window_ = nullptr;
    HWND rowEnd_ = nullptr;
    int gap_ = 0;
    HFONT font_ = nullptr;
    std::wstring text_;
};

} // namespace Velmora
