/*
 * Measures a font for the layout as the average advance per character of the sample text, together
 * with the integer line height from QFontMetrics.
 */
#include "window/qt/fontscale.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QString>

namespace Velmora {

FontMeasure MeasureFont(const QFont& font)
{
    static const QString sample
        = QString::fromLatin1(FontMeasureSample.data(), static_cast<qsizetype>(FontMeasureSample.size()));
    const QFontMetricsF metrics(font);
    return { metrics.horizontalAdvance(sample) / static_cast<double>(sample.size()),
        static_cast<double>(QFontMetrics(font).height()) };
}

} // namespace Velmora
