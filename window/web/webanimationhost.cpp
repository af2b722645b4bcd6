#include "window/web/webanimationhost.h"

#include "window/design/colours.h"
#include "window/design/picturenote.h"
#include "window/design/pixelpainter.h"
#include "window/web/pagecalls.h"
#include "window/web/pagecolours.h"
#include "window/web/stepnote.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace Velmora {

namespace {

// velmora_put_pixels reads the rectangles as four ints each.
static_assert(std::is_standard_layout_v<PixelRect> && sizeof(PixelRect) == 4 * sizeof(int));

std::string NumberSeparator(bool group)
{
    const std::unique_ptr<char, decltype(&std::free)> text(velmora_number_separator(group), &std::free);
    return text ? std::string(text.get()) : std::string();
}

} // namespace

WebAnimationHost::WebAnimationHost(StepNote& note)
    : note_(note)
{
}

const NumberConventions& WebAnimationHost::User()
{
    if (!user_) {
        user_ = NumberConventions{ NumberSeparator(false), NumberSeparator(true) };
    }
    return *user_;
}

// The browser's frames are the timer: one tick per frame, whatever the
// interval asks for.
void WebAnimationHost::StopTimer() { velmora_cancel_frame(); }

void WebAnimationHost::StartTimer() { velmora_request_frame(); }

void WebAnimationHost::SetTimerInterval(int /*milliseconds*/) { }

// The page already has the whole viewport, the browser's counterpart of a
// maximized window; full screen would need the user's consent and its own
// exit key.
void WebAnimationHost::Maximize() { }

// The browser lays the page out whenever a size is read.
void WebAnimationHost::ProcessPendingRepaints() { }

int WebAnimationHost::ClientWidth() { return velmora_client_width(); }

int WebAnimationHost::ClientHeight() { return velmora_client_height(); }

// As on the desktop: the canvas starts on the device row right under the
// Close button, wherever scaling has put the button's top.
int WebAnimationHost::CloseButtonHeight() { return velmora_bottom_row(VelmoraCloseButton); }

void WebAnimationHost::SetCanvasLeft(int left)
{
    canvasLeft_ = left;
    PlaceCanvas();
}

void WebAnimationHost::SetCanvasTop(int top)
{
    canvasTop_ = top;
    PlaceCanvas();
}

void WebAnimationHost::SetCanvasWidth(int width)
{
    canvasWidth_ = std::max(width, 0);
    PlaceCanvas();
}

void WebAnimationHost::SetCanvasHeight(int height)
{
    canvasHeight_ = std::max(height, 0);
    PlaceCanvas();
}

// The canvas's bounds as the browser has laid them on the device's pixels,
// so that the image made at that size is shown one pixel on one pixel.
int WebAnimationHost::CanvasTop() { return velmora_canvas_edge(VelmoraTop); }

int WebAnimationHost::CanvasWidth() { return velmora_canvas_edge(VelmoraRight) - velmora_canvas_edge(VelmoraLeft); }

int WebAnimationHost::CanvasHeight() { return velmora_canvas_edge(VelmoraBottom) - velmora_canvas_edge(VelmoraTop); }

void WebAnimationHost::PlaceCanvas() const
{
    velmora_place_canvas(canvasLeft_, canvasTop_, canvasWidth_, canvasHeight_);
}

bool WebAnimationHost::NewCanvasImage(int width, int height)
{
    if (width <= 0 || height <= 0) {
        return false;
    }
    canvasHeld_.Forget();
    if (!velmora_new_canvas_image(width, height)) {
        ReportPictureNotMade(CanvasTooLargeNote);
        return false;
    }
    return true;
}

void WebAnimationHost::ClearCanvasImage()
{
    canvasHeld_.Forget();
    velmora_fill_canvas(PackedRgb(ToRgb(Colour::White)));
}

