#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace Velmora {

// How the user writes numbers, as the platform reports it, in UTF-8. Either
// separator may be empty: then numbers have no such separator.
struct NumberConventions {
    std::string decimalSeparator;
    std::string groupSeparator;
};

// The conventions of the plain form that reads the same everywhere: a full
// stop for the decimal point and no group separators.
NumberConventions PlainNumbers();

// The number a text stands for in these conventions, or nothing when the text
// is not one. Accepted: blanks (space, tab, line breaks) around the number,
// one leading + or -, ASCII digits with at most one decimal separator, group
// separators anywhere in the integer part after its first digit (their
// spacing is not checked, so "1,5,00" is 1500), and an exponent: e or E, an
// optional sign and at least one digit. A group separator that is a no-break
// space (U+00A0 or U+202F) is also matched by a plain space, which is what a
// keyboard types. Where the two separators are the same, the first one read
// is the decimal separator. Other digits, signs and spaces, words for
// infinity or NaN, and values out of the double range (too large, or so
// small they would become zero) are not numbers.
std::optional<double> ReadNumber(std::string_view text, const NumberConventions& conventions);

// Why a step text is not taken: a number whose magnitude is above
// LargestStepSize or the double range is too large, one so small it would
// become zero is too small, and any other text is no number at all.
enum class StepTextProblem { NotANumber, TooLarge, TooSmall };

// What a step text stands for: the step size, or, when there is none, why.
struct StepTextReading {
    std::optional<double> step;
    // Only meaningful without a step.
    StepTextProblem problem = StepTextProblem::NotANumber;
};

// Reads a step text once: the plain form first, so "0.01" means the same in
// every locale, then the user's own conventions. A number whose magnitude is
// above LargestStepSize is not taken either. Where no step comes of it, the
// first form the text is a number in says why.
StepTextReading ReadStepText(std::string_view text, const NumberConventions& user);

// What the note says first about each problem, in the order of
// StepTextProblem: a user who typed a number is not told it is none.
inline constexpr std::array<std::string_view, 3> StepTextProblemTexts{
    "Not a number.",
    "The number is too large.",
    "The number is too small.",
};

// What the window says about a step text that is not taken, with the default
// step written in the user's conventions.
std::string StepTextNote(StepTextProblem problem, const NumberConventions& user);

} // namespace Velmora
