#include "window/qt/pagedmemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <memory>
#include <utility>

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

void PagedMemory::MapPages(void* start, std::size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    // Whole pages only: the first and last may be shared with other data.
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* first = start;
    std::size_t space = bytes;
    if (std::align(page, page, first, space) != nullptr) {
        // An older system does without: the pages then come as they are
        // first written.
        madvise(first, space / page * page, MADV_POPULATE_WRITE);
    }
#else
    static_cast<void>(start);
    static_cast<void>(bytes);
#endif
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
