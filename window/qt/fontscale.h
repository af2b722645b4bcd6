#pragma once

#include "window/design/layout.h"

class QFont;

namespace Velmora {

// The average width of the 52 Latin letters, and the font's height.
FontMeasure MeasureFont(const QFont& font);

} // namespace Velmora
