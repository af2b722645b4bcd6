#pragma once

#include <optional>
#include <string>

namespace Velmora {

// The step size a text stands for. A plain number with a full stop for the
// decimal point ("0.01", "-2.5e-3") is read as such whatever the user's
// conventions; otherwise the user's decimal separator is taken for the full
// stop. Blanks around the number are allowed. A text that is no number, or
// no finite one, gives nothing.
std::optional<double> ParseStepText(const std::string& text, const std::string& decimalSeparator);

// The user's decimal separator, in UTF-8 and as wide text.
std::string UserDecimalSeparator();
std::wstring UserDecimalSeparatorWide();

} // namespace Velmora
