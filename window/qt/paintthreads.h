#pragma once

#include <cstddef>

namespace Velmora {

// Qt 6.4.2's raster painter draws a large image (a canvas as large as the
// screen) on the global thread pool, one thread per processor, which it
// starts at the first such paint and ends after 30 s idle. A thread the
// pool cannot start, for want of room for its stack, still counts as one
// of the pool's: a paint waits for good for the part handed to it, and the
// window freezes on its first frame. The pool's threads are therefore
// started ahead, where there is room for them, and kept.
class PaintThreads {
public:
    // Starts the pool's threads and keeps them from ending, where there is
    // room for their stacks; nothing once they run.
    void StartWhereRoom();

    // The address space the threads not yet started would take.
    [[nodiscard]] std::size_t StackBytesToCome() const;

private:
    bool started_ = false;
};

} // namespace Velmora
