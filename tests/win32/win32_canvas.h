#pragma once

#include <QImage>
#include <QRect>

namespace Velmora::Testing {

// The Windows program's canvas on screen: the client area's full width, from
// the first white row below the controls down to the last white row (its left
// column is white: no shape reaches it). Below it Wine may leave a few rows
// of the maximized window unpainted.
inline QRect Win32Canvas(const QImage& screen, const QRect& client)
{
    const auto white = [&screen](int x, int y) { return (screen.pixel(x, y) & 0xFFFFFFU) == 0xFFFFFFU; };
    const int x = client.left() + 1;
    int top = client.top();
    while (top < client.bottom() && !white(x, top)) {
        ++top;
    }
    int bottom = top;
    while (bottom < client.bottom() && white(x, bottom + 1)) {
        ++bottom;
    }
    return { client.left(), top, client.width(), bottom + 1 - top };
}

} // namespace Velmora::Testing
