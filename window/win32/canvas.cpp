#include "window/win32/canvas.h"

#include "window/design/colours.h"
#include "window/design/shapefilter.h"
#include "window/win32/devicecontext.h"
#include "window/win32/gdiobject.h"
#include "window/win32/windowowner.h"

#include <array>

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
    Canvas* self = WindowOwner<Canvas>(window, message, lParam);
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
    const HBRUSH background = GetSysColorBrush(COLOR_BTNFACE);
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
    InvalidateRect(window_, nullptr, FALSE);
    return true;
}

void Canvas::ClearImage()
{
    const GdiObject white(CreateSolidBrush(ToColorRef(ToRgb(Colour::White))));
    const RECT all{ 0, 0, image_->Width(), image_->Height() };
    FillRect(image_->Dc(), &all, white ? static_cast<HBRUSH>(white.get()) : GetSysColorBrush(COLOR_WINDOW));
}

bool Canvas::PaintOffscreen(const Frame& shapes, int width, int height)
{
    offscreen_ = Dib::Create(width, height);
    if (!offscreen_) {
        return false;
    }
    const HDC dc = offscreen_->Dc();
    const std::array<GdiObject, 3> brushes{ GdiObject(CreateSolidBrush(ToColorRef(ToRgb(Colour::White)))),
        GdiObject(CreateSolidBrush(ToColorRef(ToRgb(Colour::Blue)))),
        GdiObject(CreateSolidBrush(ToColorRef(ToRgb(Colour::Orange)))) };
    for (const GdiObject& brush : brushes) {
        if (!brush) {
            offscreen_.reset();
            return false;
        }
    }
    // No outline: with the null pen GDI fills the ellipse one pixel short on
    // the right and bottom, so it is given a rectangle one pixel larger.
    const Selection pen(dc, GetStockObject(NULL_PEN));
    const Selection brush(dc, brushes[0].get());
    const RECT image{ 0, 0, width, height };
    for (const FrameShape& shape : shapes) {
        if (!LeavesPixels(shape, width, height)) {
            continue;
        }
        const long long right = static_cast<long long>(shape.x) + shape.width;
        const long long bottom = static_cast<long long>(shape.y) + shape.height;
        const GdiObject& colour = brushes.at(static_cast<std::size_t>(shape.colour));
        if (shape.kind == ShapeKind::Rectangle) {
            RECT rect{ shape.x, shape.y, static_cast<LONG>(right), static_cast<LONG>(bottom) };
            IntersectRect(&rect, &rect, &image);
            FillRect(dc, &rect, static_cast<HBRUSH>(colour.get()));
        } else {
            SelectObject(dc, colour.get()); // the guard above selects the first one back
            Ellipse(dc, shape.x, shape.y, static_cast<int>(right) + 1, static_cast<int>(bottom) + 1);
        }
    }
    return true;
}

void Canvas::CopyOffscreenToImage()
{
    BitBlt(image_->Dc(), 0, 0, offscreen_->Width(), offscreen_->Height(), offscreen_->Dc(), 0, 0, SRCCOPY);
    offscreen_.reset();
}

void Canvas::RequestRepaint() { InvalidateRect(window_, nullptr, FALSE); }

} // namespace Velmora
