#include "tests/support/presented_frames.h"

#include "motion/animation.h"
#include "window/qt/framepainter.h"

#include <QElapsedTimer>
#include <QImage>

#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>

#include <algorithm>

namespace Velmora::Testing {

namespace {

// Names the frames of one run: the tick whose frame an image shows.
class TickNamer {
public:
    TickNamer(QSize size, double step)
        : expected_(size, QImage::Format_RGB32)
        , white_(size, QImage::Format_RGB32)
        , step_(step)
    {
        white_.fill(Qt::white);
    }

    // What a start shows before its first tick.
    [[nodiscard]] bool IsWhite(const QImage& shown) const { return shown == white_; }

    [[nodiscard]] bool Shows(const QImage& shown, int tick)
    {
        if (tick < 0) {
            return false;
        }
        while (static_cast<int>(phases_.size()) <= tick) {
            phases_.push_back(AdvancePhase(phases_.back(), step_));
        }
        PaintFrame(
            expected_, ComposeFrame(expected_.width(), expected_.height(), phases_[static_cast<std::size_t>(tick)]));
        return shown == expected_; // RGB32 compares without the alpha byte
    }

    // The likely tick first, then the ticks around it, up to `reach` away.
    [[nodiscard]] std::optional<int> Name(const QImage& shown, int likely, int reach)
    {
        for (int distance = 0; distance <= reach; ++distance) {
            for (const int tick : { likely - distance, likely + distance }) {
                if (Shows(shown, tick)) {
                    return tick;
                }
                if (distance == 0) {
                    break;
                }
            }
        }
        return std::nullopt;
    }

private:
    QImage expected_;
    QImage white_;
    double step_;
    std::vector<double> phases_{ 0.0 };
};

} // namespace

struct PresentedFrames::Connection {
    QRect area;
    Display* display = nullptr;
    int damageEvent = 0;
    Damage damage = 0;
    XShmSegmentInfo segment{};
    XImage* image = nullptr;
    int presentations = 0;
    std::vector<std::uint32_t> presentationTimesMs;
    QElapsedTimer clock;

    // Counts the drawing operations that touched the area among the events
    // already queued, or (reading) also those waiting on the connection.
    // Only those the server reported before it handled request `before` are
    // counted; the others are returned.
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
            const QRect drawn(notify.area.x, notify.area.y, notify.area.width, notify.area.height);
            // One operation reports its rectangles in a row, the last one
            // without `more`.
            if (notify.more != False || !drawn.intersects(area)) {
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
};

PresentedFrames::PresentedFrames(QRect area)
    : x_(std::make_unique<Connection>())
{
    x_->area = area;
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
    x_->image = XShmCreateImage(x_->display, DefaultVisual(x_->display, screen),
        static_cast<unsigned>(DefaultDepth(x_->display, screen)), ZPixmap, nullptr, &x_->segment,
        static_cast<unsigned>(area.width()), static_cast<unsigned>(area.height()));
    if (x_->image == nullptr || x_->image->bits_per_pixel != 32) {
        return;
    }
    x_->segment.shmid = shmget(IPC_PRIVATE,
        static_cast<std::size_t>(x_->image->bytes_per_line) * static_cast<std::size_t>(area.height()),
        IPC_CREAT | 0600);
    if (x_->segment.shmid < 0) {
        return;
    }
    x_->segment.shmaddr = static_cast<char*>(shmat(x_->segment.shmid, nullptr, 0));
    x_->image->data = x_->segment.shmaddr;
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
    if (x_->image != nullptr) {
        x_->image->data = nullptr;
        XDestroyImage(x_->image);
    }
    XCloseDisplay(x_->display);
}

bool PresentedFrames::IsValid() const { return x_->damage != 0; }

const std::vector<std::uint32_t>& PresentedFrames::PresentationTimesMs() const { return x_->presentationTimesMs; }

void PresentedFrames::Begin()
{
    XSync(x_->display, False);
    x_->CountPresentations(true);
    x_->presentations = 0;
    x_->presentationTimesMs.clear();
    x_->clock.start();
}

std::vector<PresentedFrame> PresentedFrames::Watch(int milliseconds, double step, int likelyFirstTick)
{
    std::vector<PresentedFrame> frames;
    TickNamer namer(x_->area.size(), step);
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
        const unsigned long request = NextRequest(x_->display);
        XShmGetImage(x_->display, DefaultRootWindow(x_->display), x_->image, x_->area.x(), x_->area.y(), AllPlanes);
        // What was drawn before the server took the image was reported
        // before its reply, so is queued by now; what was drawn after may be
        // queued too.
        const int later = x_->CountPresentations(false, request);
        PresentedFrame frame;
        frame.presentations = x_->presentations;
        frame.readNs = x_->clock.nsecsElapsed();
        const QImage shown(static_cast<const uchar*>(static_cast<const void*>(x_->image->data)), x_->area.width(),
            x_->area.height(), x_->image->bytes_per_line, QImage::Format_RGB32);
        if (namer.IsWhite(shown)) {
            frame.tick = -1;
        } else {
            // A watch's first frame has only a guess to go by: a start's ticks
            // run on while the watcher waits, fewer under the sanitizers.
            const int likely
                = lastTick ? *lastTick + (frame.presentations - lastTickPresentations) : likelyFirstTick;
            frame.tick = namer.Name(shown, likely, lastTick ? 60 : 600);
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
