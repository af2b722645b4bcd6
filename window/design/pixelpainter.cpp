#include "window/design/pixelpainter.h"

#include "window/design/wideproduct.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Velmora {

namespace {

// A half-open run of columns [left, right) in one colour.
struct Span {
    std::int64_t left;
    std::int64_t right;
    std::uint32_t colour;
};

// A shape with its rows clipped to the buffer and the squares that its
// ellipse test uses, computed once per paint.
struct PreparedShape {
    ShapeKind kind;
    std::uint32_t colour;
    std::int64_t x;
    std::int64_t y;
    std::int64_t width;
    std::int64_t height;
    std::int64_t firstRow;
    std::int64_t endRow;
    std::uint64_t widthSquared;
    std::uint64_t heightSquared;
};

// The columns of row py that the ellipse covers, unclipped; empty when
// right <= left. The row lies within the ellipse's rectangle.
//
// Along the row dy is fixed, and a pixel is covered when
// dx^2 h^2 <= w^2 (h^2 - dy^2). Covered pixels form one run around the
// centre, dx from -m to m, where m is the largest value of dx's parity
// (that of w - 1) that passes. A double gives the first guess for m; the
// integer test alone decides, so rounding only costs a step or two.
Span EllipseRowSpan(const PreparedShape& shape, std::int64_t py)
{
    const std::int64_t dy = (2 * (py - shape.y)) + 1 - shape.height;
    const std::uint64_t rest = shape.heightSquared - static_cast<std::uint64_t>(dy * dy);
    const WideUnsigned bound = MultiplyWide(shape.widthSquared, rest);
    const auto passes = [&](std::int64_t m) {
        const auto mm = static_cast<std::uint64_t>(m * m);
        return MultiplyWide(mm, shape.heightSquared) <= bound;
    };

    const std::int64_t widest = shape.width - 1;
    const std::int64_t narrowest = widest % 2;
    const double guess
        = static_cast<double>(shape.width) * std::sqrt(static_cast<double>(rest)) / static_cast<double>(shape.height);
    std::int64_t m = static_cast<std::int64_t>(std::clamp(guess, 0.0, static_cast<double>(widest)));
    m -= (m - narrowest) % 2;
    while (m > narrowest && !passes(m)) {
        m -= 2;
    }
    if (!passes(m)) {
        return { 0, 0, shape.colour };
    }
    while (m + 2 <= widest && passes(m + 2)) {
        m += 2;
    }
    return { shape.x + ((widest - m) / 2), shape.x + ((widest + m) / 2) + 1, shape.colour };
}

std::vector<PreparedShape> PrepareShapes(
    std::span<const FrameShape> shapes, std::int64_t rows, const PixelColours& colours)
{
    std::vector<PreparedShape> prepared;
    prepared.reserve(shapes.size());
    for (const FrameShape& shape : shapes) {
        if (shape.width <= 0 || shape.height <= 0) {
            continue;
        }
        const std::int64_t y = shape.y;
        const std::int64_t firstRow = std::max<std::int64_t>(y, 0);
        const std::int64_t endRow = std::min<std::int64_t>(y + shape.height, rows);
        if (firstRow >= endRow) {
            continue;
        }
        const std::int64_t width = shape.width;
        const std::int64_t height = shape.height;
        prepared.push_back({ shape.kind, colours.at(static_cast<std::size_t>(shape.colour)), shape.x, y, width, height,
            firstRow, endRow, static_cast<std::uint64_t>(width * width), static_cast<std::uint64_t>(height * height) });
    }
    return prepared;
}

} // namespace

void PaintShapes(std::span<const FrameShape> shapes, const PixelBuffer& buffer, const PixelColours& colours)
{
    if (buffer.pixels == nullptr || buffer.width <= 0 || buffer.height <= 0) {
        return;
    }
    const std::int64_t columns = buffer.width;
    const std::vector<PreparedShape> prepared = PrepareShapes(shapes, buffer.height, colours);

    std::vector<Span> spans;
    std::vector<std::int64_t> edges;
    spans.reserve(prepared.size());
    edges.reserve(2 * prepared.size());

    for (std::int64_t py = 0; py < buffer.height; ++py) {
        // The runs the shapes leave on this row, clipped, in list order.
        spans.clear();
        edges.clear();
        for (const PreparedShape& shape : prepared) {
            if (py < shape.firstRow || py >= shape.endRow) {
                continue;
            }
            Span span = shape.kind == ShapeKind::Rectangle ? Span{ shape.x, shape.x + shape.width, shape.colour }
                                                           : EllipseRowSpan(shape, py);
            span.left = std::max<std::int64_t>(span.left, 0);
            span.right = std::min(span.right, columns);
            if (span.left < span.right) {
                spans.push_back(span);
                edges.push_back(span.left);
                edges.push_back(span.right);
            }
        }
        if (spans.empty()) {
            continue;
        }
        std::sort(edges.begin(), edges.end());
        edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

        // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-pointer-arithmetic)
        std::uint32_t* const row = buffer.pixels + (static_cast<std::ptrdiff_t>(py) * buffer.stride);

        // Between two neighbouring edges every span either covers all the
        // columns or none; the last span in list order that covers them gives
        // their colour. Neighbouring pieces of one colour go out as one run.
        std::int64_t runStart = 0;
        std::int64_t runEnd = 0;
        std::uint32_t runColour = 0;
        const auto flush = [&] {
            if (runStart < runEnd) {
                // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-pointer-arithmetic)
                std::fill(row + runStart, row + runEnd, runColour);
            }
        };
        for (std::size_t e = 0; e + 1 < edges.size(); ++e) {
            const std::int64_t left = edges[e];
            const std::int64_t right = edges[e + 1];
            const auto top = std::find_if(spans.rbegin(), spans.rend(),
                [&](const Span& span) { return span.left <= left && right <= span.right; });
            if (top == spans.rend()) {
                continue;
            }
            if (top->colour != runColour || left != runEnd) {
                flush();
                runStart = left;
                runColour = top->colour;
            }
            runEnd = right;
        }
        flush();
    }
}

} // namespace Velmora
