/*
 * Takes private System V shared memory with its pages in place and attaches it to the X server
 * through MIT-SHM. The memory is marked for removal right after the server's attach is checked, so
 * the system frees it once both sides have detached. The segment's destructor detaches it on the
 * server and waits a round trip before the memory detaches here.
 */
#include "window/qt/x11/sharedsegment.h"

#include "window/qt/pagedmemory.h"
#include "window/qt/x11/x11connection.h"
#include "window/qt/x11/xcbreply.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdint>
#include <utility>

namespace Velmora {

std::optional<SharedMemory> SharedMemory::Take(std::size_t bytes)
{
    if (bytes == 0) {
        return std::nullopt;
    }
    // IPC_PRIVATE always makes a new segment, which only this user may read and write (0600).
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0) {
        return std::nullopt;
    }
    void* address = shmat(id, nullptr, 0);
    // shmat fails with the address -1, which only a cast can name.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast,performance-no-int-to-ptr)
    if (address == reinterpret_cast<void*>(-1)) {
        // The segment exists but is not attached, so it is removed at once rather than left in the
        // system.
        shmctl(id, IPC_RMID, nullptr);
        return std::nullopt;
    }
    PagedMemory::MapPages(address, bytes);
    return SharedMemory(id, static_cast<unsigned char*>(address), bytes);
}

SharedMemory::SharedMemory(SharedMemory&& other) noexcept
    : id_(std::exchange(other.id_, -1))
    , data_(std::exchange(other.data_, nullptr))
    , size_(std::exchange(other.size_, 0))
{
}

SharedMemory::~SharedMemory()
{
    RemoveWithLastDetach();
    if (data_ != nullptr) {
        shmdt(data_);
    }
}

void SharedMemory::RemoveWithLastDetach()
{
    // Once only: a removed segment's number may soon name another.
    if (id_ >= 0) {
        shmctl(id_, IPC_RMID, nullptr);
        id_ = -1;
    }
}

std::unique_ptr<SharedSegment> SharedSegment::Attach(const X11Connection& x11, SharedMemory memory)
{
    xcb_connection_t* connection = x11.Get();
    const xcb_shm_seg_t id = xcb_generate_id(connection);
    const XcbOwned<xcb_generic_error_t> error(xcb_request_check(
        connection, xcb_shm_attach_checked(connection, id, static_cast<std::uint32_t>(memory.Id()), 0)));
    // Marked for removal whether or not the attach worked; on failure the memory's destructor
    // detaches it, which frees it.
    memory.RemoveWithLastDetach();
    if (error != nullptr) {
        return nullptr;
    }
    return std::unique_ptr<SharedSegment>(new SharedSegment(x11, std::move(memory), id));
}

SharedSegment::~SharedSegment()
{
    xcb_shm_detach(x11_.Get(), id_);
    // The server may still read the pixels until it has detached.
    x11_.RoundTrip();
}

} // namespace Velmora
