#include "window/design/pixelpainter.h"

#include "window/design/wideproduct.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <limits>
#include <optional>
#include <utility>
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

// A shape with its rows clipped to the painted area and the squares that its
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

// The pixels painted: columns [left, right) of rows [top, bottom), all in
// the buffer.
struct Clip {
    std::int64_t left;
    std::int64_t top;
    std::int64_t right;
    std::int64_t bottom;
};

// The pixels of the rectangle that lie in the buffer; nothing when none do.
std::optional<Clip> InBuffer(const PixelRect& rect, const PixelBuffer& buffer)
{
    const Clip clip{ std::max(rect.x, 0), std::max(rect.y, 0),
        std::min(std::int64_t{ rect.x } + rect.width, std::int64_t{ buffer.width }),
        std::min(std::int64_t{ rect.y } + rect.height, std::int64_t{ buffer.height }) };
    if (buffer.pixels == nullptr || clip.left >= clip.right || clip.top >= clip.bottom) {
        return std::nullopt;
    }
    return clip;
}

// The shapes that cover some pixel of the clip, in list order.
std::vector<PreparedShape> PrepareShapes(std::span<const FrameShape> shapes, const Clip& clip)
{
    std::vector<PreparedShape> prepared;
    prepared.reserve(shapes.size());
    for (const FrameShape& shape : shapes) {
        if (shape.width <= 0 || shape.height <= 0) {
            continue;
        }
        const std::int64_t y = shape.y;
        const std::int64_t firstRow = std::max<std::int64_t>(y, clip.top);
        const std::int64_t endRow = std::min<std::int64_t>(y + shape.height, clip.bottom);
        if (firstRow >= endRow || shape.x >= clip.right || std::int64_t{ shape.x } + shape.width <= clip.left) {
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
// rows of theirs that lie in the painted area when those are not too many: the
// table's rows span at most the area's twice over. The shapes point into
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

// Stores `count` pixels of one value. Where the C library picks its fill
// by processor (glibc on x86-64: string stores or vector stores of the
// widest kind the processor has), its 32-bit fill does it: in alternating
// runs on an AVX-512 Xeon it beat every other way tried, a whole full-HD
// frame by 8 % and a tick's changed region by 20 %, and tied at 3840 x 2160.
// Elsewhere (mingw's C library, emscripten's, whose 32-bit fill stores a
// word at a time) a copy of a constant 64-byte block, which compiles to a
// few vector stores on every target, where a loop storing one 32-bit word
// after another is often not vectorised; a run's last block overlaps the
// one before, so only runs shorter than a block store word by word.
void FillPixels(std::uint32_t* first, std::size_t count, std::uint32_t value)
{
#if defined(__GLIBC__) && defined(__x86_64__)
    static_assert(sizeof(wchar_t) == sizeof(std::uint32_t));
    // wmemset stores wchar_t, the pixel's size here.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast)
    std::wmemset(reinterpret_cast<wchar_t*>(first), static_cast<wchar_t>(value), count);
#else
    std::array<std::uint32_t, 16> block{};
    block.fill(value);
    if (count < block.size()) {
        std::fill_n(first, count, value);
        return;
    }
    std::size_t done = 0;
    for (; done + block.size() <= count; done += block.size()) {
        std::memcpy(first + done, block.data(), sizeof(block)); // NOLINT(cppcoreguidelines-pro-bounds-pointer-arithmetic)
    }
    if (done < count) {
        // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-pointer-arithmetic)
        std::memcpy(first + (count - block.size()), block.data(), sizeof(block));
    }
#endif
}

// Writes runs of one colour. A run that continues the previous one in memory
// in the same colour (the end of one row and the start of the next, when
// rows lie back to back) joins it, so bands of whole rows go out as one
// block.
class RunWriter {
public:
    explicit RunWriter(const PixelColours& colours)
        : colours_(colours)
    {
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
        if (count_ > 0) {
            FillPixels(first_, count_, colours_.at(colour_));
            count_ = 0;
        }
    }

private:
    const PixelColours& colours_;
    std::uint32_t* first_ = nullptr;
    std::size_t count_ = 0;
    std::size_t colour_ = 0;
};

// Paints a span over a row's pieces, which are disjoint and in column order,
// and stay so: what the span covers takes its colour. `scratch` is only
// storage, kept between calls.
void PaintOver(std::vector<Span>& pieces, std::vector<Span>& scratch, const Span& span)
{
    scratch.clear();
    bool placed = false;
    const auto place = [&] {
        if (!placed) {
            scratch.push_back(span);
            placed = true;
        }
    };
    for (const Span& piece : pieces) {
        if (piece.right <= span.left) {
            scratch.push_back(piece);
            continue;
        }
        if (piece.left < span.left) {
            scratch.push_back({ piece.left, span.left, piece.colour });
        }
        place();
        if (piece.right > span.right) {
            scratch.push_back({ std::max(piece.left, span.right), piece.right, piece.colour });
        }
    }
    place();
    std::swap(pieces, scratch);
}

// The rows within the clip where some shape starts or ends, in order, with
// the clip's first and end rows: between two neighbours the same shapes
// cross every row.
std::vector<std::int64_t> BandEdges(const std::vector<PreparedShape*>& shapes, const Clip& clip)
{
    std::vector<std::int64_t> edges{ clip.top, clip.bottom };
    for (const PreparedShape* shape : shapes) {
        edges.push_back(std::max(shape->firstRow, clip.top));
        edges.push_back(std::min(shape->endRow, clip.bottom));
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    return edges;
}

// Where the painted pixels go: pixel (px, py) at
// first + (py - top) * stride + (px - left).
struct PixelTarget {
    std::uint32_t* first;
    std::int64_t left;
    std::int64_t top;
    std::ptrdiff_t stride;
};

// The shapes prepared once for every clip within `bounds`: ellipses of one
// size share their rows' half-widths across the clips too.
class PreparedShapes {
public:
    PreparedShapes(std::span<const FrameShape> shapes, const Clip& bounds)
        : shapes_(PrepareShapes(shapes, bounds))
        , sharedHalfWidths_(ShareHalfWidths(shapes_, bounds.bottom - bounds.top))
    {
    }

    // Paints the pixels of the clip, which lies within the bounds.
    void Paint(const PixelTarget& target, const PixelColours& colours, const Clip& clip);

private:
    std::vector<PreparedShape> shapes_;
    // The shapes write to these through their pointers.
    std::vector<SharedHalfWidths> sharedHalfWidths_;
};

void PreparedShapes::Paint(const PixelTarget& target, const PixelColours& colours, const Clip& clip)
{
    std::vector<PreparedShape*> inClip;
    inClip.reserve(shapes_.size());
    for (PreparedShape& shape : shapes_) {
        if (shape.firstRow < clip.bottom && shape.endRow > clip.top && shape.x < clip.right
            && shape.x + shape.width > clip.left) {
            // Its rows are searched afresh from the clip's first.
            shape.lastHalfWidth = -1;
            inClip.push_back(&shape);
        }
    }

    RunWriter writer(colours);
    std::vector<PreparedShape*> crossing;
    std::vector<Span> pieces;
    std::vector<Span> scratch;
    crossing.reserve(inClip.size());
    pieces.reserve(2 * inClip.size() + 1);
    scratch.reserve(2 * inClip.size() + 1);

    const std::vector<std::int64_t> bandEdges = BandEdges(inClip, clip);
    for (std::size_t band = 0; band + 1 < bandEdges.size(); ++band) {
        const std::int64_t bandTop = bandEdges[band];
        crossing.clear();
        for (PreparedShape* shape : inClip) {
            if (shape->firstRow <= bandTop && bandTop < shape->endRow) {
                crossing.push_back(shape);
            }
        }
        for (std::int64_t py = bandTop; py < bandEdges[band + 1] && !crossing.empty(); ++py) {
            // What the shapes leave on this row, painted over one another in
            // list order, clipped.
            pieces.clear();
            for (PreparedShape* shape : crossing) {
                Span span = shape->kind == ShapeKind::Rectangle
                    ? Span{ shape->x, shape->x + shape->width, shape->colour }
                    : EllipseRowSpan(*shape, py);
                span.left = std::max(span.left, clip.left);
                span.right = std::min(span.right, clip.right);
                if (span.left < span.right) {
                    PaintOver(pieces, scratch, span);
                }
            }
            const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(py - target.top) * target.stride;
            for (const Span& piece : pieces) {
                // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-pointer-arithmetic)
                writer.Add(target.first + (row + static_cast<std::ptrdiff_t>(piece.left - target.left)),
                    static_cast<std::size_t>(piece.right - piece.left), piece.colour);
            }
        }
    }
    writer.Finish();
}

} // namespace

void PaintShapes(std::span<const FrameShape> shapes, const PixelBuffer& buffer, const PixelColours& colours)
{
    PaintShapes(shapes, buffer, colours, PixelRect{ 0, 0, buffer.width, buffer.height });
}

void PaintShapes(
    std::span<const FrameShape> shapes, const PixelBuffer& buffer, const PixelColours& colours, const PixelRect& clip)
{
    const std::optional<Clip> inBuffer = InBuffer(clip, buffer);
    if (inBuffer) {
        PreparedShapes(shapes, *inBuffer).Paint({ buffer.pixels, 0, 0, buffer.stride }, colours, *inBuffer);
    }
}

void PaintShapes(std::span<const FrameShape> shapes, const PixelBuffer& buffer, const PixelColours& colours,
    const PixelRegion& region)
{
    const std::optional<Clip> bounds = InBuffer(region.Bounds(), buffer);
    if (!bounds) {
        return;
    }
    PreparedShapes prepared(shapes, *bounds);
    for (const PixelRect& rect : region.Rects()) {
        if (const std::optional<Clip> clip = InBuffer(rect, buffer)) {
            prepared.Paint({ buffer.pixels, 0, 0, buffer.stride }, colours, *clip);
        }
    }
}

void PaintShapesPacked(std::span<const FrameShape> shapes, int width, int height, const PixelColours& colours,
    const PixelRegion& region, std::span<std::uint32_t> packed)
{
    // The canvas, for its bounds alone: nothing is written through it.
    const PixelBuffer canvas{ packed.data(), width, height, width };
    const std::optional<Clip> bounds = InBuffer(region.Bounds(), canvas);
    if (!bounds || packed.size() < static_cast<std::size_t>(region.Area())) {
        return;
    }
    PreparedShapes prepared(shapes, *bounds);
    std::size_t at = 0;
    for (const PixelRect& rect : region.Rects()) {
        if (const std::optional<Clip> clip = InBuffer(rect, canvas)) {
            prepared.Paint({ packed.subspan(at).data(), rect.x, rect.y, rect.width }, colours, *clip);
        }
        at += static_cast<std::size_t>(rect.Area());
    }
}

} // namespace Velmora
