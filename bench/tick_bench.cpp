// In-process timings: composing a frame, painting one against memset, one
// tick of the real Qt host, a tick with its presentation at full HD and at
// 3840 x 2160, and the floor a tick is held against: the C library filling
// the pixels the tick must paint, the one pass over them that a tick must
// make. A tick after the first paints the pixels the canvas image lacks;
// the first tick after a start paints the whole frame, and is measured
// apart against the whole frame's floor.
// `make bench` runs it on an X server (Xvfb), where a presentation sends the
// frame to the server; elsewhere it runs on Qt's offscreen platform.

#include "motion/animation.h"
#include "tests/support/process_status.h"
#include "tests/support/statistics.h"
#include "window/design/layout.h"
#include "window/design/pixelpainter.h"
#include "window/design/pixelregion.h"
#include "window/qt/canvas.h"
#include "window/qt/frametimer.h"
#include "window/qt/qtanimationhost.h"
#include "window/qt/stepnote.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using Velmora::Testing::Median;

constexpr int FrameWidth = 1920;
constexpr int FrameHeight = 1080;

// Fill one frame-sized buffer with memset.
class Floor {
public:
    explicit Floor(std::size_t pixels = static_cast<std::size_t>(FrameWidth) * FrameHeight)
        : pixels_(pixels)
    {
    }

    void Run()
    {
        std::memset(pixels_.data(), 0xFF, pixels_.size() * sizeof(std::uint32_t));
        benchmark::ClobberMemory();
    }

    // The median of many runs back to back, in seconds.
    double Seconds()
    {
        std::vector<double> runs;
        for (int i = 0; i < 301; ++i) {
            const auto start = std::chrono::steady_clock::now();
            Run();
            runs.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        return Median(runs);
    }

private:
    std::vector<std::uint32_t> pixels_;
};

double FloorSeconds(std::size_t pixels = static_cast<std::size_t>(FrameWidth) * FrameHeight)
{
    static std::map<std::size_t, double> seconds;
    if (!seconds.contains(pixels)) {
        seconds[pixels] = Floor(pixels).Seconds();
    }
    return seconds[pixels];
}

// The mean time of one iteration since `start`, over the full-HD floor's.
double VsFloor(std::chrono::steady_clock::time_point start, const benchmark::State& state)
{
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return seconds / static_cast<double>(state.iterations()) / FloorSeconds();
}

// The floor of a region: the C library filling its rectangles in a
// frame-sized buffer, row by row.
class RegionFloor {
public:
    explicit RegionFloor(QSize frame)
        : width_(frame.width())
        , pixels_(static_cast<std::size_t>(frame.width()) * static_cast<std::size_t>(frame.height()))
    {
    }

    void Fill(const Velmora::PixelRegion& region)
    {
        for (const Velmora::PixelRect& rect : region.Rects()) {
            const auto bytes = static_cast<std::size_t>(rect.width) * sizeof(std::uint32_t);
            for (int y = rect.y; y < rect.y + rect.height; ++y) {
                const auto at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_)) + static_cast<std::size_t>(rect.x);
                std::memset(&pixels_[at], 0xFF, bytes);
            }
        }
        benchmark::ClobberMemory();
    }

private:
    int width_;
    std::vector<std::uint32_t> pixels_;
};

