// Any list of shapes painted into a small buffer gives exactly the pixels of
// painting the list in order one pixel at a time, and leaves the padding at
// the end of each row alone. Painted within a clip, it gives those pixels
// inside the clip and leaves every other pixel alone.

#include "fuzz/input.h"
#include "fuzz/require.h"
#include "tests/design/referencepainter.h"
#include "window/design/pixelpainter.h"

#include <cstdint>
#include <vector>

namespace {

constexpr int LargestSide = 48;
constexpr std::size_t MostShapes = 32;
constexpr std::uint32_t Untouched = 0x5A5A5A5AU;

// A coordinate or size: one signed byte when the shape is near the buffer,
// else any 32-bit value.
int ReadNumber(bool near, Velmora::Fuzzing::Input& input)
{
    return near ? input.Read<std::int8_t>() : input.Read<std::int32_t>();
}

} // namespace

using Velmora::Fuzzing::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Velmora::Fuzzing::Input input(data, size);
    const int width = 1 + (input.Read<std::uint8_t>() % LargestSide);
    const int height = 1 + (input.Read<std::uint8_t>() % LargestSide);
    const int padding = input.Read<std::uint8_t>() % 4;
    const Velmora::PixelRect clip{ input.Read<std::int8_t>(), input.Read<std::int8_t>(), input.Read<std::int8_t>(),
        input.Read<std::int8_t>() };

    // Per shape a byte of kind (bit 0), colour (bits 1-2) and nearness (bit
    // 3), then x, y, width, height.
    std::vector<Velmora::FrameShape> shapes;
    while (input.Size() > 0 && shapes.size() < MostShapes) {
        const auto flags = input.Read<std::uint8_t>();
        const bool near = (flags & 8U) != 0;
        const int x = ReadNumber(near, input);
        const int y = ReadNumber(near, input);
        const int w = ReadNumber(near, input);
        const int h = ReadNumber(near, input);
        shapes.push_back({ (flags & 1U) != 0 ? Velmora::ShapeKind::Ellipse : Velmora::ShapeKind::Rectangle,
            static_cast<Velmora::Colour>(((flags >> 1U) & 3U) % 3), x, y, w, h });
    }

    const std::size_t stride = static_cast<std::size_t>(width) + static_cast<std::size_t>(padding);
    const std::size_t count = stride * static_cast<std::size_t>(height);
    std::vector<std::uint32_t> painted(count, Untouched);
    std::vector<std::uint32_t> expected(count, Untouched);
    constexpr Velmora::PixelColours Colours = Velmora::XrgbColours();
    Velmora::PaintShapes(shapes, { painted.data(), width, height, static_cast<std::ptrdiff_t>(stride) }, Colours);
    Velmora::Reference::PaintShapes(
        shapes, { expected.data(), width, height, static_cast<std::ptrdiff_t>(stride) }, Colours);
    Require(painted == expected);

    std::vector<std::uint32_t> clipped(count, Untouched);
    Velmora::PaintShapes(
        shapes, { clipped.data(), width, height, static_cast<std::ptrdiff_t>(stride) }, Colours, clip);
    for (std::size_t i = 0; i < count; ++i) {
        const auto px = static_cast<int>(i % stride);
        const auto py = static_cast<int>(i / stride);
        const bool inside = px < width && px >= clip.x && px < clip.x + clip.width && py >= clip.y
            && py < clip.y + clip.height;
        Require(clipped[i] == (inside ? expected[i] : Untouched));
    }
    return 0;
}
