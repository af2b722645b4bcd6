#pragma once

#include <QString>

#include <optional>

namespace Velmora {

// The step size a text stands for. A plain number with a full stop for the
// decimal point ("0.01", "-2.5e-3") is read as such in every locale, so the
// default text means the same everywhere; anything else is read with the
// user's number conventions. Blanks around the number are allowed. A text
// that is no number, or no finite one ("nan", "inf", "1e400"), gives nothing.
std::optional<double> ParseStepText(const QString& text);

// What the window shows when the step text is not taken.
QString StepTextProblem();

} // namespace Velmora
