#pragma once

#include <cstddef>
#include <optional>

namespace Velmora {

// A block of memory taken straight from the system, every page of it in
// place before it is first written (in huge pages where the system gives
// them). A frame-sized block written page by page takes a fault for each
// page, which in a virtual machine is slow enough to delay the first frame
// of a large screen by a long way; mapped at once it costs far less.
class PagedMemory {
public:
    // Nothing when the system has not this much to give.
    static std::optional<PagedMemory> Take(std::size_t bytes);

    PagedMemory(const PagedMemory&) = delete;
    PagedMemory& operator=(const PagedMemory&) = delete;
    PagedMemory(PagedMemory&& other) noexcept;
    PagedMemory& operator=(PagedMemory&& other) noexcept;
    ~PagedMemory();

    [[nodiscard]] unsigned char* Data() const { return data_; }
    [[nodiscard]] std::size_t Size() const { return size_; }

    // Whether the system has this much to give now, without taking it.
    static bool CanBeHad(std::size_t bytes);

    // The address space the stack of each new thread takes.
    static std::size_t ThreadStackBytes();

    // Has the system put every page of this range in place now, where it
    // can; the range need not start on a page. It reads and writes back a
    // byte of each page, so no one else may write the range meanwhile.
    static void MapPages(void* start, std::size_t bytes);

private:
    PagedMemory(unsigned char* data, std::size_t size)
        : data_(data)
        , size_(size)
    {
    }
    void Release();

    unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace Velmora
