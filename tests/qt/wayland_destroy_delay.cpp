/*
 * Stands in for libwayland-client's wl_proxy_destroy. When a living WaylandDestroyDelay has set a
 * delay, a call off the main thread sleeps that long first. Each call is then noted with
 * WaylandObjects, so the object account drops the proxy, and is passed on to the library's
 * function, found with RTLD_NEXT.
 */
#include "wayland_destroy_delay.h"

#include "wayland_objects.h"

#include <wayland-client-core.h>

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace {

std::atomic<long long>& DelayMs()
{
    static std::atomic<long long> delay{ 0 };
    return delay;
}

using Destroy = void (*)(wl_proxy*);

Destroy LibraryDestroy()
{
    // NOLINTNEXTLINE(*-reinterpret-cast): dlsym gives functions as void*
    static const auto destroy = reinterpret_cast<Destroy>(dlsym(RTLD_NEXT, "wl_proxy_destroy"));
    return destroy;
}

} // namespace

extern "C" void wl_proxy_destroy(wl_proxy* proxy)
{
    const long long delay = DelayMs().load();
    // Only the main thread has a thread id equal to the process id.
    if (delay > 0 && gettid() != getpid()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    }
    // Noted before the library frees the proxy, while its address still names only this object.
    WaylandObjects::NoteDestroy(proxy);
    LibraryDestroy()(proxy);
}

WaylandDestroyDelay::WaylandDestroyDelay(std::chrono::milliseconds delay) { DelayMs() = delay.count(); }

WaylandDestroyDelay::~WaylandDestroyDelay() { DelayMs() = 0; }

// True only when lookup by name in the default scope reaches this definition.
bool WaylandDestroyDelay::InPlace()
{
    // NOLINTNEXTLINE(*-reinterpret-cast): dlsym gives functions as void*
    return dlsym(RTLD_DEFAULT, "wl_proxy_destroy") == reinterpret_cast<void*>(&wl_proxy_destroy);
}
