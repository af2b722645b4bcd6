/*
 * Drives a separately started program on an X display for tests, through the xdotool, wmctrl and
 * xwininfo tools and direct Xlib screen reads. ProgramSession lays out a MyForm in this process to
 * learn where the controls sit in logical pixels. It scales those places by the factor given to
 * SetScale and clicks or types there. Start must find the program's window by its title before the
 * geometry and input methods are used, since they all pass that window id to the tools. Free
 * functions parse counts the program prints and match captured frames against those the painters
 * produce for each tick.
 */
#include "tests/support/program_session.h"

#include "motion/animation.h"
#include "tests/design/referencepainter.h"
#include "window/design/pixelpainter.h"
#include "window/qt/framepainter.h"
#include "window/qt/myform.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Velmora::Testing {

// Keeps only the last line of exactly six space-separated words laid out as heading, number,
// "missed", number, "discarded", number. With heading "frames", the line "frames 10 missed 2
// discarded 1" gives 10, 2 and 1 in that order. Returns nothing when no line matches.
std::optional<ReportedCounts> LastReportedCounts(const QString& output, const QString& heading)
{
    std::optional<ReportedCounts> last;
    for (const QString& line : output.split('\n', Qt::SkipEmptyParts)) {
        const QStringList words = line.split(' ');
        if (words.size() == 6 && words[0] == heading && words[2] == "missed" && words[4] == "discarded") {
            last = ReportedCounts{ words[1].toLongLong(), words[3].toLongLong(), words[5].toLongLong() };
        }
    }
    return last;
}

QString ProgramSession::ReadOutput()
{
    // A zero timeout only takes in output that is already available, so this call does not wait
    // for the program. Anything printed later is picked up by a later call.
    process_.waitForReadyRead(0);
    return QString::fromLocal8Bit(process_.readAllStandardOutput());
}

QString RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A tool still running after ten seconds is killed and gives empty output, so callers see a
    // hung tool the same way as one that printed nothing.
    if (!process.waitForFinished(10'000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

std::optional<int> FrameTick(const QImage& shown, double step, int first, int last)
{
    // phases[i] is the phase after i advances from 0. The vector is built up to index last, so
    // every tick in range can be looked up; a last below 0 leaves only phase 0.
    std::vector<double> phases{ 0.0 };
    while (static_cast<int>(phases.size()) <= last) {
        phases.push_back(AdvancePhase(phases.back(), step));
    }
    const QImage screen = shown.convertToFormat(QImage::Format_RGB32);
    QImage expected(screen.size(), QImage::Format_RGB32);
    // Ticks are tried in order from first, clamped to 0, and the first exact match wins. When two
    // ticks paint the same frame, the lower tick is returned.
    for (int tick = std::max(first, 0); tick <= last; ++tick) {
        PaintFrame(expected, ComposeFrame(screen.width(), screen.height(), phases[static_cast<std::size_t>(tick)]));
        if (screen == expected) { // RGB32 compares without the alpha byte
            return tick;
        }
    }
    return std::nullopt;
}

QString DifferenceFromRule(const QImage& shown, double step, int tick)
{
    // Advances the phase tick times from 0 by the same rule as FrameTick, so both functions name
    // the same frame for a given tick.
    double phase = 0.0;
    for (int i = 0; i < tick; ++i) {
        phase = AdvancePhase(phase, step);
    }
    const QImage screen = shown.convertToFormat(QImage::Format_RGB32);
    QImage expected(screen.size(), QImage::Format_RGB32);
    expected.fill(Qt::black);
    constexpr PixelColours Colours = XrgbColours();
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): RGB32 pixels are aligned 32-bit words
    auto* const pixels = reinterpret_cast<std::uint32_t*>(expected.bits());
    // The reference painter draws straight into the black image's 32-bit words. The row stride is
    // bytesPerLine / 4 pixels because each pixel takes 4 bytes.
    Reference::PaintShapes(ComposeFrame(screen.width(), screen.height(), phase),
        { pixels, expected.width(), expected.height(), expected.bytesPerLine() / 4 }, Colours);

    int wrong = 0;
    int foreign = 0;
    QPoint firstWrong;
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            // Forcing the alpha byte on lets a screen pixel compare equal to the opaque colour
            // list and to the expected image, whatever the capture left in that byte.
            const QRgb pixel = screen.pixel(x, y) | 0xFF000000U;
            if (std::find(Colours.begin(), Colours.end(), pixel) == Colours.end()) {
                ++foreign;
            }
            if (pixel != expected.pixel(x, y)) {
                // Only the first differing pixel's position is kept for the message, while wrong
                // counts every one.
                firstWrong = wrong == 0 ? QPoint(x, y) : firstWrong;
                ++wrong;
            }
        }
    }
    if (wrong == 0) {
        return {};
    }
    return QStringLiteral("%1 pixels differ from the rule's frame of tick %2, the first at (%3, %4); %5 are of none of "
                          "the frame's colours")
        .arg(wrong)
        .arg(tick)
        .arg(firstWrong.x())
        .arg(firstWrong.y())
        .arg(foreign);
}

