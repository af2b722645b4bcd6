#include "window/design/noteplacement.h"

#include <gtest/gtest.h>

namespace Velmora {
namespace {

// A text of 14-pixel lines that wraps like a toolkit's: as many lines as the
// width needs.
constexpr int LineHeight = 14;
int WrappedHeight(int lineWidth, int width) { return LineHeight * ((lineWidth + width - 1) / width); }

TEST(PlaceNote, BesideTheRowWhereItsLineFitsOtherwiseWrappedBelow)
{
    const LayoutRect close{ 331, 1, 75, 23 };
    const struct {
        const char* what;
        int windowWidth;
        int lineWidth;
        LayoutRect note;
    } cases[] = {
        { "fits with room to spare", 1000, 300, { 418, 1, 300, 23 } },
        { "fits exactly, a gap before the right edge", 730, 300, { 418, 1, 300, 23 } },
        { "a pixel too wide", 729, 300, { 12, 36, 705, 14 } },
        { "wraps to two lines", 400, 500, { 12, 36, 376, 28 } },
        { "a window narrower than two gaps", 20, 300, { 12, 36, 1, 4200 } },
        { "an empty note", 430, 0, { 418, 1, 0, 23 } },
    };
    for (const auto& c : cases) {
        const int lineWidth = c.lineWidth;
        const LayoutRect note = PlaceNote(close, c.windowWidth, 12, lineWidth,
            [lineWidth](int width) { return lineWidth == 0 ? 0 : WrappedHeight(lineWidth, width); });
        EXPECT_EQ(note, c.note) << c.what;
    }
}

TEST(PlaceNote, ATallLineBesideTheRowKeepsItsHeight)
{
    const LayoutRect note = PlaceNote({ 331, 1, 75, 23 }, 1000, 12, 300, [](int) { return 40; });
    EXPECT_EQ(note, (LayoutRect{ 418, 1, 300, 40 }));
}

// At the design scale the note starts 12 pixels right of Close, level with
// it; wrapped, 12 pixels below it and from the window's left edge.
TEST(PlaceNote, KeepsTheDesignGapFromTheButtons)
{
    const LayoutRect close = ButtonCloseDesign.bounds;
    const auto oneLine = [](int) { return LineHeight; };
    EXPECT_EQ(PlaceNote(close, 1920, LabelNoteGap, 400, oneLine), (LayoutRect{ 418, 1, 400, 23 }));
    EXPECT_EQ(
        PlaceNote(close, MyFormDesign.clientSize.width, LabelNoteGap, 400, oneLine), (LayoutRect{ 12, 36, 448, 14 }));
}

} // namespace
} // namespace Velmora
