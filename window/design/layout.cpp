#include "window/design/layout.h"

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

} // namespace Velmora
