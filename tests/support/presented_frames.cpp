#include "tests/support/presented_frames.h"

#include "motion/animation.h"
#include "window/design/pixelpainter.h"

#include <QElapsedTimer>
#include <QRegion>

#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <utility>

namespace Velmora::Testing {

namespace {

constexpr PixelColours Colours = XrgbColours();
constexpr std::uint32_t Opaque = 0xFF000000U;

// The watched area as last read off the server, one 0xFFRRGGBB word a pixel,
// rows back to back.
struct Mirror {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    [[nodiscard]] const std::uint32_t* Row(int y) const
    {
        return pixels.data() + (static_cast<std::ptrdiff_t>(y) * width); // NOLINT(*-pointer-arithmetic)
    }
    [[nodiscard]] std::uint32_t* Row(int y)
    {
        return pixels.data() + (static_cast<std::ptrdiff_t>(y) * width); // NOLINT(*-pointer-arithmetic)
    }
};

// Pixels of one row, columns [left, right), whose value a read changed.
struct ChangedRun {
    int y;
    int left;
    int right;
};

// The server's words carry no alpha: the frame's colours are opaque.
constexpr std::uint32_t RgbBits = 0x00FFFFFFU;

// The first of `count` pixels whose colour differs between the two rows, or
// `count`. Blocks of 64 are told alike by a sum the compiler turns into
// vector instructions.
std::size_t FirstDifference(const std::uint32_t* a, const std::uint32_t* b, std::size_t count)
{
    constexpr std::size_t Block = 64;
    std::size_t i = 0;
    for (; i + Block <= count; i += Block) {
        std::uint32_t differing = 0;
        for (std::size_t j = i; j < i + Block; ++j) {
            differing |= a[j] ^ b[j]; // NOLINT(cppcoreguidelines-pro-bounds-pointer-arithmetic)
        }
        if ((differing & RgbBits) != 0) {
            break;
        }
    }
    for (; i < count; ++i) {
        if (((a[i] ^ b[i]) & RgbBits) != 0) { // NOLINT(cppcoreguidelines-pro-bounds-pointer-arithmetic)
            return i;
        }
    }
    return count;
}

// The shape's rectangle on a width x height area; empty when it lies
// outside. Worked out here rather than taken from the program's own changed
// region, so that a fault there cannot hide a frame it leaves wrong.
QRect Box(const FrameShape& shape, int width, int height)
{
    const std::int64_t left = std::max<std::int64_t>(shape.x, 0);
    const std::int64_t top = std::max<std::int64_t>(shape.y, 0);
    const std::int64_t right = std::min<std::int64_t>(std::int64_t{ shape.x } + std::max(shape.width, 0), width);
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{ shape.y } + std::max(shape.height, 0), height);
    if (left >= right || top >= bottom) {
        return {};
    }
    return { static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
        static_cast<int>(bottom - top) };
}

// Where two frames can differ: the boxes, in either frame, of each shape
// that differs between them.
std::vector<QRect> Differing(const Frame& from, const Frame& to, int width, int height)
{
    std::vector<QRect> boxes;
    for (std::size_t shape = 0; shape < to.size(); ++shape) {
        if (from.at(shape) != to.at(shape)) {
            for (const QRect& box : { Box(from.at(shape), width, height), Box(to.at(shape), width, height) }) {
                if (!box.isEmpty()) {
                    boxes.push_back(box);
                }
            }
        }
    }
    return boxes;
}

// Names what the mirror shows: the tick whose frame it equals everywhere.
//
// The mirror changes only where a read finds pixels that differ from it.
// Once it was found to equal frame H, it equals frame T exactly when every
// pixel changed since lies in the boxes of the shapes that differ between H
// and T (their changed region), and it equals T on those boxes: elsewhere it
// still holds H's pixels, which are T's there. So a frame is named by
// painting and comparing those boxes alone. A frame that is not exactly any tick's (a ghost dot
// left where a region missed it) leaves the mirror's contents unknown, and
// the next frame is compared whole.
class TickNamer {
public:
    TickNamer(const Mirror& mirror, double step)
        : mirror_(mirror)
        , expected_(mirror.pixels.size())
        , step_(step)
    {
    }

