#pragma once

#include "window/design/steptext.h"

#include <string>

namespace Velmora {

// The user's decimal and group separators, from the user's locale settings.
NumberConventions UserNumberConventions();

// UTF-8 to and from the wide text of the Windows API.
std::wstring ToWide(const std::string& utf8);
std::string ToUtf8(const std::wstring& wide);

} // namespace Velmora
