#include "window/web/webform.h"

#include "window/design/colours.h"
#include "window/web/pagecalls.h"
#include "window/web/pagecolours.h"
#include "window/web/touchrow.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace Velmora {

namespace {

// What a screen reader says for the canvas.
constexpr std::string_view CanvasName = "Motion display: two blue discs, two orange dots circling the left one and "
                                        "sixteen circling the right one";

// What the page shows once Close has ended it and the browser kept the tab.
constexpr std::string_view EndedText = "Velmora has ended. You can close this tab, or reload the page to start again.";

struct PageControl {
    const ControlDesign* design;
    VelmoraElement element;
};

// In the order the page holds them, which is the order Tab visits: the
// caption comes right before the box it names.
constexpr std::array<PageControl, 5> PageControls{ {
    { &Label1Design, VelmoraCaption },
    { &TextBox1Design, VelmoraStepBox },
    { &ButtonGODesign, VelmoraGoButton },
    { &ButtonCloseDesign, VelmoraCloseButton },
    { &PictureBox1Design, VelmoraCanvas },
} };

static_assert(TabOrder.size() == 3 && TabOrder.at(0) == PageControls.at(1).design
        && TabOrder.at(1) == PageControls.at(2).design && TabOrder.at(2) == PageControls.at(3).design,
    "the page's order of controls is the design's tab order");

int Depth(const ControlDesign* design)
{
    for (std::size_t depth = 0; depth < FrontToBack.size(); ++depth) {
        if (FrontToBack.at(depth) == design) {
            return static_cast<int>(depth);
        }
    }
    return static_cast<int>(FrontToBack.size());
}

std::string Text(std::string_view text) { return std::string(text); }

// The design's face, then its stand-ins, as the page's list of faces.
std::string Faces(const FontDesign& font)
{
    std::string faces(font.face);
    for (const std::string_view standIn : font.standIns) {
        faces.append(",").append(standIn);
    }
    return faces;
}

FontMeasure MeasurePageFont()
{
    const std::string sample(FontMeasureSample);
    FontMeasure font{};
    velmora_measure_font(sample.c_str(), &font.width, &font.height);
    return font;
}

} // namespace

WebForm::WebForm()
    : font_(MeasurePageFont())
    , host_(labelNote_)
    , cycle_(host_)
{
    InitializeComponent();
}

void WebForm::InitializeComponent()
{
    velmora_page_title(Text(MyFormDesign.title).c_str());
    velmora_page_colours(PackedRgb(WindowColour), PackedRgb(NoteColour));

    for (const PageControl& control : PageControls) {
        const ControlDesign& design = *control.design;
        velmora_create(control.element, Text(design.name).c_str(), Depth(&design));
        velmora_set_text(control.element, Text(design.text).c_str());
        if (design.font != nullptr) {
            velmora_set_font(control.element, Faces(*design.font).c_str(), design.font->points);
        }
    }
    velmora_set_text(VelmoraCanvas, Text(CanvasName).c_str());

    // Shown, and placed, when the step text is not a number.
    velmora_create(VelmoraNote, Text(LabelNoteName).c_str(), 0);
    PlaceControls();

    // Typing replaces the default text, as when entering a dialog's first box.
    velmora_focus_and_select(VelmoraStepBox);
}

void WebForm::PlaceControls()
{
    const FontMeasure fitted = FitRowToWidth(font_, velmora_client_width_css());
    const bool touch = velmora_touch_screen();
    if (fitted.width == fitted_.width && fitted.height == fitted_.height && touch == touch_) {
        return;
    }
    fitted_ = fitted;
    touch_ = touch;
    // Every font of the page follows the layout's scale.
    velmora_scale_fonts(fitted.width / font_.width);
    const LayoutScale scale(fitted);
    const auto bounds = [&](const ControlDesign& design) {
        const LayoutRect scaled = scale.Rect(design.bounds);
        return touch && design.takesFocus ? ForTouch(scaled) : scaled;
    };
    for (const PageControl& control : PageControls) {
        const ControlDesign& design = *control.design;
        // The canvas keeps where the last GO put it.
        if (&design == &PictureBox1Design && cycle_.State().pw > 0) {
            continue;
        }
        const LayoutRect placed = bounds(design);
        if (&design == &Label1Design) {
            // The caption sizes itself to its text; beside a box grown for
            // a finger it stands level with the box's middle.
            const LayoutRect box = bounds(TextBox1Design);
            velmora_place_css(control.element, placed.x, touch ? box.y : placed.y, -1, touch ? box.height : -1);
        } else {
            velmora_place_css(control.element, placed.x, placed.y, placed.width, placed.height);
        }
    }
    // The note keeps to the right of Close, the last control of the row.
    labelNote_.Relayout(bounds(ButtonCloseDesign), scale.X(LabelNoteGap));
}

void WebForm::buttonGO_Click()
{
    if (!ended_) {
        cycle_.Start();
    }
}

void WebForm::textBox1_TextChanged()
{
    if (!ended_) {
        cycle_.StepTextChanged();
    }
}

void WebForm::frame_Tick()
{
    if (!ended_) {
        cycle_.Tick();
    }
}

void WebForm::page_Resize()
{
    if (!ended_) {
        PlaceControls();
        labelNote_.PageResized();
    }
}

// A page cannot close a tab it did not open, and asking the browser to
// only earns a warning: the animation stops, its images go, and the page
// says that the program has ended and how to start it again.
void WebForm::buttonClose_Click()
{
    if (ended_) {
        return;
    }
    ended_ = true;
    host_.Release();
    velmora_end_page(Text(EndedText).c_str());
}

} // namespace Velmora
