// Prints the text of every shown static control of the running program's
// window, one UTF-8 line each, as another program (a screen reader) reads
// them. Exits 1 when there is no such window.

#include <windows.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

std::string Utf8(const std::wstring& wide)
{
    const int bytes
        = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), static_cast<int>(wide.size()), text.data(), bytes, nullptr, nullptr);
    return text;
}

BOOL CALLBACK PrintShownText(HWND control, LPARAM /*unused*/)
{
    std::array<wchar_t, 16> windowClass{};
    GetClassNameW(control, windowClass.data(), static_cast<int>(windowClass.size()));
    if (lstrcmpiW(windowClass.data(), L"STATIC") == 0 && IsWindowVisible(control) != FALSE) {
        std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
        text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
        static_cast<void>(std::puts(Utf8(text).c_str()));
    }
    return TRUE;
}

} // namespace

int main()
{
    HWND form = FindWindowW(L"VelmoraMyForm", nullptr);
    if (form == nullptr) {
        static_cast<void>(std::puts("no window"));
        return 1;
    }
    EnumChildWindows(form, &PrintShownText, 0);
    return 0;
}
