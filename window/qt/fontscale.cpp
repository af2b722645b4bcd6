#include "window/qt/fontscale.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QString>

namespace Velmora {

FontMeasure MeasureFont(const QFont& font)
{
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const QFontMetricsF metrics(font);
    return { metrics.horizontalAdvance(letters) / static_cast<double>(letters.size()),
        static_cast<double>(QFontMetrics(font).height()) };
}

} // namespace Velmora