bool WebAnimationHost::PaintOffscreenFrame(const Frame& shapes, int width, int height)
{
    if (width <= 0 || height <= 0) {
        return false;
    }
    // The module's memory grows to hold a larger frame, as far as the
    // browser lets it; the old frame goes first, so that it does not stand
    // in the new one's way.
    const auto pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    if (pixels != offscreenPixels_) {
        offscreen_.reset();
        offscreenPixels_ = 0;
        offscreenHeld_.Forget();
        packed_.reset();
        packedPixels_ = 0;
        if (pixels <= SIZE_MAX / sizeof(std::uint32_t)) {
            // Not operator new, which without exceptions ends the module
            // where the memory cannot grow, even the non-throwing one.
            const std::size_t bytes = static_cast<std::size_t>(pixels) * sizeof(std::uint32_t);
            // NOLINTNEXTLINE(cppcoreguidelines-no-malloc)
            offscreen_.reset(static_cast<std::uint32_t*>(std::malloc(bytes)));
        }
        if (!offscreen_) {
            ReportPictureNotMade(PictureMemoryNote);
            return false;
        }
        offscreenPixels_ = pixels;
    }
    offscreenWidth_ = width;
    offscreenHeight_ = height;
    // Painted where the canvas needs it, as it is copied.
    painted_ = shapes;
    return true;
}

bool WebAnimationHost::HavePackedRoom(long long pixels)
{
    const auto frame = static_cast<long long>(offscreenPixels_);
    if (pixels > frame / 4) {
        return false;
    }
    const auto wanted = static_cast<std::size_t>(pixels);
    if (wanted > packedPixels_) {
        packed_.reset();
        packedPixels_ = 0;
        // NOLINTNEXTLINE(cppcoreguidelines-no-malloc)
        packed_.reset(static_cast<std::uint32_t*>(std::malloc(wanted * sizeof(std::uint32_t))));
        if (!packed_) {
            return false;
        }
        packedPixels_ = wanted;
    }
    return true;
}

void WebAnimationHost::ReportPictureNotMade(std::string_view why)
{
    // The cycle stops here, with no frame requested: nothing else would
    // tell a still canvas from turning rings that failed.
    note_.Show(std::string(why));
}

void WebAnimationHost::CopyOffscreenToCanvas()
{
    if (!velmora_canvas_kept()) {
        canvasHeld_.Forget();
    }
    const PixelRegion region = canvasHeld_.Update(painted_, offscreenWidth_, offscreenHeight_);
    const std::span<const PixelRect> rects = region.Rects();
    if (HavePackedRoom(region.Area())) {
        PaintShapesPacked(painted_, offscreenWidth_, offscreenHeight_, RgbaBytesColours(), region,
            { packed_.get(), packedPixels_ });
        velmora_put_packed(packed_.get(), rects.data(), static_cast<int>(rects.size()));
        return;
    }
    PaintShapes(painted_, { offscreen_.get(), offscreenWidth_, offscreenHeight_, offscreenWidth_ }, RgbaBytesColours(),
        offscreenHeld_.Update(painted_, offscreenWidth_, offscreenHeight_));
    velmora_put_pixels(
        offscreen_.get(), offscreenWidth_, offscreenHeight_, rects.data(), static_cast<int>(rects.size()));
}

// The browser shows the canvas's new pixels with the frame whose callback
// changed them, and only those need composing again.
void WebAnimationHost::RequestCanvasRepaint() { }

std::string WebAnimationHost::StepText()
{
    const std::unique_ptr<char, decltype(&std::free)> text(velmora_step_text(), &std::free);
    return text ? std::string(text.get()) : std::string();
}

std::optional<double> WebAnimationHost::ParseNumber(const std::string& text)
{
    const StepTextReading reading = ReadStepText(text, User());
    refusalNote_ = reading.step ? std::string() : StepTextNote(reading.problem, User());
    return reading.step;
}

void WebAnimationHost::ReportStepText(bool accepted)
{
    if (accepted) {
        note_.Hide();
    } else {
        note_.Show(refusalNote_);
    }
}

void WebAnimationHost::Release()
{
    velmora_cancel_frame();
    velmora_release_canvas_image();
    canvasHeld_.Forget();
    offscreen_.reset();
    offscreenPixels_ = 0;
    offscreenHeld_.Forget();
    offscreenWidth_ = 0;
    offscreenHeight_ = 0;
    packed_.reset();
    packedPixels_ = 0;
}

} // namespace Velmora