    // The tick, or -1 for an all-white area (what a start shows before its
    // first tick), whose frame the mirror shows after the pixels `changed`
    // changed in it; the likely tick first, then the ticks around it, up to
    // `reach` away.
    std::optional<int> Name(std::span<const ChangedRun> changed, int likely, int reach)
    {
        std::optional<int> named;
        if (held_ && *held_ >= 0) {
            const Frame held = FrameOf(*held_);
            named = Nearest(likely, reach, [&](int tick) { return ShowsSince(held, tick, changed); });
            if (!named && WhiteSince(held, changed)) {
                named = -1;
            }
        } else if (held_ ? std::all_of(changed.begin(), changed.end(),
                               [&](const ChangedRun& run) { return WhiteOn(Rect(run)); })
                         : WhiteOn(Whole())) {
            named = -1; // white before, and where it changed; or white whole
        } else {
            named = Nearest(likely, reach, [&](int tick) { return ShowsWhole(tick); });
        }
        held_ = named;
        return named;
    }

    // Where the frames of the `ahead` ticks after the one the mirror shows
    // differ from it, a rectangle for each shape that moves (around its boxes
    // in all of them); nothing when the mirror shows no tick's frame.
    std::optional<std::vector<QRect>> MovingAhead(int ahead)
    {
        if (!held_ || *held_ < 0) {
            return std::nullopt;
        }
        const Frame held = FrameOf(*held_);
        std::vector<QRect> moving(held.size());
        for (int tick = *held_ + 1; tick <= *held_ + ahead; ++tick) {
            const Frame frame = FrameOf(tick);
            for (std::size_t shape = 0; shape < held.size(); ++shape) {
                if (held.at(shape) != frame.at(shape)) {
                    moving[shape] |= Box(held.at(shape), mirror_.width, mirror_.height)
                        | Box(frame.at(shape), mirror_.width, mirror_.height);
                }
            }
        }
        std::erase_if(moving, [](const QRect& rect) { return rect.isEmpty(); });
        return moving;
    }

private:
    [[nodiscard]] QRect Whole() const { return { 0, 0, mirror_.width, mirror_.height }; }

    template <typename Shows> static std::optional<int> Nearest(int likely, int reach, Shows shows)
    {
        for (int distance = 0; distance <= reach; ++distance) {
            for (const int tick : { likely - distance, likely + distance }) {
                if (tick >= 0 && shows(tick)) {
                    return tick;
                }
                if (distance == 0) {
                    break;
                }
            }
        }
        return std::nullopt;
    }

    Frame FrameOf(int tick)
    {
        while (static_cast<int>(phases_.size()) <= tick) {
            phases_.push_back(AdvancePhase(phases_.back(), step_));
        }
        return ComposeFrame(mirror_.width, mirror_.height, phases_[static_cast<std::size_t>(tick)]);
    }

    // The mirror held `held` before the pixels `changed` changed in it.
    bool ShowsSince(const Frame& held, int tick, std::span<const ChangedRun> changed)
    {
        const Frame frame = FrameOf(tick);
        const std::vector<QRect> boxes = Differing(held, frame, mirror_.width, mirror_.height);
        return std::all_of(boxes.begin(), boxes.end(), [&](const QRect& box) { return ShowsOn(frame, ToRect(box)); })
            && Within(changed, boxes, [&](const ChangedRun& run) { return ShowsOn(frame, ToRect(Rect(run))); });
    }

    static QRect Rect(const ChangedRun& run) { return { run.left, run.y, run.right - run.left, 1 }; }

    // Every changed pixel lies in one of the boxes, or in a run that `holds`
    // says is right after all: a read that met a present drawn during it
    // may have seen pixels that a later read of the same look found back as
    // they were.
    template <typename Holds>
    static bool Within(std::span<const ChangedRun> changed, const std::vector<QRect>& boxes, Holds holds)
    {
        std::vector<std::pair<int, int>> covered;
        return std::all_of(changed.begin(), changed.end(), [&](const ChangedRun& run) {
            covered.clear();
            for (const QRect& box : boxes) {
                if (box.top() <= run.y && run.y <= box.bottom() && box.left() < run.right
                    && run.left <= box.right()) {
                    covered.emplace_back(box.left(), box.right() + 1);
                }
            }
            std::sort(covered.begin(), covered.end());
            int reached = run.left;
            for (const auto& [left, right] : covered) {
                if (left > reached) {
                    break;
                }
                reached = std::max(reached, right);
            }
            return reached >= run.right || holds(run);
        });
    }

