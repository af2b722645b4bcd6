#include "window/qt/paintthreads.h"

#include "window/qt/pagedmemory.h"

#include <QSemaphore>
#include <QThreadPool>

#include <memory>

namespace Velmora {

namespace {

// Far longer than starting a thread takes, even on a busy machine.
constexpr int StartWaitMs = 2000;

} // namespace

void PaintThreads::StartWhereRoom()
{
    if (started_ || !PagedMemory::CanBeHad(StackBytesToCome())) {
        return;
    }
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setExpiryTimeout(-1);
    const int count = pool->maxThreadCount();
    // Each task holds its thread until every one has started, so the pool
    // starts a thread for each (an idle one serves first). The semaphores
    // outlive this call for a task that runs after the wait has ended.
    const auto running = std::make_shared<QSemaphore>();
    const auto release = std::make_shared<QSemaphore>();
    for (int i = 0; i < count; ++i) {
        pool->start([running, release] {
            running->release();
            release->tryAcquire(1, StartWaitMs);
        });
    }
    started_ = running->tryAcquire(count, StartWaitMs);
    release->release(count);
}

std::size_t PaintThreads::StackBytesToCome() const
{
    if (started_) {
        return 0;
    }
    return static_cast<std::size_t>(QThreadPool::globalInstance()->maxThreadCount()) * PagedMemory::ThreadStackBytes();
}

} // namespace Velmora
