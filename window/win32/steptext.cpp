#include "window/win32/steptext.h"

#include <windows.h>

#include <cmath>
#include <locale>
#include <sstream>

namespace Velmora {

namespace {

std::optional<double> ParsePlain(const std::string& text)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    double value = 0.0;
    in >> std::noskipws >> value;
    if (in.fail() || !(in >> std::ws).eof() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

} // namespace

std::optional<double> ParseStepText(const std::string& text, const std::string& decimalSeparator)
{
    const std::string trimmed = Trimmed(text);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    if (std::optional<double> plain = ParsePlain(trimmed)) {
        return plain;
    }
    if (decimalSeparator.empty() || decimalSeparator == "." || trimmed.find('.') != std::string::npos) {
        return std::nullopt;
    }
    const auto at = trimmed.find(decimalSeparator);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    return ParsePlain(trimmed.substr(0, at) + "." + trimmed.substr(at + decimalSeparator.size()));
}

std::wstring UserDecimalSeparatorWide()
{
    wchar_t separator[8] = {};
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8) <= 0) {
        return L".";
    }
    return separator;
}

std::string UserDecimalSeparator()
{
    const std::wstring wide = UserDecimalSeparatorWide();
    const int bytes
        = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), bytes, nullptr, nullptr);
    return utf8;
}

} // namespace Velmora