    // The mirror's contents were not known before this read. The boxes of
    // what moves on either side of the tick go first: most ticks differ
    // there.
    bool ShowsWhole(int tick)
    {
        const Frame frame = FrameOf(tick);
        const std::vector<QRect> moving = Differing(FrameOf(tick + 1), frame, mirror_.width, mirror_.height);
        return std::all_of(moving.begin(), moving.end(), [&](const QRect& rect) { return ShowsOn(frame, ToRect(rect)); })
            && ShowsOn(frame, ToRect(Whole()));
    }

    // The mirror held `held` before the pixels `changed` changed in it: it
    // is white now where `held` had anything but its white background, and
    // nothing changed elsewhere.
    bool WhiteSince(const Frame& held, std::span<const ChangedRun> changed)
    {
        std::vector<QRect> boxes;
        for (std::size_t shape = BackgroundShapes; shape < held.size(); ++shape) {
            const QRect box = Box(held.at(shape), mirror_.width, mirror_.height);
            if (!box.isEmpty()) {
                boxes.push_back(box);
            }
        }
        return std::all_of(boxes.begin(), boxes.end(), [&](const QRect& box) { return WhiteOn(box); })
            && Within(changed, boxes, [&](const ChangedRun& run) { return WhiteOn(Rect(run)); });
    }

    static PixelRect ToRect(const QRect& rect) { return { rect.x(), rect.y(), rect.width(), rect.height() }; }

    bool ShowsOn(const Frame& frame, const PixelRect& rect)
    {
        if (rect.Empty()) {
            return true;
        }
        PaintShapes(frame, PixelBuffer{ expected_.data(), mirror_.width, mirror_.height, mirror_.width }, Colours, rect);
        const auto bytes = static_cast<std::size_t>(rect.width) * sizeof(std::uint32_t);
        for (int y = rect.y; y < rect.y + rect.height; ++y) {
            // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-pointer-arithmetic)
            const std::uint32_t* expected = expected_.data() + (static_cast<std::ptrdiff_t>(y) * mirror_.width);
            // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-pointer-arithmetic)
            if (std::memcmp(mirror_.Row(y) + rect.x, expected + rect.x, bytes) != 0) {
                return false;
            }
        }
        return true;
    }

    [[nodiscard]] bool WhiteOn(const QRect& rect) const
    {
        const std::uint32_t white = Colours.at(static_cast<std::size_t>(Colour::White));
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            const std::uint32_t* row = mirror_.Row(y);
            // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-pointer-arithmetic)
            if (!std::all_of(row + rect.left(), row + rect.right() + 1, [&](std::uint32_t p) { return p == white; })) {
                return false;
            }
        }
        return true;
    }

    const Mirror& mirror_;
    std::vector<std::uint32_t> expected_;
    double step_;
    std::vector<double> phases_{ 0.0 };
    // The tick whose frame the mirror held exactly after the last look, -1
    // for white; nothing when unknown.
    std::optional<int> held_;
};

} // namespace

struct PresentedFrames::Connection {
    QRect area;
    Display* display = nullptr;
    Visual* visual = nullptr;
    unsigned depth = 0;
    int damageEvent = 0;
    Damage damage = 0;
    XShmSegmentInfo segment{};
    int presentations = 0;
    std::vector<std::uint32_t> presentationTimesMs;
    QElapsedTimer clock;
    Mirror mirror;
    // False until the whole area is read into the mirror after Begin.
    bool mirrorKnown = false;
    // What was drawn in the area and not yet read, in the area's
    // coordinates, with the number of this connection's last request the
    // server had handled before drawing it.
    struct Drawn {
        QRect rect;
        unsigned long serial;
    };
    std::vector<Drawn> unread;
    // The drawing operation being reported touched the area.
    bool touching = false;
    // Rows in the band of the area read at each look beyond where the ticks
    // move; 0 to read all that was drawn.
    int bandRows = 0;
    // The first row of the next look's band.
    int bandTop = 0;

