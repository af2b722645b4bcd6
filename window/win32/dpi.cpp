#include "window/win32/dpi.h"

#include <cmath>

namespace Velmora {

namespace {

// A function of user32 that older Windows lack, or nothing.
template <typename Function> Function User32Function(const char* name)
{
    const FARPROC found = GetProcAddress(GetModuleHandleW(L"user32.dll"), name);
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

} // namespace

UINT SystemDpi()
{
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return static_cast<UINT>(dpi);
}

UINT WindowDpi(HWND window)
{
    static const auto getDpiForWindow = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
    const UINT dpi = getDpiForWindow != nullptr ? getDpiForWindow(window) : 0;
    return dpi != 0 ? dpi : SystemDpi();
}

SIZE WindowSizeForClient(SIZE client, DWORD style, DWORD exStyle, UINT dpi)
{
    static const auto adjustForDpi = User32Function<AdjustWindowRectExForDpiFunction>("AdjustWindowRectExForDpi");
    RECT frame{ 0, 0, client.cx, client.cy };
    if (adjustForDpi == nullptr || adjustForDpi(&frame, style, FALSE, exStyle, dpi) == FALSE) {
        AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    }
    return { frame.right - frame.left, frame.bottom - frame.top };
}

GdiObject GuiFont(UINT dpi)
{
    // The stock font is made for the system's DPI.
    LOGFONTW font{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    font.lfHeight = MulDiv(font.lfHeight, static_cast<int>(dpi), static_cast<int>(SystemDpi()));
    font.lfWidth = MulDiv(font.lfWidth, static_cast<int>(dpi), static_cast<int>(SystemDpi()));
    return GdiObject(CreateFontIndirectW(&font));
}

GdiObject PointFont(const std::wstring& face, double points, BYTE charset, UINT dpi)
{
    const int height = -static_cast<int>(std::lround(points * dpi / 72.0));
    return GdiObject(CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, charset, OUT_DEFAULT_PRECIS,
        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face.c_str()));
}

} // namespace Velmora
