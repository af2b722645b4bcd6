#include "window/win32/canvas.h"

#include "window/design/pixelpainter.h"
#include "window/win32/devicecontext.h"
#include "window/win32/windowowner.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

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
    const PaintDc paint(window_);
    RECT client{};
    GetClientRect(window_, &client);
    HBRUSH background = GetSysColorBrush(COLOR_BTNFACE);
    if (!image_) {
        FillRect(paint.Dc(), &client, background);
        return;
    }
    BitBlt(paint.Dc(), 0, 0, image_->Width(), image_->Height(), image_->Dc(), 0, 0, SRCCOPY);
    // Where there is no image, the window's background shows.
    const RECT right{ image_->Width(), 0, client.right, client.bottom };
    const RECT below{ 0, image_->Height(), image_->Width(), client.bottom };
    FillRect(paint.Dc(), &right, background);
    FillRect(paint.Dc(), &below, background);
}

bool Canvas::NewImage(int width, int height)
{
    std::unique_ptr<Dib> image = Dib::Create(width, height);
    if (!image) {
        return false;
    }
    image_ = std::move(image);
    RequestRepaint();
    return true;
}

void Canvas::ClearImage()
{
    GdiFlush(); // GDI is done with the pixels before they are written here
    const std::uint32_t white = XrgbColours().at(static_cast<std::size_t>(Colour::White));
    std::fill_n(image_->Pixels(),
        static_cast<std::size_t>(image_->Width()) * static_cast<std::size_t>(image_->Height()), white);
}

bool Canvas::PaintOffscreen(const Frame& shapes, int width, int height)
{
    offscreen_ = Dib::Create(width, height);
    if (!offscreen_) {
        return false;
    }
    // The DIB's pixels are the 0xAARRGGBB words XrgbColours gives.
    PaintShapes(shapes, { offscreen_->Pixels(), width, height, width }, XrgbColours());
    return true;
}

void Canvas::CopyOffscreenToImage()
{
    BitBlt(image_->Dc(), 0, 0, offscreen_->Width(), offscreen_->Height(), offscreen_->Dc(), 0, 0, SRCCOPY);
    offscreen_.reset();
}

void Canvas::RequestRepaint()
{
    if (window_ != nullptr) { // a null window would repaint the whole desktop
        InvalidateRect(window_, nullptr, FALSE);
    }
}

} // namespace Velmora