    // Takes in the drawing operations that touched the area among the events
    // already queued, or (reading) also those waiting on the connection:
    // their rectangles go to `unread`, and those the server reported before
    // it handled request `before` are counted. The number of the others is
    // returned.
    int CountPresentations(bool reading, unsigned long before = ~0UL)
    {
        const int mode = reading ? QueuedAfterReading : QueuedAlready;
        int later = 0;
        while (XEventsQueued(display, mode) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != damageEvent + XDamageNotify) {
                continue;
            }
            // Xlib's way to read an extension's event.
            // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast)
            const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
            const QRect drawn = QRect(notify.area.x, notify.area.y, notify.area.width, notify.area.height) & area;
            if (!drawn.isEmpty()) {
                touching = true;
                unread.push_back({ drawn.translated(-area.topLeft()), notify.serial });
            }
            // One operation reports its rectangles in a row, the last one
            // without `more`.
            if (notify.more != False || !std::exchange(touching, false)) {
                continue;
            }
            // An event carries the number of this connection's last request
            // the server had handled when it sent it.
            if (notify.serial < before) {
                ++presentations;
            } else {
                ++later;
            }
            presentationTimesMs.push_back(static_cast<std::uint32_t>(notify.timestamp));
        }
        return later;
    }

    // Reads one rectangle of the area into the mirror, adding the runs of
    // pixels it changed to `changed`; returns the number of the request that
    // read it.
    unsigned long ReadIntoMirror(const QRect& rect, std::vector<ChangedRun>& changed)
    {
        XImage* image = XShmCreateImage(display, visual, depth, ZPixmap, segment.shmaddr, &segment,
            static_cast<unsigned>(rect.width()), static_cast<unsigned>(rect.height()));
        const unsigned long request = NextRequest(display);
        XShmGetImage(display, DefaultRootWindow(display), image, area.x() + rect.x(), area.y() + rect.y(), AllPlanes);
        const auto width = static_cast<std::size_t>(rect.width());
        for (int y = 0; y < rect.height(); ++y) {
            const auto* source = static_cast<const std::uint32_t*>(static_cast<const void*>(
                image->data + (static_cast<std::ptrdiff_t>(y) * image->bytes_per_line))); // NOLINT(*-pointer-arithmetic)
            std::uint32_t* target = mirror.Row(rect.y() + y) + rect.x(); // NOLINT(*-pointer-arithmetic)
            // NOLINTBEGIN(cppcoreguidelines-pro-bounds-pointer-arithmetic)
            for (std::size_t x = FirstDifference(source, target, width); x < width;
                 x += FirstDifference(source + x, target + x, width - x)) {
                const std::size_t left = x;
                for (; x < width && ((source[x] ^ target[x]) & RgbBits) != 0; ++x) {
                    target[x] = source[x] | Opaque;
                }
                changed.push_back({ rect.y() + y, rect.x() + static_cast<int>(left), rect.x() + static_cast<int>(x) });
            }
            // NOLINTEND(cppcoreguidelines-pro-bounds-pointer-arithmetic)
        }
        image->data = nullptr;
        XDestroyImage(image);
        return request;
    }

    // Brings the mirror up to date with the screen, reading what was drawn
    // since the last read (all of the area the first time); the runs of
    // pixels that changed go to `changed`.
    // What is drawn while the rectangles are read may land between two reads
    // or outside them: a drawing done before the last read whose pixels were
    // not all read after it is read again, with everything drawn since, until
    // the mirror shows the screen as it was at one moment (after the last
    // read). Returns the number of drawings done after that moment, which
    // the next read takes in.
    // With a `focus`, what was drawn is read only there: the mirror is then
    // taken to hold the screen elsewhere too.
    int ReadChanged(std::vector<ChangedRun>& changed, const std::optional<std::vector<QRect>>& focus = std::nullopt)
    {
        changed.clear();
        bool focused = mirrorKnown && focus.has_value();
        if (!mirrorKnown) {
            unread.assign(1, Drawn{ QRect(QPoint(0, 0), area.size()), 0 });
            mirrorKnown = true;
        }
        int later = 0;
        std::vector<Drawn> pending;
        pending.swap(unread);
        while (!pending.empty()) {
            if (focused) {
                Restrict(pending, *focus);
                if (pending.empty()) {
                    break;
                }
            }
            std::vector<QRect> rects;
            rects.reserve(pending.size());
            for (const Drawn& drawn : pending) {
                rects.push_back(drawn.rect);
            }
            Distinct(rects);
            std::vector<unsigned long> readAt;
            readAt.reserve(rects.size());
            for (const QRect& rect : rects) {
                readAt.push_back(ReadIntoMirror(rect, changed));
            }
            later = CountPresentations(false, readAt.back() + 1);
            std::vector<Drawn> arrived;
            arrived.swap(unread);
            pending.clear();
            for (const Drawn& drawn : arrived) {
                QRegion readAfter;
                for (std::size_t i = 0; i < rects.size(); ++i) {
                    if (readAt[i] > drawn.serial) {
                        readAfter += rects[i];
                    }
                }
                if (drawn.serial > readAt.back()) {
                    unread.push_back(drawn); // drawn after the last read
                } else if (focused || !(QRegion(drawn.rect) - readAfter).isEmpty()) {
                    // Not all read after it was drawn; or, focused, a tick
                    // further than the focus reached the screen meanwhile.
                    pending.push_back(drawn);
                }
            }
            if (!pending.empty()) {
                // The next pass reads all that was drawn.
                focused = false;
                // What was drawn after this pass's reads comes before the next's.
                pending.insert(pending.end(), unread.begin(), unread.end());
                unread.clear();
                presentations += std::exchange(later, 0);
            }
        }
        return later;
    }

    // Keeps what was drawn only where it meets `focus`.
    static void Restrict(std::vector<Drawn>& drawn, const std::vector<QRect>& focus)
    {
        std::vector<Drawn> kept;
        for (const Drawn& each : drawn) {
            for (const QRect& rect : focus) {
                const QRect meeting = rect & each.rect;
                if (!meeting.isEmpty()) {
                    kept.push_back({ meeting, each.serial });
                }
            }
        }
        drawn.swap(kept);
    }

    // The band of rows read at this look beyond where the ticks move; the
    // next look reads the band below it.
    QRect NextBand()
    {
        const QRect band(0, bandTop, area.width(), std::min(bandRows, area.height() - bandTop));
        bandTop += bandRows;
        if (bandTop >= area.height()) {
            bandTop = 0;
        }
        return band;
    }

    // Leaves out rectangles that others hold.
    static void Distinct(std::vector<QRect>& rects)
    {
        std::vector<QRect> kept;
        for (std::size_t i = 0; i < rects.size(); ++i) {
            const auto holds = [&](std::size_t other) {
                return other != i && rects[other].contains(rects[i]) && (rects[other] != rects[i] || other < i);
            };
            bool held = false;
            for (std::size_t other = 0; other < rects.size() && !held; ++other) {
                held = holds(other);
            }
            if (!held) {
                kept.push_back(rects[i]);
            }
        }
        rects.swap(kept);
    }
};