ProgramSession::ProgramSession(QString binary, QStringList arguments)
    : binary_(std::move(binary))
    , arguments_(std::move(arguments))
{
    // The same window laid out in this process, on the same display and
    // fonts, tells where the controls are.
    const MyForm probe;
    // These centres are in the laid-out form's logical pixels; Device scales them by the SetScale
    // factor when clicking.
    go_ = probe.findChild<QPushButton*>("buttonGO")->geometry().center();
    close_ = probe.findChild<QPushButton*>("buttonClose")->geometry().center();
    stepBox_ = probe.findChild<QLineEdit*>("textBox1")->geometry().center();
    closeLogicalBottom_ = probe.findChild<QPushButton*>("buttonClose")->geometry().bottom();
    idleCanvas_ = probe.findChild<QWidget*>("pictureBox1")->geometry();
}

void ProgramSession::SetScale(const QString& variable, double factor)
{
    environment_.insert(variable, QString::number(factor));
    scale_ = factor;
}

QPoint ProgramSession::Device(QPoint logical) const { return (QPointF(logical) * scale_).toPoint(); }

ProgramSession::~ProgramSession() { Kill(); }

bool ProgramSession::Start()
{
    process_.setProgram(binary_);
    process_.setArguments(arguments_);
    process_.setProcessEnvironment(environment_);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start();
    if (!process_.waitForStarted()) {
        return false;
    }
    const QDeadlineTimer deadline(60'000);
    // Polls xdotool every 100 ms for a visible window titled exactly MyForm, stopping after 60
    // seconds or as soon as the program exits. The first id listed is taken.
    while (window_.isEmpty() && !deadline.hasExpired() && process_.state() == QProcess::Running) {
        window_
            = RunTool("xdotool", { "search", "--onlyvisible", "--name", "^MyForm$" }).split('\n').value(0).trimmed();
        QTest::qWait(100);
    }
    QTest::qWait(300); // let it map and settle
    if (window_.isEmpty()) {
        return false;
    }
    // The controls keep their places when the window grows, so the button's
    // bottom seen now is where the canvas must meet it. Below the button
    // lies the window's bare background (the canvas starts further left).
    openedSize_ = ClientGeometry().size();
    // The sample row lies 12 logical pixels below the button's bottom, scaled to device pixels, so
    // that it falls on the bare background. At scale 2 with a bottom of 40, that is row (40 + 12)
    // * 2 = 104.
    closeBottom_ = MeasureCloseButtonBottom(static_cast<int>((closeLogicalBottom_ + 12) * scale_));
    return true;
}

int ProgramSession::CloseButtonColumn() const { return Device(close_).x(); }

int ProgramSession::MeasureCloseButtonBottom(int below) const
{
    const QRect client = ClientGeometry();
    const QImage screen = CaptureScreen();
    const int x = client.left() + CloseButtonColumn();
    if (!screen.rect().contains(x, client.top() + below)) {
        return -1; // off a small screen
    }
    const QRgb background = screen.pixel(x, client.top() + below);
    // Walks up the column from just above the sampled row. The first row whose colour differs from
    // that background is taken as the button's bottom edge, counted from the client area's top.
    // Returns -1 when no row differs.
    for (int y = below - 1; y >= 0; --y) {
        if (screen.pixel(x, client.top() + y) != background) {
            return y;
        }
    }
    return -1;
}

void ProgramSession::Kill()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        // kill sends SIGKILL, and waitForFinished with no argument waits up to QProcess's default
        // of 30 seconds for the process to end.
        process_.waitForFinished();
    }
    window_.clear();
}

bool ProgramSession::WaitForExit(int milliseconds) { return process_.waitForFinished(milliseconds); }

void ProgramSession::TypeStep(const QString& text)
{
    Click(stepBox_);
    // Selecting all and then erasing empties the box, so the typed text replaces the old step
    // instead of joining it.
    Keys({ "ctrl+a", "BackSpace" });
    RunTool("xdotool", { "type", "--window", window_, text });
}

void ProgramSession::AppendToStep(const QString& digit)
{
    Click(stepBox_);
    // End moves the caret past the existing text, so the digit is added to the step rather than
    // replacing it.
    Keys({ "End", digit });
}

