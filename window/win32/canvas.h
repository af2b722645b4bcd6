#pragma once

#include "motion/frame.h"
#include "window/win32/dib.h"

#include <windows.h>

#include <memory>

namespace Velmora {

// The canvas: a child window that shows its canvas image at its top-left
// corner, unscaled, and the window's background where there is none. Each
// tick's frame is painted into an off-screen image and copied onto the
// canvas image whole.
class Canvas {
public:
    Canvas() = default;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    Canvas(Canvas&&) = delete;
    Canvas& operator=(Canvas&&) = delete;
    ~Canvas() = default;

    // The canvas's window class, once per process.
    static bool RegisterClass();
    // The canvas window in `parent`; false when it cannot be made. Without
    // one the canvas still keeps and paints its images, unseen.
    bool Create(HWND parent, int id);
    [[nodiscard]] HWND Window() const { return window_; }

    [[nodiscard]] bool HasImage() const { return image_ != nullptr; }
    // The canvas image, null before the first; for tests of what it holds.
    [[nodiscard]] const Dib* Image() const { return image_.get(); }
    // A new blank image becomes the canvas image; false, keeping the one
    // there was, when none can be made.
    bool NewImage(int width, int height);
    void ClearImage();
    // Paints the shapes in order into a new off-screen image, with the
    // shared pixel painter.
    bool PaintOffscreen(const Frame& shapes, int width, int height);
    // Copies the off-screen image onto the canvas image and releases it.
    void CopyOffscreenToImage();
    void RequestRepaint();

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Paint();

    HWND window_ = nullptr;
    std::unique_ptr<Dib> image_;
    std::unique_ptr<Dib> offscreen_;
};

} // namespace Velmora
