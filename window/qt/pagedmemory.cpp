#include "window/qt/pagedmemory.h"

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace Velmora {

std::optional<PagedMemory> PagedMemory::Take(std::size_t bytes)
{
    if (bytes == 0) {
        return std::nullopt;
    }
    void* data = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (data == MAP_FAILED) {
        return std::nullopt;
    }
#ifdef MADV_HUGEPAGE
    madvise(data, bytes, MADV_HUGEPAGE);
#endif
    MapPages(data, bytes);
    return PagedMemory(static_cast<unsigned char*>(data), bytes);
}

bool PagedMemory::CanBeHad(std::size_t bytes)
{
    // Address space and commit are granted at the mapping; no page is
    // touched, so none is put in place.
    void* data = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (data == MAP_FAILED) {
        return false;
    }
    munmap(data, bytes);
    return true;
}

std::size_t PagedMemory::ThreadStackBytes()
{
    // The size the C library gives a thread that asks for none, as Qt's
    // threads do; 8 MiB, the usual stack limit, where it cannot tell.
    constexpr std::size_t Usual = std::size_t{ 8 } << 20U;
    pthread_attr_t defaults;
    if (pthread_getattr_default_np(&defaults) != 0) {
        return Usual;
    }
    std::size_t bytes = 0;
    const bool told = pthread_attr_getstacksize(&defaults, &bytes) == 0 && bytes != 0;
    pthread_attr_destroy(&defaults);
    return told ? bytes : Usual;
}

namespace {

// Ranges this large are put in place by several threads at once: the
// system maps pages for each thread in parallel.
constexpr std::size_t SplitBytes = std::size_t{ 32 } << 20U;
constexpr unsigned MostThreads = 4;

std::size_t PageSize() { return static_cast<std::size_t>(sysconf(_SC_PAGESIZE)); }

void MapRange(std::span<unsigned char> range)
{
    const std::size_t page = PageSize();
#ifdef MADV_POPULATE_WRITE
    // Whole pages only: the first and last may be shared with other data.
    void* first = range.data();
    std::size_t space = range.size();
    if (std::align(page, page, first, space) != nullptr) {
        // An older system does without: the pages then come as they are
        // first written.
        madvise(first, space / page * page, MADV_POPULATE_WRITE);
    }
#endif
    // A virtual machine that keeps page tables of its own for the program
    // fills them in only when the program itself first touches a page, which
    // makes that first write slow even after the system has mapped the page.
    // Writing a byte of each page back as it was pays that here, where the
    // threads share it, not in the first frame's paint.
    if (range.empty()) {
        return;
    }
    const auto address = reinterpret_cast<std::uintptr_t>(range.data()); // NOLINT(*-reinterpret-cast)
    std::size_t offset = 0;
    while (offset < range.size()) {
        volatile unsigned char& byte = range[offset];
        byte = byte;
        offset = (offset == 0 ? page - address % page : offset + page);
    }
}

} // namespace

void PagedMemory::MapPages(void* start, std::size_t bytes)
{
    const std::span<unsigned char> range(static_cast<unsigned char*>(start), bytes);
    const unsigned threads = bytes < SplitBytes ? 1 : std::clamp(std::thread::hardware_concurrency(), 1U, MostThreads);
    const std::size_t share = (bytes / threads + PageSize() - 1) / PageSize() * PageSize();
    std::vector<std::thread> helpers;
    for (std::size_t offset = share; offset < bytes; offset += share) {
        const std::span<unsigned char> part = range.subspan(offset, std::min(share, bytes - offset));
        try {
            helpers.emplace_back(MapRange, part);
        } catch (const std::system_error&) {
            MapRange(part); // no thread to be had
        }
    }
    MapRange(range.first(std::min(share, bytes)));
    for (std::thread& helper : helpers) {
        helper.join();
    }
}

PagedMemory::PagedMemory(PagedMemory&& other) noexcept
    : data_(std::exchange(other.data_, nullptr))
    , size_(std::exchange(other.size_, 0))
{
}

PagedMemory& PagedMemory::operator=(PagedMemory&& other) noexcept
{
    if (this != &other) {
        Release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

PagedMemory::~PagedMemory() { Release(); }

void PagedMemory::Release()
{
    if (data_ != nullptr) {
        munmap(data_, size_);
        data_ = nullptr;
        size_ = 0;
    }
}

} // namespace Velmora