PresentedFrames::PresentedFrames(QRect area)
    : x_(std::make_unique<Connection>())
{
    x_->area = area;
    x_->mirror = Mirror{ area.width(), area.height(),
        std::vector<std::uint32_t>(static_cast<std::size_t>(area.width()) * static_cast<std::size_t>(area.height())) };
    x_->display = XOpenDisplay(nullptr);
    if (x_->display == nullptr) {
        return;
    }
    int damageError = 0;
    if (XDamageQueryExtension(x_->display, &x_->damageEvent, &damageError) == False
        || XShmQueryExtension(x_->display) == False) {
        return;
    }
    const int screen = DefaultScreen(x_->display);
    x_->visual = DefaultVisual(x_->display, screen);
    x_->depth = static_cast<unsigned>(DefaultDepth(x_->display, screen));
    XImage* image = XShmCreateImage(x_->display, x_->visual, x_->depth, ZPixmap, nullptr, &x_->segment,
        static_cast<unsigned>(area.width()), static_cast<unsigned>(area.height()));
    if (image == nullptr) {
        return;
    }
    const bool words = image->bits_per_pixel == 32;
    const auto bytes = static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(area.height());
    XDestroyImage(image);
    if (!words) {
        return;
    }
    x_->segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (x_->segment.shmid < 0) {
        return;
    }
    x_->segment.shmaddr = static_cast<char*>(shmat(x_->segment.shmid, nullptr, 0));
    x_->segment.readOnly = False;
    XShmAttach(x_->display, &x_->segment);
    XSync(x_->display, False);
    // Gone once both sides have detached, even if this process dies.
    shmctl(x_->segment.shmid, IPC_RMID, nullptr);
    x_->damage = XDamageCreate(x_->display, DefaultRootWindow(x_->display), XDamageReportRawRectangles);
    XSync(x_->display, False);
}

PresentedFrames::~PresentedFrames()
{
    if (x_->display == nullptr) {
        return;
    }
    if (x_->damage != 0) {
        XDamageDestroy(x_->display, x_->damage);
    }
    if (x_->segment.shmaddr != nullptr) {
        XShmDetach(x_->display, &x_->segment);
        XSync(x_->display, False);
        shmdt(x_->segment.shmaddr);
    }
    XCloseDisplay(x_->display);
}

bool PresentedFrames::IsValid() const { return x_->damage != 0; }

void PresentedFrames::ReadWhereTicksMove(int bandRows) { x_->bandRows = std::max(bandRows, 0); }

