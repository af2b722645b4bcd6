#pragma once

#include <windows.h>

namespace Velmora {

// The object a window of the program belongs to: taken from the creation
// parameter when the window is being made (WM_NCCREATE), kept in its user
// data for every later message. Null for messages before that.
template <typename Owner> Owner* WindowOwner(HWND window, UINT message, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* owner = static_cast<Owner*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
        return owner;
    }
    return reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

} // namespace Velmora
