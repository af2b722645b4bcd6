#include "window/design/steptext.h"

#include "motion/animation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace Velmora {
namespace {

const NumberConventions EnglishUs{ ".", "," };
const NumberConventions German{ ",", "." };
// A no-break space groups the digits, as in French.
const NumberConventions French{ ",", "\u00A0" };
// A narrow no-break space, as newer French settings have it.
const NumberConventions FrenchNarrow{ ",", "\u202F" };
// A typographic apostrophe groups the digits, as in Swiss German.
const NumberConventions Swiss{ ".", "\u2019" };

struct Case {
    const char* text = "";
    std::optional<double> step;
};

void ExpectSteps(const NumberConventions& user, std::initializer_list<Case> cases)
{
    for (const Case& c : cases) {
        const std::optional<double> step = ReadStepText(c.text, user).step;
        EXPECT_EQ(step.has_value(), c.step.has_value()) << '"' << c.text << '"';
        if (step && c.step) {
            EXPECT_EQ(*step, *c.step) << '"' << c.text << '"';
        }
    }
}

// The plain form reads the same whatever the user's conventions.
TEST(ReadStepText, ThePlainFormReadsTheSameEverywhere)
{
    for (const NumberConventions& user : { EnglishUs, German, French, Swiss, NumberConventions{} }) {
        ExpectSteps(user,
            {
                { "0.01", 0.01 },
                { "  0.5 \t", 0.5 },
                { "\r\n0.5\v\f", 0.5 },
                { "-0.25", -0.25 },
                { "+0.25", 0.25 },
                { "1e-3", 0.001 },
                { "1E+3", 1000.0 },
                { "-2.5e-3", -0.0025 },
                { "2", 2.0 },
                { ".5", 0.5 },
                { "5.", 5.0 },
                { "-.5e1", -5.0 },
                { "007", 7.0 },
                { "-0", -0.0 },
                { "1e-310", 1e-310 },
            });
    }
}

TEST(ReadStepText, TextsThatAreNoNumberAnywhere)
{
    for (const NumberConventions& user : { EnglishUs, German, French, Swiss, NumberConventions{} }) {
        ExpectSteps(user,
            {
                { "", std::nullopt },
                { "   \t ", std::nullopt },
                { "fast", std::nullopt },
                { "0.01x", std::nullopt },
                { "- 1", std::nullopt },
                { "--1", std::nullopt },
                { "+-1", std::nullopt },
                { "1-", std::nullopt },
                { ".", std::nullopt },
                { "-", std::nullopt },
                { "e5", std::nullopt },
                { "1e", std::nullopt },
                { "1e+", std::nullopt },
                { "1e 5", std::nullopt },
                { "0x10", std::nullopt },
                { "NaN", std::nullopt },
                { "nan", std::nullopt },
                { "inf", std::nullopt },
                { "-inf", std::nullopt },
                { "Infinity", std::nullopt },
                // Out of the double range: too large, or so small it would
                // become zero.
                { "1e400", std::nullopt },
                { "1e-400", std::nullopt },
                // Digits and blanks other than ASCII ones.
                { "\u0660\u066B\u0660\u0661", std::nullopt },
                { "\uFF10\uFF0E\uFF10\uFF11", std::nullopt },
                { "\u00A00.5", std::nullopt },
                { "\u22120.5", std::nullopt },
            });
    }
}

TEST(ReadStepText, EnglishUsConventions)
{
    ExpectSteps(EnglishUs,
        {
            { "1,500.5", 1500.5 },
            { "1,500", 1500.0 },
            { "-1,234,567.25", -1234567.25 },
            { "1,000e-3", 1.0 },
            // Group spacing is not checked, and a trailing separator is
            // allowed, as the integer part runs on.
            { "1,5,00", 1500.0 },
            { "1,,500", 1500.0 },
            { "1,", 1.0 },
            // A separator needs a digit before it, and none comes after the
            // decimal point.
            { ",5", std::nullopt },
            { "-,5", std::nullopt },
            { "1.500,5", std::nullopt },
            { "0,5", 5.0 },
            { "1.5.5", std::nullopt },
            { "1 500", std::nullopt },
            { "1 e5", std::nullopt },
        });
}

TEST(ReadStepText, GermanConventions)
{
    ExpectSteps(German,
        {
            { "0,5", 0.5 },
            { "1.500,5", 1500.5 },
            { "-1.234.567,25", -1234567.25 },
            { ",5", 0.5 },
            { "2,5e-1", 0.25 },
            { " 0,01 ", 0.01 },
            // The plain form comes first: a full stop with up to three
            // digits after it is a decimal point, not a group separator.
            { "1.500", 1.5 },
            { "1,500", 1.5 },
            { "0.0.1", 1.0 },
            { "1.500.000", 1500000.0 },
            // Out of range in the plain form, a step in the user's.
            { "0.00001e-320", 1e-320 },
            { "1,5,5", std::nullopt },
            { "1,500.5", std::nullopt },
            { "1 500,5", std::nullopt },
        });
}

TEST(ReadStepText, NoBreakSpaceGroupSeparatorsAlsoMatchAPlainSpace)
{
    for (const NumberConventions& user : { French, FrenchNarrow }) {
        ExpectSteps(user,
            {
                { "0,5", 0.5 },
                { "1 500,5", 1500.5 },
                { "1\u00A0500,5", user.groupSeparator == "\u00A0" ? std::optional(1500.5) : std::nullopt },
                { "1\u202F500,5", user.groupSeparator == "\u202F" ? std::optional(1500.5) : std::nullopt },
                { " 1 500 ", 1500.0 },
                { "1  500", 1500.0 },
                { " 500", 500.0 },
                { "- 500", std::nullopt },
                { "1 e5", 100000.0 },
            });
    }
}

TEST(ReadStepText, SeparatorsOfMoreThanOneByte)
{
    ExpectSteps(Swiss,
        {
            { "1\u2019500.5", 1500.5 },
            { "1'500.5", std::nullopt },
            // Half of the separator's bytes is no separator.
            { "1\xE2\x80"
              "500",
                std::nullopt },
        });
    ExpectSteps(NumberConventions{ "<>", "::" },
        {
            { "1::500<>25", 1500.25 },
            { "<>5", 0.5 },
            { "1:500", std::nullopt },
            { "1<5", std::nullopt },
        });
}

// Settings a user may make: the decimal point read first where both
// separators are the same, and no separator at all where one is empty.
TEST(ReadStepText, UnusualConventions)
{
    ExpectSteps(NumberConventions{ ",", "," },
        {
            { "1,5", 1.5 },
            { "1,500,5", std::nullopt },
        });
    ExpectSteps(NumberConventions{ ",", "" },
        {
            { "0,5", 0.5 },
            { "1 500", std::nullopt },
        });
    ExpectSteps(NumberConventions{ "", "" },
        {
            { "0.5", 0.5 },
            { "0,5", std::nullopt },
        });
}

// Up to LargestStepSize every phase a run reaches has finite angles; beyond
// it the text gets the same answer as infinity.
TEST(ReadStepText, StepsWhoseAnglesCouldOverflowAreNotTaken)
{
    ExpectSteps(EnglishUs,
        {
            { "9.7e288", 9.7e288 },
            { "-9.7e288", -9.7e288 },
            { "9.8e288", std::nullopt },
            { "-9.8e288", std::nullopt },
            { "1e300", std::nullopt },
            { "1e308", std::nullopt },
            { "-1e308", std::nullopt },
            { "179,769,313,486,231,570,000,000,000,000,000,000,000", 1.7976931348623157e38 },
        });
    const std::string largest = "9.7453140113e288";
    ASSERT_LT(std::stod(largest), LargestStepSize);
    EXPECT_TRUE(ReadStepText(largest, German).step);
}

TEST(ReadStepText, ManyDigitsAreReadExactly)
{
    EXPECT_EQ(ReadStepText("0." + std::string(5000, '0') + "1e5000", EnglishUs).step, 0.1);
    EXPECT_EQ(ReadStepText(std::string(100000, '7'), EnglishUs).step, std::nullopt);
    EXPECT_EQ(ReadStepText("1e" + std::string(100000, '9'), EnglishUs).step, std::nullopt);
    EXPECT_EQ(ReadStepText("0e" + std::string(100000, '9'), EnglishUs).step, 0.0);
}

TEST(StepTextNote, GivesTheDefaultStepInTheUsersNotation)
{
    const StepTextProblem problem = StepTextProblem::NotANumber;
    EXPECT_EQ(StepTextNote(problem, EnglishUs), "Not a number. Type a step size such as 0.01 and press GO.");
    EXPECT_EQ(StepTextNote(problem, German), "Not a number. Type a step size such as 0,01 and press GO.");
    EXPECT_EQ(StepTextNote(problem, Swiss), "Not a number. Type a step size such as 0.01 and press GO.");
    EXPECT_EQ(StepTextNote(problem, NumberConventions{}), "Not a number. Type a step size such as 0.01 and press GO.");
    // What the note suggests is taken.
    for (const NumberConventions& user : { EnglishUs, German, French, NumberConventions{ "<>", "::" } }) {
        const std::string note = StepTextNote(problem, user);
        const std::string example
            = note.substr(note.find("such as ") + 8, note.find(" and") - note.find("such as ") - 8);
        EXPECT_EQ(ReadStepText(example, user).step, 0.01) << example;
    }
}

// A number that is merely too large or too small in magnitude is told so, not
// that it is no number.
TEST(StepTextNote, SaysWhyATextIsNotTaken)
{
    struct NoteCase {
        std::string text;
        const NumberConventions& user;
        const char* note;
    };
    const char* const notANumber = "Not a number. Type a step size such as 0.01 and press GO.";
    const char* const tooLarge = "The number is too large. Type a step size such as 0.01 and press GO.";
    const char* const tooSmall = "The number is too small. Type a step size such as 0.01 and press GO.";
    const std::initializer_list<NoteCase> cases{
        { "fast", EnglishUs, notANumber },
        { "", EnglishUs, notANumber },
        { "inf", EnglishUs, notANumber },
        { "1e", EnglishUs, notANumber },
        { "1.500,5", EnglishUs, notANumber },
        // Beyond the largest step, but a double.
        { "9.8e288", EnglishUs, tooLarge },
        { "1e308", EnglishUs, tooLarge },
        { "-1e300", EnglishUs, tooLarge },
        // Beyond the double range.
        { "1e400", EnglishUs, tooLarge },
        { "-1e400", EnglishUs, tooLarge },
        { std::string(400, '1'), EnglishUs, tooLarge },
        { "0." + std::string(400, '0') + "1e800", EnglishUs, tooLarge },
        { "1e" + std::string(100000, '9'), EnglishUs, tooLarge },
        { "1,000e400", EnglishUs, tooLarge },
        // So small they would become zero.
        { "1e-400", EnglishUs, tooSmall },
        { "-1e-400", EnglishUs, tooSmall },
        { "0." + std::string(400, '0') + "1", EnglishUs, tooSmall },
        { std::string(400, '1') + "e-800", EnglishUs, tooSmall },
        { "1e-" + std::string(100000, '9'), EnglishUs, tooSmall },
        { "0,1e-400", German, "The number is too small. Type a step size such as 0,01 and press GO." },
        // Too small in the plain form and too large in the user's: the plain
        // form, read first, says why.
        { "1." + std::string(700, '0') + "1e-330", German,
            "The number is too small. Type a step size such as 0,01 and press GO." },
    };
    for (const NoteCase& c : cases) {
        const StepTextReading reading = ReadStepText(c.text, c.user);
        ASSERT_EQ(reading.step, std::nullopt) << c.text.substr(0, 40);
        EXPECT_EQ(StepTextNote(reading.problem, c.user), c.note) << c.text.substr(0, 40);
    }
}

} // namespace
} // namespace Velmora
