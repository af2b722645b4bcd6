// The web program's entry points: the page's script calls these when it has
// loaded and on each of the user's actions and each browser frame.

#include "window/web/webform.h"

#include <emscripten/emscripten.h>

#include <optional>
#include <string>

namespace {

// The page's one form, from load to the end of the page.
std::optional<Velmora::WebForm> form;

} // namespace

extern "C" {

// `fontWidth` and `fontHeight`: the page font's average character width
// and its height in CSS pixels; the separators of the browser's language.
EMSCRIPTEN_KEEPALIVE void velmora_load(
    double fontWidth, double fontHeight, const char* decimalSeparator, const char* groupSeparator)
{
    form.emplace(Velmora::FontMeasure{ fontWidth, fontHeight },
        Velmora::NumberConventions{ std::string(decimalSeparator), std::string(groupSeparator) });
}

EMSCRIPTEN_KEEPALIVE void velmora_go()
{
    if (form) {
        form->buttonGO_Click();
    }
}

EMSCRIPTEN_KEEPALIVE void velmora_close()
{
    if (form) {
        form->buttonClose_Click();
    }
}

EMSCRIPTEN_KEEPALIVE void velmora_step_text_changed()
{
    if (form) {
        form->textBox1_TextChanged();
    }
}

EMSCRIPTEN_KEEPALIVE void velmora_tick()
{
    if (form) {
        form->frame_Tick();
    }
}
}
