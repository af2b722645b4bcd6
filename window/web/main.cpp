// The web program's entry points: the page's script calls these when it has
// loaded, on each of the user's actions, each browser frame and each change
// of the page's size.

#include "window/web/webform.h"

#include <emscripten/emscripten.h>

#include <optional>

namespace {

// The page's one form, from load to the end of the page.
std::optional<Velmora::WebForm>& Form()
{
    static std::optional<Velmora::WebForm> form;
    return form;
}

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void velmora_load() { Form().emplace(); }

EMSCRIPTEN_KEEPALIVE void velmora_go()
{
    if (auto& form = Form()) {
        form->buttonGO_Click();
    }
}

EMSCRIPTEN_KEEPALIVE void velmora_close()
{
    if (auto& form = Form()) {
        form->buttonClose_Click();
    }
}

EMSCRIPTEN_KEEPALIVE void velmora_step_text_changed()
{
    if (auto& form = Form()) {
        form->textBox1_TextChanged();
    }
}

EMSCRIPTEN_KEEPALIVE void velmora_tick()
{
    if (auto& form = Form()) {
        form->frame_Tick();
    }
}

EMSCRIPTEN_KEEPALIVE void velmora_page_resized()
{
    if (auto& form = Form()) {
        form->page_Resize();
    }
}
}
