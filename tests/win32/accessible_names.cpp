// Prints what a screen reader hears for the program's step box: the name
// that Windows' accessibility layer (oleacc, MSAA) gives the edit control of
// the running program's window, as UTF-8 on one line. Exits 1 when there is
// no such window or no name can be had.

#include <windows.h>

#include <oleacc.h>

#include <cstdio>
#include <string>

namespace {

std::string Utf8(const wchar_t* wide)
{
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 1) {
        return {};
    }
    std::string text(static_cast<std::size_t>(bytes - 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), bytes, nullptr, nullptr);
    return text;
}

} // namespace

int main()
{
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        return 1;
    }
    const HWND form = FindWindowW(L"VelmoraMyForm", nullptr);
    const HWND stepBox = form != nullptr ? FindWindowExW(form, nullptr, L"EDIT", nullptr) : nullptr;
    if (stepBox == nullptr) {
        std::puts("no step box");
        return 1;
    }
    IAccessible* accessible = nullptr;
    const HRESULT found = AccessibleObjectFromWindow(
        stepBox, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible), reinterpret_cast<void**>(&accessible));
    if (FAILED(found)) {
        std::printf("no accessible object %lx\n", static_cast<unsigned long>(found));
        return 1;
    }
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    const HRESULT result = accessible->get_accName(self, &name);
    accessible->Release();
    if (FAILED(result) || name == nullptr) {
        std::puts("no name");
        return 1;
    }
    std::printf("%s\n", Utf8(name).c_str());
    SysFreeString(name);
    CoUninitialize();
    return 0;
}
