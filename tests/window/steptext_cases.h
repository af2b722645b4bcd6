#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace Velmora::Testing {

// Step texts and what they stand for, in a locale with a full stop for the
// decimal point and a comma between digit groups, or in one with a decimal
// comma and full stops between groups. Both shells' readers are checked
// against this one table.
struct StepTextCase {
    const char* name;
    const char* text;
    bool taken;
    double value;
};

inline std::vector<StepTextCase> StepTextCases(bool commaDecimal)
{
    std::vector<StepTextCase> cases{
        { "default", "0.01", true, 0.01 },
        { "blanks around", "  0.5 \t", true, 0.5 },
        { "negative", "-0.25", true, -0.25 },
        { "exponent", "1e-3", true, 0.001 },
        { "integer", "2", true, 2.0 },
        { "empty", "", false, 0.0 },
        { "word", "fast", false, 0.0 },
        { "nan", "NaN", false, 0.0 },
        { "infinity", "-inf", false, 0.0 },
        { "overflow", "1e400", false, 0.0 },
    };
    if (commaDecimal) {
        cases.push_back({ "user decimal comma", "0,5", true, 0.5 });
        cases.push_back({ "comma is no group separator", "1,500", true, 1.5 });
        cases.push_back({ "full stops group the digits", "0.0.1", true, 1.0 });
        cases.push_back({ "grouped with a decimal comma", "1.500,5", true, 1500.5 });
    } else {
        cases.push_back({ "two points", "0.0.1", false, 0.0 });
        cases.push_back({ "user group separator", "1,500.5", true, 1500.5 });
        cases.push_back({ "decimal comma is no number", "1.500,5", false, 0.0 });
    }
    return cases;
}

// A reader's answer as one line of text, exact to the last bit, so that a
// program on another platform can print it and this one compare it.
inline std::string StepTextResult(std::optional<double> value)
{
    if (!value) {
        return "not taken";
    }
    // Its bits in hexadecimal: every C++ library can print those (the web
    // build's cannot print a double in hexadecimal).
    std::uint64_t bits = 0;
    std::memcpy(&bits, &*value, sizeof bits);
    std::string text(16, '0');
    for (std::size_t digit = text.size(); digit-- > 0; bits >>= 4U) {
        text[digit] = "0123456789abcdef"[bits & 0xFU];
    }
    return text;
}

} // namespace Velmora::Testing
