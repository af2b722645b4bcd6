#pragma once

#include "window/design/steptext.h"

namespace Velmora {

// The user's decimal and group separators, from the user's locale settings.
NumberConventions UserNumberConventions();

} // namespace Velmora
