// Checks a Windows executable's headers and resources:
//   pe_check FILE MACHINE BUILD_PATH   (MACHINE: i386 or amd64)
// It must be a GUI program for Windows 6.0 or later of that machine, import
// only system DLLs (the C++ runtime linked in), carry exactly one resource: a
// manifest asking to run as the invoking user and declaring DPI awareness,
// and be stripped: no symbols, no debugging data and no mention of the
// directory it was built in.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Little-endian reads from the file's bytes, by file offset or by RVA.
class PeFile {
public:
    // Holds the whole file; FileOffset can map an RVA only after AddSection has been called for
    // each section.
    explicit PeFile(std::string bytes)
        : bytes_(std::move(bytes))
    {
    }

    template <typename T> [[nodiscard]] T At(std::size_t offset) const
    {
        T value{};
        // Any read that would run past the end returns a zero value instead. A truncated or
        // missing file therefore makes checks fail rather than read out of range: for example,
        // At<uint32_t>(size - 2) gives 0.
        if (offset + sizeof(T) <= bytes_.size()) {
            std::memcpy(&value, bytes_.substr(offset, sizeof(T)).data(), sizeof(T));
        }
        return value;
    }

    [[nodiscard]] std::string Text(std::size_t offset, std::size_t length) const
    {
        // An offset past the end gives an empty string; a length that runs past the end is clipped
        // by substr.
        return offset < bytes_.size() ? bytes_.substr(offset, length) : std::string();
    }

    [[nodiscard]] std::string CString(std::size_t offset) const
    {
        if (offset >= bytes_.size()) {
            return {};
        }
        // Without a terminator, find gives npos and substr takes the rest of the file.
        return bytes_.substr(offset, bytes_.find('\0', offset) - offset);
    }

    void AddSection(std::uint32_t virtualAddress, std::uint32_t virtualSize, std::uint32_t rawOffset)
    {
        sections_.push_back({ virtualAddress, virtualSize, rawOffset });
    }

    // Maps the RVA through the first section whose virtual range holds it. An RVA outside every
    // section maps to the file's size, where every later read gives zero or empty.
    [[nodiscard]] std::size_t FileOffset(std::uint32_t rva) const
    {
        for (const Section& s : sections_) {
            if (rva >= s.virtualAddress && rva < s.virtualAddress + s.virtualSize) {
                return s.rawOffset + (rva - s.virtualAddress);
            }
        }
        return bytes_.size();
    }

private:
    struct Section {
        std::uint32_t virtualAddress;
        std::uint32_t virtualSize;
        std::uint32_t rawOffset;
    };
    std::string bytes_;
    std::vector<Section> sections_;
};

class Report {
public:
    void Expect(bool condition, const std::string& what)
    {
        std::cout << (condition ? "ok      " : "FAILED  ") << what << '\n';
        // Every check is printed, passed or not; Passed uses the count of failures to decide the
        // exit code.
        failures_ += condition ? 0 : 1;
    }
    [[nodiscard]] bool Passed() const { return failures_ == 0; }

private:
    int failures_ = 0;
};

} // namespace

