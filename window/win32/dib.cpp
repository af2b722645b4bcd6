#include "window/win32/dib.h"

#include <utility>

namespace Velmora {

std::optional<Dib> Dib::Create(int width, int height)
{
    if (width <= 0 || height <= 0) {
        return std::nullopt;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr) {
        return std::nullopt;
    }
    HDC dc = CreateCompatibleDC(nullptr);
    if (dc == nullptr) {
        DeleteObject(bitmap);
        return std::nullopt;
    }
    HGDIOBJ previous = SelectObject(dc, bitmap);
    return Dib(dc, bitmap, previous, width, height);
}

Dib::Dib(HDC dc, HBITMAP bitmap, HGDIOBJ previous, int width, int height)
    : dc_(dc)
    , bitmap_(bitmap)
    , previous_(previous)
    , width_(width)
    , height_(height)
{
}

Dib::Dib(Dib&& other) noexcept
    : dc_(std::exchange(other.dc_, nullptr))
    , bitmap_(std::exchange(other.bitmap_, nullptr))
    , previous_(std::exchange(other.previous_, nullptr))
    , width_(other.width_)
    , height_(other.height_)
{
}

Dib& Dib::operator=(Dib&& other) noexcept
{
    if (this != &other) {
        Release();
        dc_ = std::exchange(other.dc_, nullptr);
        bitmap_ = std::exchange(other.bitmap_, nullptr);
        previous_ = std::exchange(other.previous_, nullptr);
        width_ = other.width_;
        height_ = other.height_;
    }
    return *this;
}

Dib::~Dib() { Release(); }

void Dib::Release()
{
    if (dc_ != nullptr) {
        SelectObject(dc_, previous_);
        DeleteDC(dc_);
    }
    if (bitmap_ != nullptr) {
        DeleteObject(bitmap_);
    }
    dc_ = nullptr;
    bitmap_ = nullptr;
}

} // namespace Velmora
