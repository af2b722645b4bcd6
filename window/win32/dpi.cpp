/*
 * Works out the DPI a window is laid out for, and the outer window size that holds a given client
 * area at that DPI. The per-monitor functions are looked up in user32 once each and kept in
 * function-local statics. Where they are missing or fail, the screen's LOGPIXELSY and the
 * DPI-unaware AdjustWindowRectEx are used instead.
 */
#include "window/win32/dpi.h"

#include "window/win32/devicecontext.h"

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
    // Windows' own default where the screen cannot be asked.
    constexpr UINT DefaultDpi = 96;
    const WindowDc screen(nullptr);
    const int dpi = screen.Dc() != nullptr ? GetDeviceCaps(screen.Dc(), LOGPIXELSY) : 0;
    return dpi > 0 ? static_cast<UINT>(dpi) : DefaultDpi;
}

UINT WindowDpi(HWND window)
{
    static const auto getDpiForWindow = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
    const UINT dpi = getDpiForWindow != nullptr ? getDpiForWindow(window) : 0;
    // A zero, whether from a missing function or a failed call, falls back to the system DPI.
    return dpi != 0 ? dpi : SystemDpi();
}

SIZE WindowSizeForClient(SIZE client, DWORD style, DWORD exStyle, UINT dpi)
{
    static const auto adjustForDpi = User32Function<AdjustWindowRectExForDpiFunction>("AdjustWindowRectExForDpi");
    RECT frame{ 0, 0, client.cx, client.cy };
    if (adjustForDpi == nullptr || adjustForDpi(&frame, style, FALSE, exStyle, dpi) == FALSE) {
        AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    }
    // The adjusted rectangle starts at negative coordinates to make room for the borders, so the
    // differences, not right and bottom, give the outer size.
    return { frame.right - frame.left, frame.bottom - frame.top };
}

} // namespace Velmora
