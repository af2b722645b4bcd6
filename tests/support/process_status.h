#pragma once

#include <QString>
#include <QtGlobal>

#include <sys/resource.h>

namespace Velmora::Testing {

// A field of a process's /proc status in KiB ("VmRSS", "VmHWM"); -1 when it
// cannot be read. A pid of 0 stands for this process.
long StatusKiB(qint64 pid, const char* field);

// How many file descriptors the process has open; -1 when that cannot be
// read. A pid of 0 stands for this process.
qsizetype OpenDescriptors(qint64 pid);

// Processor time all threads of the process have used so far, in
// nanoseconds (from the scheduler's own account, finer than the 10 ms of
// the process's tick counts); -1 when it cannot be read.
qint64 ProcessorTimeNs(qint64 pid);

// A process this process's parent started whose command is `name` (such as
// the Xvfb that xvfb-run starts beside the test it runs); 0 when there is
// none.
qint64 SiblingProcess(const QString& name);

// While one lives (or until Release), this process's address space is
// limited to this many bytes more than it holds at the start.
class AddressSpaceRoom {
public:
    explicit AddressSpaceRoom(rlim_t bytes);
    AddressSpaceRoom(const AddressSpaceRoom&) = delete;
    AddressSpaceRoom& operator=(const AddressSpaceRoom&) = delete;
    AddressSpaceRoom(AddressSpaceRoom&&) = delete;
    AddressSpaceRoom& operator=(AddressSpaceRoom&&) = delete;
    ~AddressSpaceRoom() { Release(); }

    // Whether the limit is in place.
    [[nodiscard]] bool IsSet() const { return set_; }
    void Release();

private:
    rlimit before_{};
    bool set_ = false;
};

// Under AddressSanitizer freed memory is held back, so resident memory does
// not show what the program itself keeps.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool MemoryIsMeasurable = false;
#else
inline constexpr bool MemoryIsMeasurable = true;
#endif

} // namespace Velmora::Testing
