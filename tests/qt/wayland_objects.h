#pragma once

#include <cstdint>
#include <string>

// The Wayland objects the process holds, counted from the calls that make
// and destroy them: the test program takes libwayland-client's entry points
// for them in its place (it exports its own, which pass each call on), so
// every object Qt or the program makes or destroys is seen, on any thread.
namespace WaylandObjects {

// Whether the libraries' calls come here: not where the program was linked
// without exporting its own entry points.
[[nodiscard]] bool InPlace();

// Objects of an interface ("wp_presentation_feedback") made and not yet
// destroyed.
[[nodiscard]] int Alive(const std::string& interface);

// Event queues made and not yet destroyed.
[[nodiscard]] int QueuesAlive();

// Objects that were still alive on their event queue when the queue was
// destroyed, in all; libwayland then leaves them pointing at freed memory.
[[nodiscard]] int LeftOnDestroyedQueues();

// Surface commits so far: each is a frame the compositor gets.
[[nodiscard]] std::int64_t Commits();

// Frame callbacks (wl_surface.frame) the main thread destroyed before the
// compositor answered them, in all. Qt's event thread destroys each as its
// answer arrives; the main thread destroys one only when its window hides
// while it waits for the answer.
[[nodiscard]] int FrameCallbacksDroppedByTheMainThread();

// When Qt's event thread last took in the compositor's answer to a frame
// callback (CLOCK_MONOTONIC nanoseconds; 0 before the first).
[[nodiscard]] std::int64_t LastFrameAnswerNs();

// Called by the program's own wl_proxy_destroy (wayland_destroy_delay.cpp)
// before it passes the call on.
void NoteDestroy(void* proxy);

} // namespace WaylandObjects
