#include "window/win32/canvas.h"

#include "window/design/pixelpainter.h"
#include "window/win32/devicecontext.h"
#include "window/win32/gdiobject.h"
#include "window/win32/windowowner.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace Velmora {

namespace {

constexpr const wchar_t* CanvasClass = L"VelmoraCanvas";

} // namespace

bool Canvas::RegisterClass()
{
    WNDCLASSEXW canvas{};
    canvas.cbSize = sizeof canvas;
    canvas.lpfnWndProc = &Canvas::WindowProc;
    canvas.hInstance = GetModuleHandleW(nullptr);
    canvas.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    canvas.lpszClassName = CanvasClass;
    return RegisterClassExW(&canvas) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

bool Canvas::Create(HWND parent, int id)
{
    window_ = CreateWindowExW(0, CanvasClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), this);
    return window_ != nullptr;
}

LRESULT CALLBACK Canvas::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = WindowOwner<Canvas>(window, message, lParam);
    if (self != nullptr) {
        if (message == WM_PAINT) {
            self->Paint();
            return 0;
        }
        if (message == WM_ERASEBKGND) {
            return 1; // the paint covers every pixel
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void Canvas::Paint()
{
    // The dots are spread over the whole canvas: the update region's own
    // rectangles, not the box around them, are what changed.
    const std::span<const RECT> update = update_.Read(window_);
    const PaintDc paint(window_);
    RECT client{};
    GetClientRect(window_, &client);
    HBRUSH background = GetSysColorBrush(COLOR_BTNFACE);
    if (!image_) {
        FillRect(paint.Dc(), &client, background);
        return;
    }
    // Without the region's rectangles, the box around them: the paint is
    // clipped to the region all the same.
    const std::span<const RECT> rects = update.empty() ? std::span<const RECT>(&paint.Bounds(), 1) : update;
    const RECT image{ 0, 0, image_->Width(), image_->Height() };
    for (const RECT& rect : rects) {
        RECT copied{};
        if (IntersectRect(&copied, &rect, &image) != FALSE) {
            BitBlt(paint.Dc(), copied.left, copied.top, copied.right - copied.left, copied.bottom - copied.top,
                image_->Dc(), copied.left, copied.top, SRCCOPY);
        }
    }
    // Where there is no image, the window's background shows.
    const RECT right{ image_->Width(), 0, client.right, client.bottom };
    const RECT below{ 0, image_->Height(), image_->Width(), client.bottom };
    FillRect(paint.Dc(), &right, background);
    FillRect(paint.Dc(), &below, background);
}

bool Canvas::NewImage(int width, int height)
{
    // An off-screen image of another size would be made anew at the next
    // tick: its memory goes first, as the new canvas image may need it.
    if (offscreen_ && (offscreen_->Width() != width || offscreen_->Height() != height)) {
        offscreen_.reset();
    }
    std::unique_ptr<Dib> image = Dib::Create(width, height);
    if (!image) {
        return false;
    }
    image_ = std::move(image);
    imageHeld_.Forget();
    InvalidateWhole();
    return true;
}

void Canvas::ClearImage()
{
    GdiFlush(); // GDI is done with the pixels before they are written here
    const std::uint32_t white = XrgbColours().at(static_cast<std::size_t>(Colour::White));
    std::fill_n(image_->Pixels(),
        static_cast<std::size_t>(image_->Width()) * static_cast<std::size_t>(image_->Height()), white);
    imageHeld_.Forget();
    InvalidateWhole();
}

bool Canvas::PaintOffscreen(const Frame& shapes, int width, int height)
{
    if (!offscreen_ || offscreen_->Width() != width || offscreen_->Height() != height) {
        offscreen_.reset();
        offscreen_ = Dib::Create(width, height);
        if (!offscreen_) {
            return false;
        }
        offscreenHeld_.Forget();
    }
    GdiFlush(); // the last copy from these pixels is done before they change
    frame_ = shapes;
    // The DIB's pixels are the 0xAARRGGBB words XrgbColours gives.
    PaintShapes(shapes, { offscreen_->Pixels(), width, height, width }, XrgbColours(),
        offscreenHeld_.Update(shapes, width, height));
    return true;
}

void Canvas::CopyOffscreenToImage()
{
    const PixelRegion changed = imageHeld_.Update(frame_, offscreen_->Width(), offscreen_->Height());
    for (const PixelRect& rect : changed.Rects()) {
        BitBlt(image_->Dc(), rect.x, rect.y, rect.width, rect.height, offscreen_->Dc(), rect.x, rect.y, SRCCOPY);
    }
}

void Canvas::RequestRepaint()
{
    if (window_ == nullptr || !image_) {
        return;
    }
    const PixelRegion changed = shown_.Update(frame_, image_->Width(), image_->Height());
    if (changed.Empty()) {
        return;
    }
    // The rectangles as one region, invalidated at once: each invalidation
    // is a call to the window manager of the system (Wine's server).
    const GdiObject invalid(CreateRectRgn(0, 0, 0, 0));
    const GdiObject piece(CreateRectRgn(0, 0, 0, 0));
    if (!invalid || !piece) {
        InvalidateWhole();
        return;
    }
    auto* region = static_cast<HRGN>(invalid.get());
    auto* rect = static_cast<HRGN>(piece.get());
    for (const PixelRect& r : changed.Rects()) {
        SetRectRgn(rect, r.x, r.y, r.x + r.width, r.y + r.height);
        CombineRgn(region, region, rect, RGN_OR);
    }
    InvalidateRgn(window_, region, FALSE);
}

void Canvas::InvalidateWhole()
{
    shown_.Forget();
    if (window_ != nullptr) { // a null window would repaint the whole desktop
        InvalidateRect(window_, nullptr, FALSE);
    }
}

} // namespace Velmora
