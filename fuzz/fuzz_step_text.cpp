// Any text in the step box, read with any of a range of user conventions:
// reading never fails, a number it gives is finite and no larger than the
// largest step, blanks around the text change nothing, and a text in the
// plain form reads the same whatever the user's conventions.

#include "fuzz/input.h"
#include "fuzz/require.h"
#include "motion/animation.h"
#include "window/design/steptext.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

using Velmora::NumberConventions;
using Velmora::Fuzzing::Require;

namespace {

struct Separators {
    std::string_view decimal;
    std::string_view group;
};

// The first byte of the input picks the user's separators.
constexpr std::array<Separators, 9> Conventions{ {
    { ".", "," }, // en_US
    { ",", "." }, // de_DE
    { ",", "\u00A0" }, // fr_FR
    { ",", "\u202F" }, // fr_FR, newer
    { ".", "\u2019" }, // de_CH
    { ".", "" },
    { ",", "," },
    { "", "" },
    { "<>", "::" },
} };

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Velmora::Fuzzing::Input input(data, size);
    if (input.Size() == 0) {
        return 0;
    }
    const Separators& separators = Conventions.at(input.Read<std::uint8_t>() % Conventions.size());
    const NumberConventions user{ std::string(separators.decimal), std::string(separators.group) };
    const std::string text = input.ReadRest();

    const Velmora::StepTextReading reading = Velmora::ReadStepText(text, user);
    const std::optional<double>& step = reading.step;
    if (step) {
        Require(std::isfinite(*step) && std::fabs(*step) <= Velmora::LargestStepSize);
    }
    const Velmora::StepTextReading padded = Velmora::ReadStepText(" " + text + "\t", user);
    Require(padded.step.has_value() == step.has_value());
    if (step) {
        Require(*padded.step == *step || (std::isnan(*padded.step) && std::isnan(*step)));
    } else {
        Require(padded.problem == reading.problem);
    }
    if (const std::optional<double> plain = Velmora::ReadNumber(text, Velmora::PlainNumbers());
        plain && std::fabs(*plain) <= Velmora::LargestStepSize) {
        Require(step.has_value() && *step == *plain);
    }
    // A text in the plain form that is not taken is a number out of range,
    // and the note says so.
    if (!step && Velmora::ReadNumber(text, Velmora::PlainNumbers())) {
        Require(reading.problem != Velmora::StepTextProblem::NotANumber);
    }
    // The note's example is always taken.
    const std::string note = Velmora::StepTextNote(reading.problem, user);
    const std::string_view example = std::string_view(note).substr(note.find("such as ") + 8);
    Require(Velmora::ReadStepText(example.substr(0, example.find(" and press")), user).step == 0.01);
    return 0;
}
