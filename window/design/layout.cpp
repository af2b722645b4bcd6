#include "window/design/layout.h"

#include <algorithm>
#include <cmath>

namespace Velmora {

namespace {

int Scaled(int value, double factor) { return static_cast<int>(std::lround(static_cast<double>(value) * factor)); }

} // namespace

LayoutScale::LayoutScale(FontMeasure font)
    : x_(font.width / DesignFontMeasure.width)
    , y_(font.height / DesignFontMeasure.height)
{
}

int LayoutScale::X(int value) const { return Scaled(value, x_); }

int LayoutScale::Y(int value) const { return Scaled(value, y_); }

LayoutSize LayoutScale::Size(LayoutSize size) const { return { X(size.width), Y(size.height) }; }

LayoutRect LayoutScale::Rect(LayoutRect rect) const { return { X(rect.x), Y(rect.y), X(rect.width), Y(rect.height) }; }

FontMeasure FitRowToWidth(FontMeasure font, int width)
{
    const LayoutRect close = ButtonCloseDesign.bounds;
    // Each of Close's x, its width and the gap is rounded on its own: up to
    // half a pixel each over the exact product.
    constexpr double rounding = 1.5;
    const double rowWidth = (close.Right() + LabelNoteGap) * font.width / DesignFontMeasure.width + rounding;
    if (rowWidth <= width) {
        return font;
    }
    const double factor = std::max(static_cast<double>(width) - rounding, 1.0) / (rowWidth - rounding);
    return { font.width * factor, font.height * factor };
}

} // namespace Velmora