const std::vector<std::uint32_t>& PresentedFrames::PresentationTimesMs() const { return x_->presentationTimesMs; }

void PresentedFrames::Begin()
{
    XSync(x_->display, False);
    x_->CountPresentations(true);
    x_->presentations = 0;
    x_->presentationTimesMs.clear();
    x_->unread.clear();
    x_->mirrorKnown = false;
    x_->clock.start();
}

namespace {

// How many presentations may follow the last frame named for the next look
// to read only where the ticks move.
constexpr int MostTicksAhead = 2;

} // namespace

std::vector<PresentedFrame> PresentedFrames::Watch(int milliseconds, double step, int likelyFirstTick)
{
    std::vector<PresentedFrame> frames;
    TickNamer namer(x_->mirror, step);
    std::vector<ChangedRun> changed;
    int lastRead = x_->presentations;
    std::optional<int> lastTick;
    int lastTickPresentations = 0;
    const qint64 end = x_->clock.nsecsElapsed() + static_cast<qint64>(milliseconds) * 1'000'000;
    while (x_->clock.nsecsElapsed() < end) {
        x_->CountPresentations(true);
        if (x_->presentations == lastRead) {
            pollfd wait{ ConnectionNumber(x_->display), POLLIN, 0 };
            const auto left = static_cast<int>((end - x_->clock.nsecsElapsed()) / 1'000'000);
            poll(&wait, 1, std::max(left, 1));
            continue;
        }
        std::optional<std::vector<QRect>> focus;
        const int since = x_->presentations - lastTickPresentations;
        if (x_->bandRows > 0 && since <= MostTicksAhead) {
            // The ticks the presentations since the last frame named can
            // have reached. After a longer wait what moved covers more than
            // the reads save.
            focus = namer.MovingAhead(since);
            if (focus) {
                focus->push_back(x_->NextBand());
            }
        }
        const int later = x_->ReadChanged(changed, focus);
        PresentedFrame frame;
        frame.presentations = x_->presentations;
        frame.readNs = x_->clock.nsecsElapsed();
        // A watch's first frame has only a guess to go by: a start's ticks
        // run on while the watcher waits, fewer under the sanitizers.
        const int likely = lastTick ? *lastTick + (frame.presentations - lastTickPresentations) : likelyFirstTick;
        frame.tick = namer.Name(changed, likely, lastTick ? 60 : 600);
        if (!frame.tick && focus) {
            // What was not read may differ from the mirror too: read whole next.
            x_->mirrorKnown = false;
        }
        if (frame.tick) {
            lastTick = frame.tick;
            lastTickPresentations = frame.presentations;
        }
        lastRead = frame.presentations;
        frames.push_back(frame);
        x_->presentations += later;
    }
    return frames;
}
int PresentedFrames::Count(int milliseconds)
{
    x_->CountPresentations(true); // drawn before now
    const int before = x_->presentations;
    const qint64 end = x_->clock.nsecsElapsed() + static_cast<qint64>(milliseconds) * 1'000'000;
    while (x_->clock.nsecsElapsed() < end) {
        x_->CountPresentations(true);
        pollfd wait{ ConnectionNumber(x_->display), POLLIN, 0 };
        poll(&wait, 1, std::max(static_cast<int>((end - x_->clock.nsecsElapsed()) / 1'000'000), 1));
    }
    x_->CountPresentations(true);
    // What was drawn meanwhile is read whole next time.
    x_->unread.clear();
    x_->mirrorKnown = false;
    return x_->presentations - before;
}

FrameSteps Summarize(const std::vector<PresentedFrame>& frames)
{
    FrameSteps steps;
    const PresentedFrame* previous = nullptr;
    for (const PresentedFrame& frame : frames) {
        steps.presentations = frame.presentations;
        ++steps.read;
        if (!frame.tick) {
            previous = nullptr;
            continue;
        }
        ++steps.named;
        if (previous != nullptr) {
            const int apart = frame.presentations - previous->presentations;
            const int ticks = *frame.tick - *previous->tick;
            steps.inconsistentPairs += ticks != apart ? 1 : 0;
            if (apart == 1) {
                ++steps.adjacentPairs;
                steps.oneTickApart += ticks == 1 ? 1 : 0;
                steps.intervalsMs.push_back(static_cast<double>(frame.readNs - previous->readNs) / 1e6);
            }
        }
        previous = &frame;
    }
    return steps;
}

} // namespace Velmora::Testing
