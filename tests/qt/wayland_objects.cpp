/*
 * Keeps an account of the Wayland client objects the process makes and destroys. It stands in for
 * several libwayland-client functions and passes each call on to the library's own. A request that
 * makes an object enters it with its interface and the queue it inherits from the proxy it was
 * sent on; a destroy-flagged request or wl_proxy_destroy removes it through NoteDestroy. Event
 * queues are tracked as they are made and destroyed, and objects left on a queue when it is
 * destroyed are counted, as are surface commits and frame callbacks. All of it is guarded by one
 * mutex that the WaylandObjects readers also take.
 */
#include "wayland_objects.h"

#include <wayland-client-core.h>
#include <wayland-client-protocol.h>

#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace {

// What the account holds for one proxy, keyed by the proxy's address.
struct Object {
    std::string interface;
    // Null for the connection's default queue.
    wl_event_queue* queue = nullptr;
    // A wrapper stands for another object and is no object of its own.
    bool wrapper = false;
    // Set for wl_surface.frame results; NoteDestroy uses it to tell which thread dropped a
    // callback.
    bool frameCallback = false;
};

struct Account {
    std::mutex mutex;
    std::unordered_map<const void*, Object> objects;
    std::unordered_set<const wl_event_queue*> queues;
    // Added to at each queue's destruction and never reset.
    int leftOnDestroyedQueues = 0;
    std::int64_t commits = 0;
    int frameCallbacksDroppedByTheMainThread = 0;
    // Steady-clock time of the last frame callback destroyed off the main thread; zero until one
    // is.
    std::int64_t lastFrameAnswerNs = 0;
};

Account& TheAccount()
{
    static Account account;
    return account;
}

// The queue an object's events go to, as far as the account knows: objects
// it never saw made (the connection itself) use the default queue.
wl_event_queue* QueueOf(Account& account, const void* proxy)
{
    const auto found = account.objects.find(proxy);
    return found == account.objects.end() ? nullptr : found->second.queue;
}

// RTLD_NEXT skips this program's own definitions, so the name reaches the library function being
// stood in for.
template <typename Function> Function Library(const char* name)
{
    // NOLINTNEXTLINE(*-reinterpret-cast): dlsym gives functions as void*
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// wl_surface's request numbers (wayland.xml).
constexpr std::uint32_t SurfaceFrame = 3;
// Example: a commit request on a wl_surface adds one to commits, and a frame request on it marks
// the resulting callback.
constexpr std::uint32_t SurfaceCommit = 6;

} // namespace

extern "C" {

wl_proxy* wl_proxy_marshal_array_flags(wl_proxy* proxy, std::uint32_t opcode, const wl_interface* interface,
    std::uint32_t version, std::uint32_t flags, wl_argument* args)
{
    using Marshal = wl_proxy* (*)(wl_proxy*, std::uint32_t, const wl_interface*, std::uint32_t, std::uint32_t,
        wl_argument*);
    static const auto marshal = Library<Marshal>("wl_proxy_marshal_array_flags");
    const bool onSurface = std::strcmp(wl_proxy_get_class(proxy), wl_surface_interface.name) == 0;
    // A destroy-flagged request frees the proxy inside the library call, so it leaves the account
    // first.
    if ((flags & WL_MARSHAL_FLAG_DESTROY) != 0U) {
        WaylandObjects::NoteDestroy(proxy);
    }
    Account& account = TheAccount();
    wl_event_queue* queue = nullptr;
    {
        const std::scoped_lock lock(account.mutex);
        // The queue is read before the call, since the proxy may be freed by it.
        queue = QueueOf(account, proxy);
        if (onSurface && opcode == SurfaceCommit) {
            ++account.commits;
        }
    }
    wl_proxy* made = marshal(proxy, opcode, interface, version, flags, args);
    // Only requests that make an object return one. The new proxy is entered with its sender's
    // queue: a frame request on a surface on queue Q enters a wl_callback on Q with frameCallback
    // set.
    if (made != nullptr && interface != nullptr) {
        const std::scoped_lock lock(account.mutex);
        account.objects[made] = Object{ interface->name, queue, false, onSurface && opcode == SurfaceFrame };
    }
    return made;
}

void* wl_proxy_create_wrapper(void* proxy)
{
    static const auto create = Library<void* (*)(void*)>("wl_proxy_create_wrapper");
    void* wrapper = create(proxy);
    if (wrapper != nullptr) {
        Account& account = TheAccount();
        const std::scoped_lock lock(account.mutex);
        // A wrapper inherits its proxy's queue but is flagged, so Alive and the count of objects
        // left on destroyed queues pass it by.
        account.objects[wrapper] = Object{ {}, QueueOf(account, proxy), true, false };
    }
    return wrapper;
}

void wl_proxy_wrapper_destroy(void* wrapper)
{
    static const auto destroy = Library<void (*)(void*)>("wl_proxy_wrapper_destroy");
    {
        Account& account = TheAccount();
        const std::scoped_lock lock(account.mutex);
        // Dropped before the library frees it, under the lock.
        account.objects.erase(wrapper);
    }
    destroy(wrapper);
}

void wl_proxy_set_queue(wl_proxy* proxy, wl_event_queue* queue)
{
    static const auto set = Library<void (*)(wl_proxy*, wl_event_queue*)>("wl_proxy_set_queue");
    {
        Account& account = TheAccount();
        const std::scoped_lock lock(account.mutex);
        const auto found = account.objects.find(proxy);
        if (found != account.objects.end()) {
            found->second.queue = queue;
        } else {
            // A proxy never seen made, such as the connection, is entered flagged as a wrapper, so
            // its queue is followed without it counting as an object.
            account.objects[proxy] = Object{ wl_proxy_get_class(proxy), queue, true, false };
        }
    }
    set(proxy, queue);
}

wl_event_queue* wl_display_create_queue(wl_display* display)
{
    static const auto create = Library<wl_event_queue* (*)(wl_display*)>("wl_display_create_queue");
    wl_event_queue* queue = create(display);
    if (queue != nullptr) {
        Account& account = TheAccount();
        const std::scoped_lock lock(account.mutex);
        account.queues.insert(queue);
    }
    return queue;
}

void wl_event_queue_destroy(wl_event_queue* queue)
{
    static const auto destroy = Library<void (*)(wl_event_queue*)>("wl_event_queue_destroy");
    {
        Account& account = TheAccount();
        const std::scoped_lock lock(account.mutex);
        account.queues.erase(queue);
        // Example: two callbacks and one wrapper still on the queue add 2.
        for (const auto& [proxy, object] : account.objects) {
            if (object.queue == queue && !object.wrapper) {
                ++account.leftOnDestroyedQueues;
            }
        }
    }
    destroy(queue);
}

} // extern "C"

