// Any text in the step box: reading it never fails, and a number it gives is
// finite and the same with blanks around it.

#include "fuzz/require.h"
#include "window/qt/steptext.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdlib>

using Velmora::Fuzzing::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<double> step = Velmora::ParseStepText(text);
    if (step) {
        Require(std::isfinite(*step));
    }
    const std::optional<double> padded = Velmora::ParseStepText(QStringLiteral(" ") + text + QStringLiteral("\t"));
    Require(padded.has_value() == step.has_value());
    if (step) {
        Require(*padded == *step);
    }
    return 0;
}
