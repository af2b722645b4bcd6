#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QSizeF>

class QFont;

namespace Velmora {

// The window's layout is designed for a font whose average character
// measures 6 x 12 pixels; other fonts scale it, width and height apart.
inline constexpr QSizeF DesignFontMeasure{ 6.0, 12.0 };

// The average width of the 52 Latin letters, and the font's height.
QSizeF MeasureFont(const QFont& font);

class LayoutScale {
public:
    explicit LayoutScale(QSizeF fontMeasure)
        : x_(fontMeasure.width() / DesignFontMeasure.width())
        , y_(fontMeasure.height() / DesignFontMeasure.height())
    {
    }

    [[nodiscard]] QPoint Point(int x, int y) const;
    [[nodiscard]] QSize Size(int width, int height) const;
    [[nodiscard]] QRect Rect(int x, int y, int width, int height) const;

private:
    double x_;
    double y_;
};

} // namespace Velmora
