#pragma once

#include "window/design/layout.h"

#include <string>

namespace Velmora {

// The note shown when GO finds a step text that is not a number, placed by
// PlaceNote in CSS pixels whenever it is shown and whenever the page is
// resized. The page only measures the note's text and puts it where it is
// told.
class StepNote {
public:
    // `rowEnd` is the bounds of the row's rightmost control; `gap` is kept
    // between the note and the row and between the note and the page's edges.
    void Relayout(LayoutRect rowEnd, int gap);

    void Show(const std::string& text);
    void Hide();
    // Follows the page's new width while the note is shown.
    void PageResized() const;

private:
    void Place() const;

    LayoutRect rowEnd_{};
    int gap_ = 0;
    bool shown_ = false;
};

} // namespace Velmora
