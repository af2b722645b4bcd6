#include "window/design/steptext.h"

#include "motion/animation.h"
#include "window/design/layout.h"

#include <fast_float/fast_float.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace Velmora {

namespace {

// The blanks allowed around a number.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// No-break spaces, which a keyboard types as plain spaces.
bool IsNoBreakSpace(std::string_view separator) { return separator == "\u00A0" || separator == "\u202F"; }

// The length of the separator at the start of rest, or 0 when it is not there.
std::size_t Match(std::string_view rest, std::string_view separator)
{
    if (!separator.empty() && rest.starts_with(separator)) {
        return separator.size();
    }
    return 0;
}

std::size_t MatchGroup(std::string_view rest, std::string_view separator)
{
    if (const std::size_t length = Match(rest, separator); length > 0) {
        return length;
    }
    return IsNoBreakSpace(separator) && rest.starts_with(' ') ? 1 : 0;
}

// The text rewritten in the plain form ("-1234.5e-6"), or nothing when it is
// not a number in these conventions.
std::optional<std::string> PlainForm(std::string_view text, const NumberConventions& conventions)
{
    std::string plain;
    std::size_t at = 0;
    const auto rest = [&] { return text.substr(at); };
    const auto next = [&]() -> char { return at < text.size() ? text[at] : '\0'; };

    while (IsBlank(next())) {
        ++at;
    }
    if (next() == '+' || next() == '-') {
        if (next() == '-') {
            plain += '-';
        }
        ++at;
    }
    bool digits = false;
    bool decimalPoint = false;
    while (true) {
        if (IsDigit(next())) {
            plain += next();
            digits = true;
            ++at;
        } else if (const std::size_t point = decimalPoint ? 0 : Match(rest(), conventions.decimalSeparator);
                   point > 0) {
            plain += '.';
            decimalPoint = true;
            at += point;
        } else if (const std::size_t group
                   = digits && !decimalPoint ? MatchGroup(rest(), conventions.groupSeparator) : 0;
                   group > 0) {
            at += group;
        } else {
            break;
        }
    }
    if (!digits) {
        return std::nullopt;
    }
    if (next() == 'e' || next() == 'E') {
        // Without a digit after it, the e is not part of the number.
        std::size_t exponent = at + 1;
        std::string sign;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) {
            sign = text[exponent] == '-' ? "-" : "";
            ++exponent;
        }
        if (exponent < text.size() && IsDigit(text[exponent])) {
            plain += 'e' + sign;
            at = exponent;
            while (IsDigit(next())) {
                plain += next();
                ++at;
            }
        }
    }
    while (IsBlank(next())) {
        ++at;
    }
    if (at != text.size()) {
        return std::nullopt;
    }
    return plain;
}

// Whether a number in the plain form is 1 or more in magnitude, told from
// where its first significant digit stands: it has no double value when it
// is out of range.
bool AtLeastOne(std::string_view plain)
{
    const std::size_t exponentAt = plain.find('e');
    const std::string_view digits = plain.substr(0, exponentAt);
    const std::size_t first = digits.find_first_of("123456789");
    if (first == std::string_view::npos) {
        return false;
    }
    // The power of ten of the first significant digit.
    const std::size_t point = std::min(digits.find('.'), digits.size());
    auto power = first < point ? static_cast<long long>(point - first - 1) : -static_cast<long long>(first - point);
    if (exponentAt != std::string_view::npos) {
        std::string_view exponent = plain.substr(exponentAt + 1);
        const bool negative = exponent.starts_with('-');
        exponent.remove_prefix(negative ? 1 : 0);
        // Far beyond any text's length, so the sum's sign is the true one.
        constexpr long long Beyond = 1'000'000'000'000'000;
        long long magnitude = 0;
        for (const char digit : exponent) {
            magnitude = std::min(magnitude * 10 + (digit - '0'), Beyond);
        }
        power += negative ? -magnitude : magnitude;
    }
    return power >= 0;
}

// The double a number in the plain form stands for, exactly, or nothing when
// it is out of the double range.
std::optional<double> PlainValue(const std::string& plain)
{
    // One conversion for every build, exact and independent of the C
    // library's locale: not every C++ library has std::from_chars for
    // doubles. It rounds a value out of range to infinity or zero instead of
    // saying so, and such values are not numbers here.
    double value = 0.0;
    const char* end = std::to_address(plain.cend());
    const auto [stop, error] = fast_float::from_chars(plain.data(), end, value);
    const bool nonZeroDigit = plain.substr(0, plain.find('e')).find_first_of("123456789") != std::string::npos;
    if (error != std::errc{} || stop != end || std::isinf(value) || (value == 0.0 && nonZeroDigit)) {
        return std::nullopt;
    }
    return value;
}

} // namespace

NumberConventions PlainNumbers() { return { ".", "" }; }

std::optional<double> ReadNumber(std::string_view text, const NumberConventions& conventions)
{
    // The number is rewritten in the plain form, then converted exactly.
    const std::optional<std::string> plain = PlainForm(text, conventions);
    return plain ? PlainValue(*plain) : std::nullopt;
}

StepTextReading ReadStepText(std::string_view text, const NumberConventions& user)
{
    // Why the first form the text is a number in gives no step.
    std::optional<StepTextProblem> problem;
    for (const NumberConventions& conventions : { PlainNumbers(), user }) {
        const std::optional<std::string> plain = PlainForm(text, conventions);
        if (!plain) {
            continue;
        }
        if (const std::optional<double> value = PlainValue(*plain)) {
            if (std::fabs(*value) <= LargestStepSize) {
                return { value };
            }
            // A double, but too large for a step: no later form is tried.
            return { std::nullopt, problem.value_or(StepTextProblem::TooLarge) };
        }
        if (!problem) {
            problem = AtLeastOne(*plain) ? StepTextProblem::TooLarge : StepTextProblem::TooSmall;
        }
    }
    return { std::nullopt, problem.value_or(StepTextProblem::NotANumber) };
}

std::string StepTextNote(StepTextProblem problem, const NumberConventions& user)
{
    std::string example(TextBox1Design.text);
    if (const std::size_t point = example.find('.'); point != std::string::npos && !user.decimalSeparator.empty()) {
        example.replace(point, 1, user.decimalSeparator);
    }
    return std::string(StepTextProblemTexts.at(static_cast<std::size_t>(problem))) + " Type a step size such as "
        + example + " and press GO.";
}

} // namespace Velmora
