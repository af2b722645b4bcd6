#include "window/win32/steptext.h"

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

std::wstring ToWide(const std::string& utf8)
{
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
    return wide;
}

std::string ToUtf8(const std::wstring& wide)
{
    const int bytes
        = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), bytes, nullptr, nullptr);
    return utf8;
}

} // namespace Velmora
