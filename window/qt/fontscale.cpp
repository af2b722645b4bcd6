#include "window/qt/fontscale.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QString>

#include <cmath>

namespace Velmora {

namespace {

int Scaled(int value, double factor) { return static_cast<int>(std::lround(static_cast<double>(value) * factor)); }

} // namespace

QSizeF MeasureFont(const QFont& font)
{
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const QFontMetricsF metrics(font);
    return { metrics.horizontalAdvance(letters) / static_cast<double>(letters.size()),
        static_cast<double>(QFontMetrics(font).height()) };
}

QPoint LayoutScale::Point(int x, int y) const { return { Scaled(x, x_), Scaled(y, y_) }; }

QSize LayoutScale::Size(int width, int height) const { return { Scaled(width, x_), Scaled(height, y_) }; }

QRect LayoutScale::Rect(int x, int y, int width, int height) const { return { Point(x, y), Size(width, height) }; }

} // namespace Velmora
