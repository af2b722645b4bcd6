#pragma once

#include "window/design/steptext.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Velmora::Testing {

// Step texts and what they stand for, in a locale with a full stop for the
// decimal point and a comma between digit groups, or in one with a decimal
// comma and full stops between groups. Both shells' readers are checked
// against this one table.
struct StepTextCase {
    const char* name;
    std::string text;
    bool taken;
    double value;
    // Why a text is not taken.
    StepTextProblem problem;
};

inline StepTextCase Taken(const char* name, std::string text, double value)
{
    return { name, std::move(text), true, value, StepTextProblem::NotANumber };
}

inline StepTextCase Refused(const char* name, std::string text, StepTextProblem problem)
{
    return { name, std::move(text), false, 0.0, problem };
}

inline std::vector<StepTextCase> StepTextCases(bool commaDecimal)
{
    using enum StepTextProblem;
    std::vector<StepTextCase> cases{
        Taken("default", "0.01", 0.01),
        Taken("blanks around", "  0.5 \t", 0.5),
        Taken("negative", "-0.25", -0.25),
        Taken("exponent", "1e-3", 0.001),
        Taken("integer", "2", 2.0),
        Refused("empty", "", NotANumber),
        Refused("word", "fast", NotANumber),
        Refused("nan", "NaN", NotANumber),
        Refused("infinity", "-inf", NotANumber),
        Refused("overflow", "1e400", TooLarge),
        Refused("beyond the largest step", "1e308", TooLarge),
        Refused("negative beyond the largest step", "-1e300", TooLarge),
        Refused("400 digits", std::string(400, '9'), TooLarge),
        Refused("underflow", "1e-400", TooSmall),
        Refused("negative underflow", "-0.000001e-330", TooSmall),
    };
    if (commaDecimal) {
        cases.push_back(Taken("user decimal comma", "0,5", 0.5));
        cases.push_back(Taken("comma is no group separator", "1,500", 1.5));
        cases.push_back(Taken("full stops group the digits", "0.0.1", 1.0));
        cases.push_back(Taken("grouped with a decimal comma", "1.500,5", 1500.5));
        cases.push_back(Refused("decimal comma underflow", "0,1e-400", TooSmall));
    } else {
        cases.push_back(Refused("two points", "0.0.1", NotANumber));
        cases.push_back(Taken("user group separator", "1,500.5", 1500.5));
        cases.push_back(Refused("decimal comma is no number", "1.500,5", NotANumber));
        cases.push_back(Refused("grouped overflow", "1,000e400", TooLarge));
    }
    return cases;
}

// A reader's answer as one line of text, exact to the last bit, so that a
// program on another platform can print it and this one compare it.
inline std::string StepTextResult(const StepTextReading& reading)
{
    if (!reading.step) {
        return "not taken: " + std::string(StepTextProblemTexts.at(static_cast<std::size_t>(reading.problem)));
    }
    // Its bits in hexadecimal: every C++ library can print those (the web
    // build's cannot print a double in hexadecimal).
    std::uint64_t bits = 0;
    std::memcpy(&bits, &*reading.step, sizeof bits);
    std::string text(16, '0');
    for (std::size_t digit = text.size(); digit-- > 0; bits >>= 4U) {
        text[digit] = "0123456789abcdef"[bits & 0xFU];
    }
    return text;
}

} // namespace Velmora::Testing