double ThreadCpuMs()
{
    std::timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The real host on real widgets, with a canvas of exactly the frame size
// below the controls.
class SizedHost final : public Velmora::QtAnimationHost {
public:
    SizedHost(Velmora::HostWidgets widgets, QSize frame)
        : QtAnimationHost(widgets)
        , frame_(frame)
    {
    }
    void Maximize() override { }
    int ClientWidth() override { return frame_.width(); }
    int ClientHeight() override { return frame_.height() + CanvasTop(); }

    // Processor time of a tick's steps on the pixels, summed over the ticks,
    // in milliseconds: painting the canvas image (the off-screen frame is
    // painted where it is copied) and presenting it.
    struct Stages {
        double paint = 0.0;
        double present = 0.0;
    };
    // The canvas image is white whole: the next tick paints the whole frame
    // onto it.
    void ClearCanvasImage() override
    {
        QtAnimationHost::ClearCanvasImage();
        for (Velmora::HeldFrame& holds : canvasHolds_) {
            holds.Forget();
        }
    }
    bool PaintOffscreenFrame(const Velmora::Frame& shapes, int width, int height) override
    {
        next_ = 1 - next_;
        paintRegion_ = canvasHolds_.at(next_).Update(shapes, width, height);
        const double start = ThreadCpuMs();
        const bool painted = QtAnimationHost::PaintOffscreenFrame(shapes, width, height);
        stages_.paint += ThreadCpuMs() - start;
        return painted;
    }
    void CopyOffscreenToCanvas() override
    {
        const double start = ThreadCpuMs();
        QtAnimationHost::CopyOffscreenToCanvas();
        stages_.paint += ThreadCpuMs() - start;
    }
    void RequestCanvasRepaint() override
    {
        const double start = ThreadCpuMs();
        QtAnimationHost::RequestCanvasRepaint();
        stages_.present += ThreadCpuMs() - start;
    }
    [[nodiscard]] const Stages& StageTimes() const { return stages_; }
    // The pixels that differ between the last tick's frame and the one the
    // canvas image held (the whole frame for a start's first tick).
    [[nodiscard]] const Velmora::PixelRegion& PaintRegion() const { return paintRegion_; }

private:
    QSize frame_;
    Stages stages_;
    // On X11 the canvas has two images, used in turn: each is brought from
    // the frame of the tick before the last to the new one.
    std::array<Velmora::HeldFrame, 2> canvasHolds_;
    std::size_t next_ = 0;
    Velmora::PixelRegion paintRegion_;
};

struct Window {
    QWidget window;
    QPushButton* closeButton = new QPushButton(&window);
    Velmora::Canvas* canvas = new Velmora::Canvas(&window);
    QLineEdit* stepBox = new QLineEdit(QStringLiteral("0.01"), &window);
    Velmora::StepNote* labelNote = new Velmora::StepNote(window, *closeButton, Velmora::LabelNoteGap);
    Velmora::FrameTimer* timer = new Velmora::FrameTimer(*canvas);
    SizedHost host;
    Velmora::AnimationCycle cycle{ host };

    explicit Window(QSize frame = QSize(FrameWidth, FrameHeight))
        : host(Velmora::HostWidgets{ window, *closeButton, *canvas, *stepBox, *labelNote, *timer }, frame)
    {
        window.resize(frame.width(), frame.height() + 40);
        window.show();
        QCoreApplication::processEvents();
        cycle.Start();
        timer->Stop(); // the benchmark drives the ticks
        QCoreApplication::processEvents();
    }
};

void BM_ComposeFrame(benchmark::State& state)
{
    double phase = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Velmora::ComposeFrame(FrameWidth, FrameHeight, phase));
        phase = Velmora::AdvancePhase(phase, 0.01);
    }
}
BENCHMARK(BM_ComposeFrame);

void BM_Floor(benchmark::State& state)
{
    Floor floor;
    for (auto _ : state) {
        floor.Run();
    }
}
BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond);

// The painter alone: a frame's shapes painted into a frame-sized buffer,
// per megapixel, against memset filling the same buffer. The two share a
// buffer that stays in memory between runs, so neither pays for new pages.
void BM_PaintShapes(benchmark::State& state)
{
    const auto width = static_cast<int>(state.range(0));
    const auto height = static_cast<int>(state.range(1));
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const Velmora::PixelBuffer buffer{ pixels.data(), width, height, width };
    constexpr Velmora::PixelColours Colours = Velmora::XrgbColours();
    const double megapixels = static_cast<double>(pixels.size()) / 1e6;

    double phase = 0.0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        Velmora::PaintShapes(Velmora::ComposeFrame(width, height, phase), buffer, Colours);
        benchmark::ClobberMemory();
        phase = Velmora::AdvancePhase(phase, 0.01);
    }
    const double paintMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count()
        / static_cast<double>(state.iterations());

    constexpr int MemsetRuns = 101;
    std::vector<double> memsetMs;
    for (int i = 0; i < MemsetRuns; ++i) {
        const auto memsetStart = std::chrono::steady_clock::now();
        std::memset(pixels.data(), 0xFF, pixels.size() * sizeof(std::uint32_t));
        benchmark::ClobberMemory();
        memsetMs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - memsetStart).count());
    }
    std::nth_element(memsetMs.begin(), memsetMs.begin() + (MemsetRuns / 2), memsetMs.end());

    state.counters["ms_per_megapixel"] = paintMs / megapixels;
    state.counters["memset_ms_per_megapixel"] = memsetMs[MemsetRuns / 2] / megapixels;
    state.counters["vs_memset"] = paintMs / memsetMs[MemsetRuns / 2];
}
BENCHMARK(BM_PaintShapes)->Args({ 1920, 1080 })->Args({ 3840, 2160 })->Unit(benchmark::kMillisecond);

