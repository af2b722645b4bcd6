#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace Velmora {

// A font's average character width and height, in pixels.
struct FontMeasure {
    double width;
    double height;
};

// The layout below is designed for a font that measures 6 x 12; with any
// other font it is scaled by the ratio of the two, width and height apart.
inline constexpr FontMeasure DesignFontMeasure{ 6.0, 12.0 };

// A font's measure is the average width of these 52 Latin letters, and the
// font's height.
inline constexpr std::string_view FontMeasureSample = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

struct LayoutSize {
    int width;
    int height;

    friend constexpr bool operator==(const LayoutSize&, const LayoutSize&) = default;
};

struct LayoutRect {
    int x;
    int y;
    int width;
    int height;

    [[nodiscard]] constexpr int Right() const { return x + width; }
    [[nodiscard]] constexpr int Bottom() const { return y + height; }

    friend constexpr bool operator==(const LayoutRect&, const LayoutRect&) = default;
};

// A font chosen by the design: its face, its size in points, the character
// set asked of it (0 is ANSI, 128 Shift-JIS), and the faces that stand in
// for it, in order, where the face itself is not installed.
struct FontDesign {
    std::string_view face;
    double points;
    int charset;
    std::span<const std::string_view> standIns;
};

// Linux rarely has "MS UI Gothic": a proportional Japanese Gothic face stands
// in for it.
inline constexpr std::array<std::string_view, 3> UiGothicStandIns{ "IPAPGothic", "IPAGothic", "Noto Sans CJK JP" };

inline constexpr FontDesign CaptionFont{ "MS UI Gothic", 12.0, 0, UiGothicStandIns };
inline constexpr FontDesign StepBoxFont{ "MS UI Gothic", 12.0, 128, UiGothicStandIns };

// One control of the window at the design scale: bounds relative to the
// client area, its place in the tab order, its text, and its font (none:
// the window's, the platform's user-interface font).
struct ControlDesign {
    std::string_view name;
    LayoutRect bounds;
    int tabIndex;
    bool takesFocus;
    std::string_view text;
    const FontDesign* font;
};

// The caption's top is one pixel above the client area, and its width
// follows its text: the caption sizes itself.
inline constexpr ControlDesign Label1Design{ "label1", { 1, -1, 91, 16 }, 0, false, "Step Size = ", &CaptionFont };
inline constexpr ControlDesign TextBox1Design{ "textBox1", { 85, -1, 83, 23 }, 1, true, "0.01", &StepBoxFont };
inline constexpr ControlDesign ButtonGODesign{ "buttonGO", { 222, 1, 75, 23 }, 4, true, "GO", nullptr };
inline constexpr ControlDesign ButtonCloseDesign{ "buttonClose", { 331, 1, 75, 23 }, 5, true, "Close", nullptr };
// The canvas before the first GO; each GO places it anew below the buttons.
inline constexpr ControlDesign PictureBox1Design{ "pictureBox1", { 101, 70, 100, 50 }, 6, false, "", nullptr };
// What a screen reader calls the canvas, which shows no text.
inline constexpr std::string_view PictureBox1AccessibleName = "Motion display: two blue discs circled by orange dots";

// Front to back: the canvas lies in front of everything, and the step box
// in front of its caption where the two overlap.
inline constexpr std::array<const ControlDesign*, 5> FrontToBack{ &PictureBox1Design, &ButtonCloseDesign,
    &ButtonGODesign, &TextBox1Design, &Label1Design };

// The controls that Tab visits, in the order it visits them.
inline constexpr auto TabOrder = [] {
    constexpr auto stops = static_cast<std::size_t>(std::count_if(
        FrontToBack.begin(), FrontToBack.end(), [](const ControlDesign* control) { return control->takesFocus; }));
    std::array<const ControlDesign*, stops> order{};
    std::copy_if(FrontToBack.begin(), FrontToBack.end(), order.begin(),
        [](const ControlDesign* control) { return control->takesFocus; });
    std::sort(order.begin(), order.end(),
        [](const ControlDesign* a, const ControlDesign* b) { return a->tabIndex < b->tabIndex; });
    return order;
}();

struct WindowDesign {
    std::string_view name;
    std::string_view title;
    LayoutSize clientSize;
};

inline constexpr WindowDesign MyFormDesign{ "MyForm", "MyForm", { 472, 262 } };

// The note about a step text that is not taken keeps this gap from the row
// of controls and from the window's edges (see PlaceNote).
inline constexpr std::string_view LabelNoteName = "labelNote";
inline constexpr int LabelNoteGap = 12;

// The font a page `width` pixels wide lays the design out for: `font`
// where the row of controls, and the note's gap after it, fit; otherwise
// `font` scaled down, width and height alike, until they do, so that a
// narrow page shows the whole row in the design's proportions.
[[nodiscard]] FontMeasure FitRowToWidth(FontMeasure font, int width);

// The design layout scaled for the window's font. Each value is rounded to
// the nearest pixel on its own, so a scaled right edge is the scaled x plus
// the scaled width.
class LayoutScale {
public:
    explicit LayoutScale(FontMeasure font);

    [[nodiscard]] int X(int value) const;
    [[nodiscard]] int Y(int value) const;
    [[nodiscard]] LayoutSize Size(LayoutSize size) const;
    [[nodiscard]] LayoutRect Rect(LayoutRect rect) const;

private:
    double x_;
    double y_;
};

} // namespace Velmora
