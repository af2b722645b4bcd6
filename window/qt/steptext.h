#pragma once

#include "window/design/steptext.h"

namespace Velmora {

// The user's decimal and group separators, from the system locale.
NumberConventions UserNumberConventions();

} // namespace Velmora