// The painter alone on what a tick after the first paints: the pixels that
// differ between the frame before last and the new one (the canvas's two
// images are used in turn), against memset filling the same rectangles row
// by row, each measured in turn on a buffer that stays in memory.
void BM_PaintRegion(benchmark::State& state)
{
    const auto width = static_cast<int>(state.range(0));
    const auto height = static_cast<int>(state.range(1));
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const Velmora::PixelBuffer buffer{ pixels.data(), width, height, width };
    constexpr Velmora::PixelColours Colours = Velmora::XrgbColours();
    RegionFloor floor(QSize(width, height));

    double phase = 0.0;
    std::vector<double> paintMs;
    std::vector<double> floorMs;
    double share = 0.0;
    for (auto _ : state) {
        const Velmora::Frame before = Velmora::ComposeFrame(width, height, phase);
        phase = Velmora::AdvancePhase(Velmora::AdvancePhase(phase, 0.01), 0.01);
        const Velmora::Frame frame = Velmora::ComposeFrame(width, height, phase);
        const Velmora::PixelRegion region = Velmora::ChangedRegion(before, frame, width, height);
        const auto paintStart = std::chrono::steady_clock::now();
        Velmora::PaintShapes(frame, buffer, Colours, region);
        benchmark::ClobberMemory();
        const auto floorStart = std::chrono::steady_clock::now();
        floor.Fill(region);
        const auto end = std::chrono::steady_clock::now();
        paintMs.push_back(std::chrono::duration<double, std::milli>(floorStart - paintStart).count());
        floorMs.push_back(std::chrono::duration<double, std::milli>(end - floorStart).count());
        share += static_cast<double>(region.Area()) / static_cast<double>(pixels.size());
    }
    state.counters["paint_ms"] = Median(paintMs);
    state.counters["floor_ms"] = Median(floorMs);
    state.counters["vs_floor"] = Median(paintMs) / Median(floorMs);
    state.counters["paint_share"] = share / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PaintRegion)->Args({ 1920, 1080 })->Args({ 3840, 2160 })->Unit(benchmark::kMillisecond);

// One tick: compose, paint the canvas image, request a repaint. vs_floor is the tick's time over the floor's.
void BM_Tick(benchmark::State& state)
{
    Window window;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        window.cycle.Tick();
        window.timer->Stop();
    }
    state.counters["vs_floor"] = VsFloor(start, state);
}
BENCHMARK(BM_Tick)->Unit(benchmark::kMillisecond);

