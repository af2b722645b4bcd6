#pragma once

#include <windows.h>

namespace Velmora {

// A window's device context (the screen's for no window), released with the
// guard. Dc() is null when none could be had: every GDI call then fails
// harmlessly, and callers check it where a result matters.
class WindowDc {
public:
    explicit WindowDc(HWND window)
        : window_(window)
        , dc_(GetDC(window))
    {
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    WindowDc(WindowDc&&) = delete;
    WindowDc& operator=(WindowDc&&) = delete;
    ~WindowDc()
    {
        if (dc_ != nullptr) {
            ReleaseDC(window_, dc_);
        }
    }

    [[nodiscard]] HDC Dc() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// The device context of a WM_PAINT, from BeginPaint to EndPaint.
class PaintDc {
public:
    explicit PaintDc(HWND window)
        : window_(window)
        , dc_(BeginPaint(window, &paint_))
    {
    }
    PaintDc(const PaintDc&) = delete;
    PaintDc& operator=(const PaintDc&) = delete;
    PaintDc(PaintDc&&) = delete;
    PaintDc& operator=(PaintDc&&) = delete;
    ~PaintDc() { EndPaint(window_, &paint_); }

    [[nodiscard]] HDC Dc() const { return dc_; }
    // The box around the pixels to paint.
    [[nodiscard]] const RECT& Bounds() const { return paint_.rcPaint; }

private:
    HWND window_;
    PAINTSTRUCT paint_{};
    HDC dc_;
};

// A pen, brush, font or bitmap selected into a device context, and the one it
// replaced selected back when the guard goes. (SelectObject fails with null
// for all of these; only regions, never selected here, answer otherwise.)
class Selection {
public:
    Selection(HDC dc, HGDIOBJ object)
        : dc_(dc)
        , previous_(dc != nullptr && object != nullptr ? SelectObject(dc, object) : nullptr)
    {
    }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;
    Selection(Selection&&) = delete;
    Selection& operator=(Selection&&) = delete;
    ~Selection()
    {
        if (previous_ != nullptr) {
            SelectObject(dc_, previous_);
        }
    }

    // False when the object could not be selected.
    [[nodiscard]] bool IsSelected() const { return previous_ != nullptr; }

private:
    HDC dc_;
    HGDIOBJ previous_;
};

} // namespace Velmora
