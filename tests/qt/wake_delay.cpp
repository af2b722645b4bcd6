/*
 * Replaces QtCore's QWaitCondition::wakeAll for the whole program. A call off the main thread
 * first sleeps for whatever delay a living WakeDelay has set; then every call goes on to the
 * library's own wakeAll, found with RTLD_NEXT.
 */
#include "wake_delay.h"

#include <QWaitCondition>

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace {

std::atomic<long long>& DelayMs()
{
    // One delay for the process, zero for none; atomic, since it is set on one thread and read on
    // Qt's.
    static std::atomic<long long> delay{ 0 };
    return delay;
}

using WakeAll = void (*)(QWaitCondition*);

// QtCore's own QWaitCondition::wakeAll, by its exported name.
constexpr const char* WakeAllName = "_ZN14QWaitCondition7wakeAllEv";

WakeAll LibraryWakeAll()
{
    // NOLINTNEXTLINE(*-reinterpret-cast): dlsym gives functions as void*
    static const auto wakeAll = reinterpret_cast<WakeAll>(dlsym(RTLD_NEXT, WakeAllName));
    return wakeAll;
}

} // namespace

void QWaitCondition::wakeAll()
{
    const long long delay = DelayMs().load();
    // gettid equals getpid only on the main thread, so the main thread is never slowed.
    if (delay > 0 && gettid() != getpid()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    }
    LibraryWakeAll()(this);
}

WakeDelay::WakeDelay(std::chrono::milliseconds delay) { DelayMs() = delay.count(); }

WakeDelay::~WakeDelay() { DelayMs() = 0; }

// The default lookup finds this program's definition first when it is in place, so the two
// addresses differ.
bool WakeDelay::InPlace()
{
    // NOLINTNEXTLINE(*-reinterpret-cast): dlsym gives functions as void*
    return reinterpret_cast<WakeAll>(dlsym(RTLD_DEFAULT, WakeAllName)) != LibraryWakeAll();
}