int main(int argc, char** argv)
{
    // Usage errors return 2, which keeps them apart from 1 for failed checks.
    if (argc != 4) {
        std::cerr << "usage: pe_check FILE i386|amd64 BUILD_PATH\n";
        return 2;
    }
    const std::vector<std::string> args(
        argv + 1, argv + argc); // NOLINT(cppcoreguidelines-pro-bounds-pointer-arithmetic)
    std::ifstream in(args[0], std::ios::binary);
    // An unreadable file gives empty bytes, so every check below fails instead of the program
    // stopping.
    const std::string bytes{ std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    PeFile file{ bytes };
    const bool x86 = args[1] == "i386";
    Report report;
    const auto Expect = [&report](bool condition, const std::string& what) { report.Expect(condition, what); };
    const auto At16 = [&file](std::size_t offset) { return file.At<std::uint16_t>(offset); };
    const auto At32 = [&file](std::size_t offset) { return file.At<std::uint32_t>(offset); };

    // Offset 0x3C of the DOS header holds the file offset of the PE signature, and the COFF file
    // header follows it at pe + 4.
    const auto pe = At32(0x3C);
    Expect(At32(pe) == 0x00004550, "PE signature");
    Expect(At16(pe + 4) == (x86 ? 0x014C : 0x8664), "machine " + args[1]);
    const auto sectionCount = At16(pe + 6);
    const auto optionalSize = At16(pe + 20);
    // The optional header starts after the 4-byte signature and the 20-byte file header.
    const std::size_t optional = pe + 24;
    Expect(At16(optional) == (x86 ? 0x10B : 0x20B), x86 ? "PE32" : "PE32+");
    Expect(At16(optional + 40) >= 6, "operating system version 6.0 or later");
    Expect(At16(optional + 48) == 6 && At16(optional + 50) == 0, "subsystem version 6.0");
    Expect(At16(optional + 68) == 2, "Windows GUI subsystem");

    // In the file header, pe + 12 is the symbol table pointer and pe + 16 is the symbol count;
    // both must be zero.
    Expect(At32(pe + 12) == 0 && At32(pe + 16) == 0, "stripped: no symbol table");
    // This is a plain byte search over the whole file, so the path counts wherever it appears.
    Expect(bytes.find(args[2]) == std::string::npos, "no mention of the build directory " + args[2]);

    // The data directories follow the fixed part of the optional header, which is 96 bytes in PE32
    // and 112 in PE32+. Each entry is 8 bytes, so +8 is the import table's RVA and +16 the
    // resource table's.
    const std::size_t directories = optional + (x86 ? 96 : 112);
    const auto importRva = At32(directories + 8);
    const auto resourceRva = At32(directories + 16);
    std::string debugSections;
    for (std::size_t i = 0; i < sectionCount; ++i) {
        // The section table follows the optional header, whose size comes from the file header;
        // each entry is 40 bytes.
        const std::size_t s = optional + optionalSize + i * 40;
        // The larger of the virtual size and the raw size is used, so a section with a short
        // virtual size still maps all its file bytes.
        file.AddSection(At32(s + 12), std::max(At32(s + 8), At32(s + 16)), At32(s + 20));
        std::string name = file.Text(s, 8);
        // An 8-character name has no terminator: find gives npos and min keeps all 8 characters.
        name.resize(std::min(name.size(), name.find('\0')));
        if (name.starts_with(".debug") || name.starts_with("/")) { // long names are debugging sections
            debugSections += name + " ";
        }
    }
    Expect(debugSections.empty(), "no debugging sections " + debugSections);

    // Imports: system DLLs only.
    const std::set<std::string> system{ "kernel32.dll", "user32.dll", "gdi32.dll", "dwmapi.dll", "msvcrt.dll" };
    bool onlySystem = true;
    std::string imported;
    // Each import descriptor is 20 bytes, with the DLL name's RVA at +12. The list ends at a zero
    // name RVA, which is also what an unmapped import table reads as.
    for (std::size_t d = file.FileOffset(importRva); At32(d + 12) != 0; d += 20) {
        std::string name = file.CString(file.FileOffset(At32(d + 12)));
        // Names are lowercased before lookup, so KERNEL32.dll matches kernel32.dll in the set.
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        imported += name + " ";
        onlySystem = onlySystem && system.count(name) == 1;
    }
    Expect(onlySystem, "imports only system DLLs: " + imported);

    // Resources: the root directory lists the types.
    const std::size_t root = file.FileOffset(resourceRva);
    // The resource directory header is 16 bytes, with the named and numbered entry counts at +12
    // and +14. Its 8-byte entries follow, each starting with a name offset or an id.
    const auto named = At16(root + 12);
    const auto byId = At16(root + 14);
    std::vector<std::uint32_t> types;
    for (std::size_t i = 0; i < static_cast<std::size_t>(named + byId); ++i) {
        types.push_back(At32(root + 16 + i * 8));
    }
    // This passes only for a single entry whose id is 24.
    Expect(types == std::vector<std::uint32_t>{ 24 }, "one resource type, the manifest (no icon, no version)");
    // The tree is walked only when there is exactly one type, because the offsets below read that
    // type's entry as the first.
    if (types.size() == 1) {
        // type -> name -> language -> data entry
        std::size_t entry = root + (At32(root + 20) & 0x7FFFFFFF);
        // At root + 20 is the type's subdirectory offset relative to root, with the high bit
        // marking a directory. That subdirectory must list exactly one numbered entry, and its id
        // must be 1.
        Expect(At16(entry + 14) == 1 && At32(entry + 16) == 1, "manifest resource id 1");
        // The name's subdirectory leads to the language level, whose first entry's offset, taken
        // without masking, points at the data entry.
        entry = root + (At32(entry + 20) & 0x7FFFFFFF);
        const std::size_t data = root + At32(entry + 20);
        // A data entry holds the data's RVA and then its size.
        const std::string manifest = file.Text(file.FileOffset(At32(data)), At32(data + 4));
        // These are plain substring searches, so the attributes must appear in exactly this order
        // and spacing.
        Expect(manifest.find(R"(requestedExecutionLevel level="asInvoker" uiAccess="false")") != std::string::npos,
            "manifest asks to run as the invoking user, without UI access");
        Expect(
            manifest.find(R"(<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true</dpiAware>)")
                    != std::string::npos
                && manifest.find(R"(<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">)"
                                 "PerMonitorV2, System</dpiAwareness>")
                    != std::string::npos,
            "manifest declares per-monitor (v2) DPI awareness, system-wide where that is unknown");
    }
    // Exit 0 when every check passed, 1 otherwise.
    return report.Passed() ? 0 : 1;
}
