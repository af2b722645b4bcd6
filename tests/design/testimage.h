#pragma once

#include "window/design/pixelpainter.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Velmora::Testing {

// What a pixel no paint wrote holds.
inline constexpr std::uint32_t Untouched = 0x12345678U;

// A width x height image with `padding` spare pixels at the end of each row
// that no paint may touch, every pixel Untouched to begin with.
struct TestImage {
    int width;
    int height;
    int padding;
    std::vector<std::uint32_t> pixels;

    TestImage(int w, int h, int pad = 3)
        : width(w)
        , height(h)
        , padding(pad)
        , pixels(static_cast<std::size_t>(w + pad) * static_cast<std::size_t>(h), Untouched)
    {
    }

    [[nodiscard]] PixelBuffer Buffer() { return { pixels.data(), width, height, width + padding }; }

    [[nodiscard]] std::size_t Index(int px, int py) const
    {
        return (static_cast<std::size_t>(py) * static_cast<std::size_t>(width + padding)) + static_cast<std::size_t>(px);
    }

    [[nodiscard]] std::uint32_t At(int px, int py) const { return pixels.at(Index(px, py)); }
};

// Where two images of one size differ, padding included, as "first at (x, y),
// N differ", or an empty string.
inline std::string Difference(const TestImage& actual, const TestImage& expected)
{
    std::size_t differing = 0;
    std::size_t first = 0;
    for (std::size_t i = actual.pixels.size(); i-- > 0;) {
        if (actual.pixels[i] != expected.pixels[i]) {
            ++differing;
            first = i;
        }
    }
    if (differing == 0) {
        return {};
    }
    const std::size_t rowLength = static_cast<std::size_t>(actual.width) + static_cast<std::size_t>(actual.padding);
    return "first at (" + std::to_string(first % rowLength) + ", " + std::to_string(first / rowLength) + "), "
        + std::to_string(differing) + " differ";
}

} // namespace Velmora::Testing