void ProgramSession::CloseFromWindowManager()
{
    RunTool("xdotool", { "windowactivate", "--sync", window_ });
    // Real key events, which the window manager sees; no modifier is left down.
    RunTool("xdotool", { "key", "alt+F4" });
    RunTool("xdotool", { "keyup", "Alt_L", "Alt_R" });
}

void ProgramSession::Keys(const QStringList& keys)
{
    RunTool("xdotool", QStringList{ "key", "--window", window_ } + keys);
}

void ProgramSession::TypeAtFocus(const QString& text) { RunTool("xdotool", { "type", text }); }

void ProgramSession::KeysAtFocus(const QStringList& keys) { RunTool("xdotool", QStringList{ "key" } + keys); }

void ProgramSession::RestoreOpenedSize()
{
    // A window manager restores the size itself; without one, the window
    // takes the size it is given.
    RunTool("wmctrl", { "-i", "-r", window_, "-b", "remove,maximized_vert,maximized_horz" });
    RunTool("xdotool",
        { "windowsize", window_, QString::number(openedSize_.width()), QString::number(openedSize_.height()) });
}

void ProgramSession::MinimizeWindow(const QString& window)
{
    RunTool("xdotool", { "windowminimize", "--sync", window });
}

void ProgramSession::RestoreWindow(const QString& window)
{
    RunTool("xdotool", { "windowactivate", "--sync", window });
}

QRect ProgramSession::ClientGeometry() const
{
    const QString info = RunTool("xwininfo", { "-id", window_ });
    const auto field = [&info](const char* name) {
        // Matches xwininfo lines such as "Width: 640". The pattern allows a minus sign because an
        // absolute corner can lie off screen. A field that is not found gives 0.
        const QRegularExpression pattern(QString("%1:\\s+(-?\\d+)").arg(name));
        return pattern.match(info).captured(1).toInt();
    };
    return { field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height") };
}

QRect ProgramSession::CanvasGeometry() const
{
    const QRect client = ClientGeometry();
    // The canvas takes the client area's full width and every row below the measured button
    // bottom. A client at y 100, 480 rows high, with closeBottom_ of 40 gives a canvas from y 141
    // that is 439 rows high.
    return { client.left(), client.top() + closeBottom_ + 1, client.width(), client.height() - closeBottom_ - 1 };
}

QRect ProgramSession::IdleCanvasGeometry() const
{
    // The size is found by scaling both corners and subtracting, so the canvas edges land where
    // the scaled corners fall. QRect's bottomRight is inclusive, so adding (1, 1) gives the point
    // just past the rectangle.
    const QPoint size = Device(idleCanvas_.bottomRight() + QPoint(1, 1)) - Device(idleCanvas_.topLeft());
    return { ClientGeometry().topLeft() + Device(idleCanvas_.topLeft()), QSize(size.x(), size.y()) };
}

QImage ProgramSession::CaptureScreen(const QRect& area)
{
    // Straight from the X display the environment names, so that a test
    // that is itself no client of it (it may stop or lose it) sees it too.
    Display* const display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return {};
    }
    const auto close = qScopeGuard([display] { XCloseDisplay(display); });
    const int screen = DefaultScreen(display);
    // A null area stands for the whole root window.
    const QRect taken = area.isNull() ? QRect(0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)) : area;
    XImage* const image = XGetImage(display, RootWindow(display, screen), taken.x(), taken.y(),
        static_cast<unsigned>(taken.width()), static_cast<unsigned>(taken.height()), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return {};
    }
    const auto destroy = qScopeGuard([image] { XDestroyImage(image); });
    // The raw bytes are used only when each pixel is a little-endian 32-bit word with red, green
    // and blue where Format_RGB32 expects them.
    if (image->bits_per_pixel != 32 || image->red_mask != 0xFF0000 || image->green_mask != 0xFF00
        || image->blue_mask != 0xFF || image->byte_order != LSBFirst) {
        // Another pixel layout: Qt converts it, when the test runs on this display.
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, taken.x(), taken.y(), taken.width(), taken.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    // copy detaches the image from image->data, which the destroy guard frees when this function
    // returns.
    return QImage(static_cast<const uchar*>(static_cast<const void*>(image->data)), image->width, image->height, image->bytes_per_line,
        QImage::Format_RGB32)
        .copy();
}

QImage ProgramSession::CaptureCanvas() const { return CaptureScreen().copy(CanvasGeometry()); }

void ProgramSession::Click(QPoint logical)
{
    // xdotool places the pointer relative to the window, so only the scale, not the window's place
    // on screen, is needed to turn the logical point into coordinates.
    const QPoint inWindow = Device(logical);
    RunTool("xdotool",
        { "mousemove", "--window", window_, QString::number(inWindow.x()), QString::number(inWindow.y()), "click",
            "1" });
}

} // namespace Velmora::Testing