// One tick a frame of a 144 Hz display.
constexpr std::chrono::nanoseconds FramePeriod144Hz(1'000'000'000 / 144);

// A tick with its presentation, at the given frame size, ticking at the pace
// of a 144 Hz display (a 60 Hz display's refresh holds it back further). The
// time is what the tick takes on the user-interface thread: composing,
// painting the canvas image (after the screen has taken the previous frame
// from it) and handing the frame to the window
// system. on_screen_ms runs on until the window system holds the frame (on
// X11, until the server has copied it to the window). cpu_ms is the median
// processor time the tick's thread spent on a tick: on a busy machine the
// wall time also holds the moments the thread waited for a processor, often
// while the X server copied the previous request's frame.
//
// floor_ms is the median processor time of the floor of the tick's region
// (filling the pixels that differ from the frame the canvas image held; on
// average `paint_share` of the frame), run once after each tick's frame is
// on screen, before the next tick: the two take turns on the same thread, so they meet
// the same load and find the caches as the other work (the X server's copy,
// the other one's buffers) left them. Measured apart, minutes earlier or
// later, the floor varies by half on this machine. cpu_vs_floor is cpu_ms
// over floor_ms.
//
// With `first`, every tick is a start's first, after a start (not timed):
// it paints the whole frame onto the cleared canvas image.
void TickAndPresent(benchmark::State& state, bool first)
{
    const QSize frame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    Window window(frame);
    RegionFloor floor(frame);
    auto nextFrame = std::chrono::steady_clock::now();
    double onScreen = 0.0;
    double paintShare = 0.0;
    std::vector<double> tickCpu;
    std::vector<double> floorCpu;
    const double framePixels = static_cast<double>(frame.width()) * frame.height();
    for (auto _ : state) {
        if (first) {
            state.PauseTiming();
            window.cycle.Start();
            window.timer->Stop();
            static_cast<void>(window.canvas->WaitForWritableImage());
            QCoreApplication::processEvents();
            state.ResumeTiming();
        }
        nextFrame += FramePeriod144Hz;
        std::this_thread::sleep_until(nextFrame);
        const double cpuStart = ThreadCpuMs();
        const auto start = std::chrono::steady_clock::now();
        window.cycle.Tick();
        window.timer->Stop();
        const auto ticked = std::chrono::steady_clock::now();
        tickCpu.push_back(ThreadCpuMs() - cpuStart);
        static_cast<void>(window.canvas->WaitForWritableImage()); // waits until the screen is done with a frame
        const auto shown = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(ticked - start).count());
        onScreen += std::chrono::duration<double, std::milli>(shown - start).count();
        paintShare += static_cast<double>(window.host.PaintRegion().Area()) / framePixels;
        const double floorStart = ThreadCpuMs();
        floor.Fill(window.host.PaintRegion());
        floorCpu.push_back(ThreadCpuMs() - floorStart);
        nextFrame = std::max(nextFrame, std::chrono::steady_clock::now());
    }
    const auto ticks = static_cast<double>(state.iterations());
    state.counters["on_screen_ms"] = onScreen / ticks;
    state.counters["paint_share"] = paintShare / ticks;
    state.counters["paint_cpu_ms"] = window.host.StageTimes().paint / ticks;
    state.counters["present_cpu_ms"] = window.host.StageTimes().present / ticks;
    state.counters["cpu_ms"] = Median(tickCpu);
    state.counters["floor_ms"] = Median(floorCpu);
    state.counters["cpu_vs_floor"] = Median(tickCpu) / Median(floorCpu);
}

void BM_TickAndPresent(benchmark::State& state) { TickAndPresent(state, false); }
BENCHMARK(BM_TickAndPresent)
    ->Args({ 1920, 1080 })
    ->Args({ 3840, 2160 })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_FirstTickAndPresent(benchmark::State& state) { TickAndPresent(state, true); }
BENCHMARK(BM_FirstTickAndPresent)
    ->Args({ 1920, 1080 })
    ->Args({ 3840, 2160 })
    ->UseManualTime()
    ->Iterations(60)
    ->Unit(benchmark::kMillisecond);

// Memory over 100 000 ticks at full HD: resident memory after a warm-up and
// at the end, and the peak.
void BM_TickMemory(benchmark::State& state)
{
    Window window;
    for (int i = 0; i < 200; ++i) {
        window.cycle.Tick();
        QCoreApplication::processEvents();
    }
    const long warm = Velmora::Testing::StatusKiB(0, "VmRSS");
    for (auto _ : state) {
        window.cycle.Tick();
        window.timer->Stop();
        QCoreApplication::processEvents();
    }
    state.counters["rss_warm_MiB"] = static_cast<double>(warm) / 1024.0;
    state.counters["rss_end_MiB"] = static_cast<double>(Velmora::Testing::StatusKiB(0, "VmRSS")) / 1024.0;
    state.counters["rss_growth_KiB"] = static_cast<double>(Velmora::Testing::StatusKiB(0, "VmRSS") - warm);
    state.counters["peak_rss_MiB"] = static_cast<double>(Velmora::Testing::StatusKiB(0, "VmHWM")) / 1024.0;
}
BENCHMARK(BM_TickMemory)->Iterations(100'000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int qtArgc = 1;
    QApplication application(qtArgc, argv);

    benchmark::AddCustomContext("platform", QGuiApplication::platformName().toStdString());
    benchmark::AddCustomContext("floor_ms", std::to_string(FloorSeconds() * 1e3));
    benchmark::AddCustomContext("floor_3840x2160_ms", std::to_string(FloorSeconds(3840UL * 2160UL) * 1e3));

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
