#include "window/design/pixelpainter.h"

#include "window/design/wideproduct.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <tuple>
#include <vector>

namespace Velmora {

namespace {

// A half-open run of columns [left, right) in one colour, an index into the
// buffer's colours.
struct Span {
    std::int64_t left;
    std::int64_t right;
    std::size_t colour;
};

// The half-widths m (see SearchHalfWidth) of ellipses of one size, by row
// from the top of their rectangle, from row `firstOffset` on: a row's is
// the same for every ellipse of that size. A frame's dots are all of one
// size, as are its discs, so each of their rows is searched once.
struct SharedHalfWidths {
    static constexpr std::int64_t NotYetKnown = -2;
    std::int64_t firstOffset = 0;
    std::vector<std::int64_t> byRow;
};

// A shape with its rows clipped to the buffer and the squares that its
// ellipse test uses, computed once per paint.
struct PreparedShape {
    ShapeKind kind;
    std::size_t colour;
    std::int64_t x;
    std::int64_t y;
    std::int64_t width;
    std::int64_t height;
    std::int64_t firstRow;
    std::int64_t endRow;
    std::uint64_t widthSquared;
    std::uint64_t heightSquared;
    // For an ellipse, the half-width m (see SearchHalfWidth) of the last row
    // painted, or -1 when there is none: before the first row, and after a
    // row the ellipse leaves empty.
    std::int64_t lastHalfWidth = -1;
    // For an ellipse whose size other ellipses of the list share.
    SharedHalfWidths* shared = nullptr;
};

// The half-width m of the ellipse's row py (see SearchHalfWidth), or -1 when
// the row is empty.
//
// Along the row dy is fixed, and a pixel is covered when
// dx^2 h^2 <= w^2 (h^2 - dy^2). Covered pixels form one run around the
// centre, dx from -m to m, where m is the largest value of dx's parity
// (that of w - 1) that passes. Rows are painted top to bottom, and on most
// rows m is the row above's or a step from it, which a few exact tests
// settle; elsewhere (the first row, the steep ends of the curve, and any
// row of a very flat ellipse, whose m may move by millions) a double gives
// the first guess. The integer test alone decides, so rounding only costs
// a step or two.
std::int64_t SearchHalfWidth(PreparedShape& shape, std::int64_t py)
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
    const auto largest = [&](std::int64_t m) { return passes(m) && (m + 2 > widest || !passes(m + 2)); };
    const std::int64_t above = shape.lastHalfWidth;
    std::int64_t m = -1;
    if (above >= 0) {
        for (const std::int64_t near : { above, above - 2, above + 2 }) {
            if (near >= narrowest && near <= widest && largest(near)) {
                m = near;
                break;
            }
        }
    }
    if (m < 0) {
        const double guess = static_cast<double>(shape.width) * std::sqrt(static_cast<double>(rest))
            / static_cast<double>(shape.height);
        m = static_cast<std::int64_t>(std::clamp(guess, 0.0, static_cast<double>(widest)));
        m -= (m - narrowest) % 2;
        while (m > narrowest && !passes(m)) {
            m -= 2;
        }
        if (!passes(m)) {
            shape.lastHalfWidth = -1;
            return -1;
        }
        while (m + 2 <= widest && passes(m + 2)) {
            m += 2;
        }
    }
    shape.lastHalfWidth = m;
    return m;
}

// The columns of row py that the ellipse covers, unclipped; empty when
// right <= left. The row lies within the ellipse's rectangle.
Span EllipseRowSpan(PreparedShape& shape, std::int64_t py)
{
    std::int64_t m = 0;
    if (shape.shared == nullptr) {
        m = SearchHalfWidth(shape, py);
    } else {
        std::int64_t& known
            = shape.shared->byRow.at(static_cast<std::size_t>(py - shape.y - shape.shared->firstOffset));
        if (known == SharedHalfWidths::NotYetKnown) {
            known = SearchHalfWidth(shape, py);
        }
        m = known;
        shape.lastHalfWidth = m;
    }
    if (m < 0) {
        return { 0, 0, shape.colour };
    }
    const std::int64_t widest = shape.width - 1;
    return { shape.x + ((widest - m) / 2), shape.x + ((widest + m) / 2) + 1, shape.colour };
}

std::vector<PreparedShape> PrepareShapes(std::span<const FrameShape> shapes, std::int64_t rows)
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
        prepared.push_back({ shape.kind, static_cast<std::size_t>(shape.colour), shape.x, y, width, height, firstRow,
            endRow, static_cast<std::uint64_t>(width * width), static_cast<std::uint64_t>(height * height) });
    }
    return prepared;
}

