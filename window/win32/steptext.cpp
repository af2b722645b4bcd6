#include "window/win32/steptext.h"

#include "window/win32/widetext.h"

#include <windows.h>

#include <array>

namespace Velmora {

namespace {

// One of the user's number settings; empty when it cannot be read.
std::wstring UserLocaleText(LCTYPE item)
{
    // A separator is at most three characters and the terminating null.
    std::array<wchar_t, 8> text{};
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, item, text.data(), static_cast<int>(text.size())) <= 0) {
        return {};
    }
    return text.data();
}

} // namespace

NumberConventions UserNumberConventions()
{
    const std::wstring decimal = UserLocaleText(LOCALE_SDECIMAL);
    return { decimal.empty() ? std::string(".") : ToUtf8(decimal), ToUtf8(UserLocaleText(LOCALE_STHOUSAND)) };
}

} // namespace Velmora
