#pragma once

#include <QRect>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Velmora::Testing {

// One look at an area of the screen, taken right after the X server reported
// drawing there.
struct PresentedFrame {
    // How many times the area had been drawn into since watching began, up
    // to and including what this frame shows.
    int presentations = 0;
    // The tick whose frame the area shows exactly; -1 for an all-white area
    // (what a start shows before its first tick); nothing for anything else.
    std::optional<int> tick;
    // When it was read, in nanoseconds since watching began.
    qint64 readNs = 0;
};

// Reads every frame the X server presents in an area of the screen, on a
// connection of its own: XDamage reports each drawing operation there with
// its rectangles, and those rectangles alone are read at once through shared
// memory (XShm) into a mirror of the area, which is then named by the tick
// whose frame it shows, pixel for pixel, comparing only where the mirror or
// the frames can differ. A frame replaced before it could be read still
// counts as a presentation.
class PresentedFrames {
public:
    explicit PresentedFrames(QRect area);
    PresentedFrames(const PresentedFrames&) = delete;
    PresentedFrames& operator=(const PresentedFrames&) = delete;
    PresentedFrames(PresentedFrames&&) = delete;
    PresentedFrames& operator=(PresentedFrames&&) = delete;
    ~PresentedFrames();

    // False when the display lacks XDamage or XShm.
    [[nodiscard]] bool IsValid() const;

    // From now on, once a frame read is named, reads the next ones only
    // where the ticks that may come next differ from it, and a band of
    // `bandRows` rows of the area (all of it that was drawn), a band further
    // down at each look: where the rest changes, a band finds it within a
    // turn through the area, and that frame is not named. For a watcher that
    // would otherwise hold the server up with its reads. With 0 (the
    // default) all that was drawn is read.
    void ReadWhereTicksMove(int bandRows);

    // Starts counting presentations from now.
    void Begin();
    // Watches for this long, reading the area after each presentation, and
    // names each frame read assuming a run at `step` from phase 0, looking
    // for the first one's tick around `likelyFirstTick`.
    std::vector<PresentedFrame> Watch(int milliseconds, double step, int likelyFirstTick = 0);
    // Counts the presentations for this long without reading any (so the
    // server does no work for the watcher); returns their number.
    int Count(int milliseconds);
    // When the server drew each presentation counted since Begin, by its own
    // clock (X timestamps: milliseconds, cut to 32 bits).
    [[nodiscard]] const std::vector<std::uint32_t>& PresentationTimesMs() const;

private:
    struct Connection;
    std::unique_ptr<Connection> x_;
};

// What a sequence of presented frames says about the ticks they show.
struct FrameSteps {
    int presentations = 0; // presentations seen in all
    int read = 0; // frames read
    int named = 0; // frames read that show an exact frame (or the start's white)
    int adjacentPairs = 0; // pairs of named frames read with no presentation between them
    int oneTickApart = 0; // of those, the pairs exactly one tick apart
    // Pairs of named frames whose tick difference is not their number of
    // presentations apart: some presentation showed no step or more than one.
    int inconsistentPairs = 0;
    std::vector<double> intervalsMs; // between adjacent named frames read
};

FrameSteps Summarize(const std::vector<PresentedFrame>& frames);

} // namespace Velmora::Testing
