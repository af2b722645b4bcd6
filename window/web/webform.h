#pragma once

#include "motion/animation.h"
#include "window/design/layout.h"
#include "window/design/steptext.h"
#include "window/web/stepnote.h"
#include "window/web/webanimationhost.h"

namespace Velmora {

// The window as a page: its controls laid out from the shared design,
// scaled by the page's font (made smaller where the page is too narrow for
// the row), and the animation cycle behind them.
class WebForm {
public:
    WebForm();

    void buttonGO_Click();
    void buttonClose_Click();
    void textBox1_TextChanged();
    void frame_Tick();
    void page_Resize();

    [[nodiscard]] bool Ended() const { return ended_; }

private:
    void InitializeComponent();
    // Places the controls for the page's width, with the font fitted to it.
    void PlaceControls();

    // How the page's font measures, in CSS pixels.
    FontMeasure font_;
    FontMeasure fitted_{};
    // Whether the controls were last laid out for a finger.
    bool touch_ = false;
    // Before the host, which tells it the step text's problems.
    StepNote labelNote_;
    WebAnimationHost host_;
    AnimationCycle cycle_;
    bool ended_ = false;
};

} // namespace Velmora
