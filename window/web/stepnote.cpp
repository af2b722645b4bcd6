#include "window/web/stepnote.h"

#include "window/design/noteplacement.h"
#include "window/web/pagecalls.h"

namespace Velmora {

void StepNote::Relayout(LayoutRect rowEnd, int gap)
{
    rowEnd_ = rowEnd;
    gap_ = gap;
    PageResized();
}

// The note is shown before it is placed: the page measures only what it
// lays out. Both happen before the browser next draws.
void StepNote::Show(const std::string& text)
{
    velmora_show_note(text.c_str());
    shown_ = true;
    Place();
}

void StepNote::Hide()
{
    velmora_hide_note();
    shown_ = false;
}

void StepNote::PageResized() const
{
    if (shown_) {
        Place();
    }
}

void StepNote::Place() const
{
    const LayoutRect note = PlaceNote(rowEnd_, velmora_client_width_css(), gap_, velmora_line_width_css(VelmoraNote),
        [](int width) { return velmora_height_for_width_css(VelmoraNote, width); });
    velmora_place_css(VelmoraNote, note.x, note.y, note.width, note.height);
}

} // namespace Velmora
