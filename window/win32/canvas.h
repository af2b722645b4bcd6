#pragma once

#include "motion/frame.h"
#include "window/design/pixelregion.h"
#include "window/win32/dib.h"
#include "window/win32/updateregion.h"

#include <windows.h>

#include <memory>

namespace Velmora {

// The canvas: a child window that shows its canvas image at its top-left
// corner, unscaled, and the window's background where there is none. Each
// tick's frame is painted into an off-screen image, copied onto the canvas
// image and shown. Between two ticks only the dots move, so each of the
// three steps rewrites only the pixels that differ from the frame its
// destination holds: the off-screen image and the canvas image are kept from
// tick to tick, and the window repaints only the rectangles invalidated.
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
    // Paints the shapes in order into the off-screen image with the shared
    // pixel painter, where they differ from the frame it holds. The image is
    // made anew only for a new size; false when it cannot be made.
    bool PaintOffscreen(const Frame& shapes, int width, int height);
    // Brings the canvas image to the off-screen image's frame, copying only
    // the pixels that differ from the frame the canvas image holds.
    void CopyOffscreenToImage();
    // Invalidates what the window shows differently from its image: the
    // whole canvas after a new image or a clear, otherwise the rectangles
    // that changed since the last request.
    void RequestRepaint();

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Paint();
    void InvalidateWhole();

    HWND window_ = nullptr;
    std::unique_ptr<Dib> image_;
    std::unique_ptr<Dib> offscreen_;
    // The frame last painted off-screen, which the copy and the repaint
    // bring on.
    Frame frame_{};
    HeldFrame offscreenHeld_;
    HeldFrame imageHeld_;
    // What the window shows once its invalidated parts are repainted.
    HeldFrame shown_;
    UpdateRegion update_;
};

} // namespace Velmora
