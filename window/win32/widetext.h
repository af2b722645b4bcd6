#pragma once

#include <string>

namespace Velmora {

// UTF-8, as the design layer writes its texts, to and from the UTF-16 of the
// Windows API.
std::wstring ToWide(const std::string& utf8);
std::string ToUtf8(const std::wstring& wide);

} // namespace Velmora