namespace WaylandObjects {

// True only when default lookup reaches this program's definitions of both names.
bool InPlace()
{
    // NOLINTNEXTLINE(*-reinterpret-cast): dlsym gives functions as void*
    return dlsym(RTLD_DEFAULT, "wl_proxy_marshal_array_flags") == reinterpret_cast<void*>(&wl_proxy_marshal_array_flags)
        // NOLINTNEXTLINE(*-reinterpret-cast): as above
        && dlsym(RTLD_DEFAULT, "wl_event_queue_destroy") == reinterpret_cast<void*>(&wl_event_queue_destroy);
}

// Counts entries whose interface name matches, leaving out wrappers and the entries made by
// wl_proxy_set_queue.
int Alive(const std::string& interface)
{
    Account& account = TheAccount();
    const std::scoped_lock lock(account.mutex);
    int alive = 0;
    for (const auto& [proxy, object] : account.objects) {
        alive += !object.wrapper && object.interface == interface ? 1 : 0;
    }
    return alive;
}

int QueuesAlive()
{
    Account& account = TheAccount();
    const std::scoped_lock lock(account.mutex);
    return static_cast<int>(account.queues.size());
}

int LeftOnDestroyedQueues()
{
    Account& account = TheAccount();
    const std::scoped_lock lock(account.mutex);
    return account.leftOnDestroyedQueues;
}

std::int64_t Commits()
{
    Account& account = TheAccount();
    const std::scoped_lock lock(account.mutex);
    return account.commits;
}

std::int64_t LastFrameAnswerNs()
{
    Account& account = TheAccount();
    const std::scoped_lock lock(account.mutex);
    return account.lastFrameAnswerNs;
}

int FrameCallbacksDroppedByTheMainThread()
{
    Account& account = TheAccount();
    const std::scoped_lock lock(account.mutex);
    return account.frameCallbacksDroppedByTheMainThread;
}

// Proxies the account never entered are ignored. A frame callback dropped on the main thread is
// counted; dropped on another thread, its time is kept as the last answer.
void NoteDestroy(void* proxy)
{
    Account& account = TheAccount();
    const std::scoped_lock lock(account.mutex);
    const auto found = account.objects.find(proxy);
    if (found == account.objects.end()) {
        return;
    }
    if (found->second.frameCallback) {
        if (gettid() == getpid()) {
            ++account.frameCallbacksDroppedByTheMainThread;
        } else {
            account.lastFrameAnswerNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                std::chrono::steady_clock::now().time_since_epoch())
                                            .count();
        }
    }
    account.objects.erase(found);
}

} // namespace WaylandObjects
