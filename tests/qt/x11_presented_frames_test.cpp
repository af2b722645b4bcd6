// The reader of presented frames against frames drawn by hand on a real X
// server, each drawing one operation over chosen rectangles as a region
// present does: a frame brought up to date on exactly the pixels that
// changed is named by its tick, and a frame left with dots where they stood
// before (their old boxes missed) is named by none, nor is the next one
// drawn on top of it, until the whole area is drawn again. The server
// reports a clipped copy as the box around its rectangles, so the missed
// boxes lie outside the one drawn.

#include "motion/animation.h"
#include "tests/support/presented_frames.h"
#include "window/design/pixelpainter.h"
#include "window/design/pixelregion.h"

#include <QTest>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <optional>
#include <thread>
#include <vector>

using Velmora::Testing::PresentedFrame;

namespace {

constexpr double Step = 0.05; // far enough that each dot's old and new boxes lie apart
constexpr int Width = 640;
constexpr int Height = 360;

// What a presentation draws: the frame of `tick` (-1 for white) over some
// rectangles of the area, and the tick the reader must name.
struct Drawing {
    const char* what;
    int tick;
    enum class Over { Whole, Changed, OneNewBox } over;
    std::optional<int> named;
};

Velmora::Frame FrameOf(int tick)
{
    double phase = 0.0;
    for (int i = 0; i < tick; ++i) {
        phase = Velmora::AdvancePhase(phase, Step);
    }
    return Velmora::ComposeFrame(Width, Height, phase);
}

std::vector<XRectangle> Rectangles(const Drawing& drawing, int previousTick)
{
    std::vector<XRectangle> rects;
    const auto add = [&](const Velmora::PixelRect& rect) {
        if (!rect.Empty()) {
            rects.push_back({ static_cast<short>(rect.x), static_cast<short>(rect.y),
                static_cast<unsigned short>(rect.width), static_cast<unsigned short>(rect.height) });
        }
    };
    const Velmora::Frame frame = FrameOf(drawing.tick);
    const Velmora::Frame previous = FrameOf(previousTick);
    switch (drawing.over) {
    case Drawing::Over::Whole:
        add({ 0, 0, Width, Height });
        break;
    case Drawing::Over::Changed: {
        const Velmora::PixelRegion changed = Velmora::ChangedRegion(previous, frame, Width, Height);
        for (const Velmora::PixelRect& rect : changed.Rects()) {
            add(rect);
        }
        break;
    }
    case Drawing::Over::OneNewBox:
        for (std::size_t shape = frame.size(); shape-- > 0;) {
            if (frame.at(shape) != previous.at(shape)) {
                add(Velmora::ShapeBox(frame.at(shape), Width, Height));
                break;
            }
        }
        break;
    }
    return rects;
}

// Draws each frame into a pixmap, then onto a window at the screen's corner
// in one clipped copy, a presentation every 100 ms.
void Draw(const std::vector<Drawing>& drawings)
{
    Display* display = XOpenDisplay(nullptr);
    const int screen = DefaultScreen(display);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixmap = None;
    const Window window = XCreateWindow(display, RootWindow(display, screen), 0, 0, Width, Height, 0, 24,
        InputOutput, DefaultVisual(display, screen), CWOverrideRedirect | CWBackPixmap, &attributes);
    XMapWindow(display, window);
    const Pixmap pixmap = XCreatePixmap(display, window, Width, Height, 24);
    GC gc = XCreateGC(display, window, 0, nullptr);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(Width) * Height);
    XImage* image = XCreateImage(display, DefaultVisual(display, screen), 24, ZPixmap, 0,
        static_cast<char*>(static_cast<void*>(pixels.data())), Width, Height, 32, Width * 4);
    int previousTick = -1;
    for (const Drawing& drawing : drawings) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::fill(pixels.begin(), pixels.end(), 0xFFFFFFFFU);
        if (drawing.tick >= 0) {
            Velmora::PaintShapes(
                FrameOf(drawing.tick), { pixels.data(), Width, Height, Width }, Velmora::XrgbColours());
        }
        XSetClipMask(display, gc, None);
        XPutImage(display, pixmap, gc, image, 0, 0, 0, 0, Width, Height);
        std::vector<XRectangle> rects = Rectangles(drawing, std::max(previousTick, 0));
        XSetClipRectangles(display, gc, 0, 0, rects.data(), static_cast<int>(rects.size()), Unsorted);
        XCopyArea(display, pixmap, window, gc, 0, 0, Width, Height, 0, 0);
        XSync(display, False);
        previousTick = drawing.tick;
    }
    // Closing the window draws the screen under it: only after the last
    // drawing was read.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    image->data = nullptr;
    XDestroyImage(image);
    XFreeGC(display, gc);
    XFreePixmap(display, pixmap);
    XCloseDisplay(display);
}

} // namespace

class X11PresentedFramesTest : public QObject {
    Q_OBJECT

private slots:
    void namesExactFramesAndNoOther()
    {
        using Over = Drawing::Over;
        const std::vector<Drawing> drawings{
            { "white", -1, Over::Whole, -1 },
            { "tick 0 whole", 0, Over::Whole, 0 },
            { "tick 1 on the changed region", 1, Over::Changed, 1 },
            { "tick 2 on the changed region", 2, Over::Changed, 2 },
            { "tick 3 on one dot's new box alone", 3, Over::OneNewBox, std::nullopt },
            { "tick 4 on the changed region over the dot left behind", 4, Over::Changed, std::nullopt },
            { "tick 5 whole", 5, Over::Whole, 5 },
            { "tick 6 on the changed region", 6, Over::Changed, 6 },
            { "tick 6 again, whole", 6, Over::Whole, 6 },
            { "white again on the last frame's boxes", -1, Over::Changed, std::nullopt },
            { "white whole", -1, Over::Whole, -1 },
            { "tick 9 whole", 9, Over::Whole, 9 },
            { "tick 7 on the changed region, going back", 7, Over::Changed, 7 },
        };
        Velmora::Testing::PresentedFrames frames(QRect(0, 0, Width, Height));
        QVERIFY2(frames.IsValid(), "the X server offers no XDamage or XShm");
        frames.Begin();
        std::thread drawer(Draw, drawings);
        const std::vector<PresentedFrame> seen = frames.Watch(100 * static_cast<int>(drawings.size()) + 1500, Step);
        drawer.join();

        // The window is mapped with no background: nothing but the
        // drawings shows in it.
        int checked = 0;
        for (const PresentedFrame& frame : seen) {
            qInfo("presentation %d: %s", frame.presentations,
                frame.tick ? qPrintable(QString::number(*frame.tick)) : "none");
            const auto index = static_cast<std::size_t>(frame.presentations - 1);
            if (index >= drawings.size()) {
                continue;
            }
            const Drawing& drawing = drawings.at(index);
            QVERIFY2(frame.tick == drawing.named,
                qPrintable(QString("%1: named %2").arg(drawing.what, frame.tick ? QString::number(*frame.tick) : "none")));
            ++checked;
        }
        QCOMPARE(checked, static_cast<int>(drawings.size()));
    }
};

QTEST_GUILESS_MAIN(X11PresentedFramesTest)
#include "x11_presented_frames_test.moc"
