#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace Velmora::Testing {

// One refresh of the X server's display: its counter and its time, in
// microseconds of the server's monotonic clock.
struct Refresh {
    std::uint64_t msc = 0;
    std::uint64_t ustUs = 0;
};

// The X server's refresh clock, as the Present extension reports it for a
// small window of this object's own, on a connection and a thread of its
// own: every refresh from Start to Stop.
class RefreshClock {
public:
    RefreshClock();
    RefreshClock(const RefreshClock&) = delete;
    RefreshClock& operator=(const RefreshClock&) = delete;
    RefreshClock(RefreshClock&&) = delete;
    RefreshClock& operator=(RefreshClock&&) = delete;
    ~RefreshClock();

    // False when the display lacks the Present extension.
    [[nodiscard]] bool IsValid() const;
    void Start();
    std::vector<Refresh> Stop();

private:
    struct Recorder;
    std::unique_ptr<Recorder> recorder_;
};

// How many new frames each refresh showed. The refreshes lie on the grid
// the clock's reports give (their typical period, placed where the reports
// least late put it, all but the earliest tenth: a busy server reports late,
// and a report made at once for a target already reached may come anywhere in
// its refresh), and a frame
// counts for the refresh nearest to when the server drew it. Refreshes are
// taken from the one that shows the first frame to the one that shows the
// last.
struct RefreshTally {
    int refreshes = 0;
    int one = 0;
    int none = 0;
    int several = 0;
    // Where the reports and the frames lie against the grid, in microseconds
    // (medians): how late the server reported its refreshes, and how far from
    // its refresh each frame was drawn (negative: before it).
    double reportLateUs = 0.0;
    double frameOffsetUs = 0.0;
    // A count as a share of the refreshes tallied, in per cent.
    [[nodiscard]] double Share(int count) const { return refreshes > 0 ? 100.0 * count / refreshes : 0.0; }
};

// `framesMs` are the times the server stamped on each frame's drawing, in
// milliseconds of the same clock, cut to 32 bits as X timestamps are.
RefreshTally TallyRefreshes(const std::vector<Refresh>& refreshes, const std::vector<std::uint32_t>& framesMs);

} // namespace Velmora::Testing
