#pragma once

#include <xcb/shm.h>

#include <cstddef>
#include <memory>
#include <optional>

namespace Velmora {

class X11Connection;

// A block of System V shared memory of this program's, attached here with
// every page in place (PagedMemory::MapPages). Made on any thread: it takes
// the system, not the X server.
class SharedMemory {
public:
    // Nothing when the system has not this much to share.
    static std::optional<SharedMemory> Take(std::size_t bytes);

    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;
    SharedMemory(SharedMemory&& other) noexcept;
    SharedMemory& operator=(SharedMemory&& other) = delete;
    ~SharedMemory();

    [[nodiscard]] int Id() const { return id_; }
    [[nodiscard]] unsigned char* Data() const { return data_; }
    [[nodiscard]] std::size_t Size() const { return size_; }
    // Once the server has attached the memory too, it goes with the last
    // detach, even if the program ends abruptly.
    void RemoveWithLastDetach();

private:
    SharedMemory(int id, unsigned char* data, std::size_t size)
        : id_(id)
        , data_(data)
        , size_(size)
    {
    }

    int id_ = -1;
    unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
};

// Shared memory the X server has attached on one connection: pixmaps made
// on it hold their pixels there, and the pages the server has touched stay
// in its reach while the segment lives, whatever pixmaps come and go.
class SharedSegment {
public:
    // Nothing when the server does not attach it.
    static std::unique_ptr<SharedSegment> Attach(const X11Connection& x11, SharedMemory memory);

    SharedSegment(const SharedSegment&) = delete;
    SharedSegment& operator=(const SharedSegment&) = delete;
    SharedSegment(SharedSegment&&) = delete;
    SharedSegment& operator=(SharedSegment&&) = delete;
    // Waits until the server has let go of the memory.
    ~SharedSegment();

    [[nodiscard]] xcb_shm_seg_t Id() const { return id_; }
    [[nodiscard]] unsigned char* Data() const { return memory_.Data(); }
    [[nodiscard]] std::size_t Size() const { return memory_.Size(); }

private:
    SharedSegment(const X11Connection& x11, SharedMemory memory, xcb_shm_seg_t id)
        : x11_(x11)
        , memory_(std::move(memory))
        , id_(id)
    {
    }

    const X11Connection& x11_;
    SharedMemory memory_;
    xcb_shm_seg_t id_ = 0;
};

} // namespace Velmora
