#pragma once

#include "window/design/layout.h"

class QFont;

namespace Velmora {

// The font as the layout measures it (see FontMeasureSample).
FontMeasure MeasureFont(const QFont& font);

} // namespace Velmora
