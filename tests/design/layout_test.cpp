#include "window/design/layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Velmora {
namespace {

TEST(LayoutScale, TheDesignFontKeepsTheDesignLayout)
{
    const LayoutScale scale(DesignFontMeasure);
    for (const ControlDesign* control : FrontToBack) {
        EXPECT_EQ(scale.Rect(control->bounds), control->bounds) << control->name;
    }
    EXPECT_EQ(scale.Size(MyFormDesign.clientSize), (LayoutSize{ 472, 262 }));
}

// Widths follow the font's width and heights its height, each value rounded
// to the nearest pixel on its own, halves away from zero (-1.5 is -2).
TEST(LayoutScale, ScalesWidthAndHeightApartAndRoundsEachValue)
{
    const struct {
        FontMeasure font;
        LayoutRect design;
        LayoutRect scaled;
    } cases[] = {
        { { 7.5, 18.0 }, TextBox1Design.bounds, { 106, -2, 104, 35 } },
        { { 7.5, 18.0 }, ButtonGODesign.bounds, { 278, 2, 94, 35 } },
        { { 7.5, 18.0 }, ButtonCloseDesign.bounds, { 414, 2, 94, 35 } },
        { { 7.5, 18.0 }, PictureBox1Design.bounds, { 126, 105, 125, 75 } },
        { { 12.0, 24.0 }, ButtonCloseDesign.bounds, { 662, 2, 150, 46 } },
        { { 7.0, 15.0 }, Label1Design.bounds, { 1, -1, 106, 20 } },
        { { 5.0, 11.0 }, TextBox1Design.bounds, { 71, -1, 69, 21 } },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LayoutScale(c.font).Rect(c.design), c.scaled) << c.font.width << " x " << c.font.height;
    }
    EXPECT_EQ(LayoutScale({ 7.5, 18.0 }).Size(MyFormDesign.clientSize), (LayoutSize{ 590, 393 }));
}

// A narrow page scales the font, and with it the whole layout, down until
// the row and the gap after it fit; a page wide enough keeps the font.
TEST(FitRowToWidth, TheRowAndItsGapFitInTheDesignsProportions)
{
    const FontMeasure page{ 7.41, 15.0 };
    for (const int width : { 240, 320, 360, 390, 500, 502, 503, 768 }) {
        const FontMeasure fitted = FitRowToWidth(page, width);
        const LayoutScale scale(fitted);
        const LayoutRect close = scale.Rect(ButtonCloseDesign.bounds);
        EXPECT_LE(close.Right() + scale.X(LabelNoteGap), width) << width;
        EXPECT_DOUBLE_EQ(fitted.width / fitted.height, page.width / page.height) << width;
        EXPECT_LE(fitted.width, page.width) << width;
        // No more is taken away than the fit needs.
        if (fitted.width < page.width) {
            EXPECT_GT(close.Right() + scale.X(LabelNoteGap), width - 4) << width;
        }
    }
    const FontMeasure wide = FitRowToWidth(page, 1024);
    EXPECT_EQ(wide.width, page.width);
    EXPECT_EQ(wide.height, page.height);
}

TEST(DesignLayout, TabVisitsTheStepBoxThenGoThenClose)
{
    std::vector<std::string> names;
    names.reserve(TabOrder.size());
    for (const ControlDesign* control : TabOrder) {
        names.emplace_back(control->name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{ "textBox1", "buttonGO", "buttonClose" }));
}

} // namespace
} // namespace Velmora
