// Takes up the free address space of a running program, named by its
// executable, in every free range under 4 GiB long: Wine hands out a
// program's allocations from the ranges it keeps for it before it asks the
// kernel for new ones, which a limit on the process's address space (set from
// outside) can then refuse. Prints a line when the space is taken,
// holds it until its standard input ends, then gives it back and prints a
// second line. Exits 1 when there is no such program or nothing was taken.

#include <windows.h>

#include <tlhelp32.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <span>
#include <string>
#include <vector>

namespace {

// The first running process whose executable has this name.
DWORD FindProcess(const wchar_t* executable)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        return 0;
    }
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    DWORD found = 0;
    for (BOOL more = Process32FirstW(snapshot, &entry); more != FALSE && found == 0;
         more = Process32NextW(snapshot, &entry)) {
        if (lstrcmpiW(std::data(entry.szExeFile), executable) == 0) {
            found = entry.th32ProcessID;
        }
    }
    CloseHandle(snapshot);
    return found;
}

// Windows' allocation granularity: no block starts between its multiples.
constexpr std::uintptr_t Granularity = 0x10000;

// Reserves every free range of the process smaller than `largest`: the
// ranges that Wine keeps for the process's allocations, and the gaps between
// its mappings. The free expanse beyond them is left to the limit.
std::vector<void*> TakeFreeRanges(HANDLE process, std::uintptr_t largest, std::uintptr_t& bytes)
{
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    std::vector<void*> taken;
    auto address = std::bit_cast<std::uintptr_t>(system.lpMinimumApplicationAddress);
    const auto end = std::bit_cast<std::uintptr_t>(system.lpMaximumApplicationAddress);
    MEMORY_BASIC_INFORMATION range{};
    while (
        address < end && VirtualQueryEx(process, std::bit_cast<void*>(address), &range, sizeof range) == sizeof range) {
        const auto base = std::bit_cast<std::uintptr_t>(range.BaseAddress);
        const std::uintptr_t next = base + range.RegionSize;
        const std::uintptr_t first = (base + Granularity - 1) & ~(Granularity - 1);
        if (range.State == MEM_FREE && range.RegionSize < largest && first < next) {
            const std::uintptr_t size = (next - first) & ~(Granularity - 1);
            void* block = size == 0
                ? nullptr
                : VirtualAllocEx(process, std::bit_cast<void*>(first), size, MEM_RESERVE, PAGE_NOACCESS);
            if (block != nullptr) {
                taken.push_back(block);
                bytes += size;
            }
        }
        address = next;
    }
    return taken;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) {
        static_cast<void>(std::fputs("usage: address_space_filler PROGRAM.exe\n", stderr));
        return 2;
    }
    const DWORD id = FindProcess(std::span(argv, static_cast<std::size_t>(argc))[1]);
    HANDLE process = id == 0 ? nullptr : OpenProcess(PROCESS_VM_OPERATION | PROCESS_QUERY_INFORMATION, FALSE, id);
    if (process == nullptr) {
        static_cast<void>(std::fputs("no such program is running\n", stderr));
        return 1;
    }
    std::uintptr_t bytes = 0;
    const std::vector<void*> taken = TakeFreeRanges(process, std::uintptr_t{ 1 } << 32U, bytes);
    const std::string taking
        = "taken " + std::to_string(bytes) + " bytes in " + std::to_string(taken.size()) + " blocks\n";
    static_cast<void>(std::fputs(taking.c_str(), stdout));
    static_cast<void>(std::fflush(stdout));

    std::array<char, 256> buffer{};
    DWORD read = 0;
    while (
        ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer.data(), buffer.size(), &read, nullptr) != FALSE && read > 0) { }
    for (void* block : taken) {
        VirtualFreeEx(process, block, 0, MEM_RELEASE);
    }
    CloseHandle(process);
    static_cast<void>(std::puts("given back"));
    return taken.empty() ? 1 : 0;
}
