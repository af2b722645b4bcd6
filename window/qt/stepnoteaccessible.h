#pragma once

#include <QAccessibleWidget>

namespace Velmora {

class StepNote;

// What assistive technology sees of the step note: an alert named by the
// note's text, which a screen reader speaks as the note appears.
class StepNoteAccessible : public QAccessibleWidget {
public:
    explicit StepNoteAccessible(StepNote& note);

    [[nodiscard]] QString text(QAccessible::Text kind) const override;

    // Makes every step note present itself this way; once is enough.
    static void Install();

private:
    const StepNote& note_;
};

} // namespace Velmora