// Gives ellipses of the same size one table of half-widths, covering the
// rows of theirs that lie in the buffer when those are not too many: the
// table's rows span at most the buffer's twice over. The shapes point into
// the tables returned; moving the vector keeps its elements in place.
std::vector<SharedHalfWidths> ShareHalfWidths(std::vector<PreparedShape>& prepared, std::int64_t rows)
{
    std::vector<PreparedShape*> ellipses;
    for (PreparedShape& shape : prepared) {
        if (shape.kind == ShapeKind::Ellipse) {
            ellipses.push_back(&shape);
        }
    }
    const auto size = [](const PreparedShape* shape) { return std::pair(shape->width, shape->height); };
    std::stable_sort(ellipses.begin(), ellipses.end(),
        [&](const PreparedShape* a, const PreparedShape* b) { return size(a) < size(b); });

    std::vector<SharedHalfWidths> tables;
    tables.reserve(ellipses.size()); // never moves a table a shape points to
    for (std::size_t first = 0, end = 0; first < ellipses.size(); first = end) {
        std::int64_t firstOffset = std::numeric_limits<std::int64_t>::max();
        std::int64_t endOffset = std::numeric_limits<std::int64_t>::min();
        for (end = first; end < ellipses.size() && size(ellipses[end]) == size(ellipses[first]); ++end) {
            firstOffset = std::min(firstOffset, ellipses[end]->firstRow - ellipses[end]->y);
            endOffset = std::max(endOffset, ellipses[end]->endRow - ellipses[end]->y);
        }
        if (end - first < 2 || endOffset - firstOffset > 2 * rows) {
            continue;
        }
        SharedHalfWidths& table = tables.emplace_back();
        table.firstOffset = firstOffset;
        table.byRow.assign(static_cast<std::size_t>(endOffset - firstOffset), SharedHalfWidths::NotYetKnown);
        for (std::size_t e = first; e < end; ++e) {
            ellipses[e]->shared = &table;
        }
    }
    return tables;
}

// Writes runs of one colour. Runs go out through the C library, whose
// memset and memcpy are the fastest stores on every target (a loop storing
// one 32-bit word after another is often not vectorised): memset for a
// colour whose four bytes are the same, as white's are, else a copy from a
// row of that colour. A run that continues the previous one in memory in
// the same colour (the end of one row and the start of the next, when rows
// lie back to back) joins it, so bands of whole rows go out as one block.
class RunWriter {
public:
    RunWriter(const PixelColours& colours, std::size_t columns)
        : colours_(colours)
        , columns_(columns)
        , colourRows_(colours.size() * columns)
    {
        for (std::size_t c = 0; c < colours.size(); ++c) {
            sameBytes_.at(c) = colours.at(c) == (colours.at(c) & 0xFFU) * 0x01010101U;
            std::fill_n(colourRows_.begin() + static_cast<std::ptrdiff_t>(c * columns), columns, colours.at(c));
        }
    }

    void Add(std::uint32_t* first, std::size_t count, std::size_t colour)
    {
        // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-pointer-arithmetic)
        if (count_ > 0 && colour == colour_ && first == first_ + count_) {
            count_ += count;
            return;
        }
        Finish();
        first_ = first;
        count_ = count;
        colour_ = colour;
    }

    // Writes the run held back.
    void Finish()
    {
        if (count_ == 0) {
            return;
        }
        const std::size_t bytes = count_ * sizeof(std::uint32_t);
        if (sameBytes_.at(colour_)) {
            std::memset(first_, static_cast<int>(colours_.at(colour_) & 0xFFU), bytes);
        } else {
            // A joined run can be longer than a row: copy a row at a time.
            std::uint32_t* to = first_;
            std::size_t left = count_;
            while (left > 0) {
                const std::size_t piece = std::min(left, columns_);
                std::memcpy(to, &colourRows_[colour_ * columns_], piece * sizeof(std::uint32_t));
                to += piece; // NOLINT(cppcoreguidelines-pro-bounds-pointer-arithmetic)
                left -= piece;
            }
        }
        count_ = 0;
    }

private:
    const PixelColours& colours_;
    std::size_t columns_;
    std::vector<std::uint32_t> colourRows_;
    std::array<bool, std::tuple_size_v<PixelColours>> sameBytes_{};
    std::uint32_t* first_ = nullptr;
    std::size_t count_ = 0;
    std::size_t colour_ = 0;
};

} // namespace

void PaintShapes(std::span<const FrameShape> shapes, const PixelBuffer& buffer, const PixelColours& colours)
{
    if (buffer.pixels == nullptr || buffer.width <= 0 || buffer.height <= 0) {
        return;
    }
    const std::int64_t columns = buffer.width;
    std::vector<PreparedShape> prepared = PrepareShapes(shapes, buffer.height);
    // The shapes write to these through their pointers.
    std::vector<SharedHalfWidths> sharedHalfWidths = ShareHalfWidths(prepared, buffer.height);

    RunWriter writer(colours, static_cast<std::size_t>(columns));
    std::vector<Span> spans;
    std::vector<std::int64_t> edges;
    spans.reserve(prepared.size());
    edges.reserve(2 * prepared.size());

    for (std::int64_t py = 0; py < buffer.height; ++py) {
        // The runs the shapes leave on this row, clipped, in list order.
        spans.clear();
        edges.clear();
        for (PreparedShape& shape : prepared) {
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
        std::size_t runColour = 0;
        const auto flush = [&] {
            if (runStart < runEnd) {
                // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-pointer-arithmetic)
                writer.Add(row + runStart, static_cast<std::size_t>(runEnd - runStart), runColour);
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
    writer.Finish();
}

} // namespace Velmora
