/*
 * Checks both conversions from outside, comparing the whole Outcome, kind and text, so spacing,
 * rounding and the choice of message are all pinned down. Each conversion has a table of rows run
 * through one parameterised test with the default names and a decimal comma. Two separate tests
 * then cover the name table itself: one with a changed name, one with a frequency it lacks. The
 * number parsing and rounding helpers are exercised only through these results.
 */
#include "rates.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace calc {
// Readable failure output.
void PrintTo(const Outcome& outcome, std::ostream* os) {
    *os << (outcome.kind == Outcome::Kind::Result ? "result \"" : "message \"") << outcome.text << '"';
}
}  // namespace calc

namespace {

using calc::Outcome;
using Kind = Outcome::Kind;

Outcome ResultText(std::string text) { return {Kind::Result, std::move(text)}; }
// Rows pass the constants from rates.h, so rewording a message does not break them, whereas result
// texts are spelled out in full.
Outcome MessageText(std::string_view text) { return {Kind::Message, std::string(text)}; }

struct NominalEffectiveCase {
    // Also becomes part of the test's name, so it must be unique within its table and hold only
    // letters, digits or underscores.
    const char* name;
    const char* rate;
    // True divides the rate by the frequency, false multiplies: 5 with "3" gives 1,67, and 7.5
    // with "2" gives 15,00.
    bool nominal;
    // A nullopt stands for a drop-down with nothing selected, which is different from an entry
    // that cannot be read.
    std::optional<std::string_view> entry;
    Outcome expected;
};

// Test listings name the row, not its bytes.
void PrintTo(const NominalEffectiveCase& row, std::ostream* os) { *os << row.name; }

class ConvertNominalEffectiveTest : public testing::TestWithParam<NominalEffectiveCase> {};

TEST_P(ConvertNominalEffectiveTest, GivesResultOrMessage) {
    const NominalEffectiveCase& c = GetParam();
    // Some rows sit on number limits: 12.06 / 12 is the half 1.005 and must give 1,01, "1e400" is
    // infinite as soon as it is read, and 1e308 becomes infinite only when multiplied by 12.
    EXPECT_EQ(calc::ConvertNominalEffective(c.rate, c.nominal, c.entry, calc::DefaultNameTable(), ","), c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rows, ConvertNominalEffectiveTest,
    testing::Values(
        NominalEffectiveCase{"MonthlyNominal", "12", true, "12", ResultText("1,00%   effettivo   mensile")},
        NominalEffectiveCase{"QuarterlyEffective", "3", false, "4", ResultText("12,00%   nominale   trimestrale")},
        NominalEffectiveCase{"FourMonthly", "5", true, "3", ResultText("1,67%   effettivo   quadrimestrale")},
        NominalEffectiveCase{"HalfYearlyEffective", "7.5", false, "2", ResultText("15,00%   nominale   semestrale")},
        NominalEffectiveCase{"UnreadableRateIsZero", "abc", true, "1", ResultText("0,00%   effettivo   annuale")},
        NominalEffectiveCase{"NegativeRate", "-6", true, "2", ResultText("-3,00%   effettivo   semestrale")},
        NominalEffectiveCase{"BlanksAreNotEmpty", "   ", true, "6", ResultText("0,00%   effettivo   bimestrale")},
        NominalEffectiveCase{"MinusZeroHasNoSign", "-0", true, "12", ResultText("0,00%   effettivo   mensile")},
        NominalEffectiveCase{"TinyNegativeHasNoSign", "-0.001", true, "12", ResultText("0,00%   effettivo   mensile")},
        NominalEffectiveCase{"HalfRoundsAsRead", "12.06", true, "12", ResultText("1,01%   effettivo   mensile")},
        NominalEffectiveCase{"EmptyRateFirst", "", true, std::nullopt, MessageText(calc::kAskForRate)},
        NominalEffectiveCase{"EmptyRateWithEntry", "", false, "12", MessageText(calc::kAskForRate)},
        NominalEffectiveCase{"NoEntry", "12", true, std::nullopt, MessageText(calc::kAskForFrequency)},
        NominalEffectiveCase{"OverflowingRate", "1e400", true, "12", MessageText(calc::kNotComputable)},
        NominalEffectiveCase{"ProductBeyondDouble", "1e308", false, "12", MessageText(calc::kNotComputable)}),
    [](const testing::TestParamInfo<NominalEffectiveCase>& info) { return std::string(info.param.name); });
// clang-format on

struct FrequencyCase {
    const char* name;
    const char* rate;
    std::optional<std::string_view> current;
    // The result carries the name of this frequency, not of the current one.
    std::optional<std::string_view> next;
    Outcome expected;
};

// Test listings name the row, not its bytes.
void PrintTo(const FrequencyCase& row, std::ostream* os) { *os << row.name; }

class ConvertFrequencyTest : public testing::TestWithParam<FrequencyCase> {};

TEST_P(ConvertFrequencyTest, GivesResultOrMessage) {
    const FrequencyCase& c = GetParam();
    // From 2 to 4 periods at 10, 1.1 squared is 1.21 and its fourth root 1.0488, hence 4,88. At
    // -150 the growth is -0.5: squared it gives 0.25 and so -75,00, but cubed it stays negative
    // and its square root is NaN, hence the message.
    EXPECT_EQ(calc::ConvertFrequency(c.rate, c.current, c.next, calc::DefaultNameTable(), ","), c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rows, ConvertFrequencyTest,
    testing::Values(
        FrequencyCase{"MonthlyToYearly", "1", "12", "1", ResultText("12,68%  effettivo  annuale")},
        FrequencyCase{"YearlyToMonthly", "12.68", "1", "12", ResultText("1,00%  effettivo  mensile")},
        FrequencyCase{"HalfYearlyToQuarterly", "10", "2", "4", ResultText("4,88%  effettivo  trimestrale")},
        FrequencyCase{"SameFrequency", "6", "6", "6", ResultText("6,00%  effettivo  bimestrale")},
        FrequencyCase{"ZeroRate", "0", "3", "2", ResultText("0,00%  effettivo  semestrale")},
        FrequencyCase{"WholeLoss", "-100", "12", "1", ResultText("-100,00%  effettivo  annuale")},
        FrequencyCase{"BelowMinusHundredEvenPower", "-150", "2", "1", ResultText("-75,00%  effettivo  annuale")},
        FrequencyCase{"RootOfNegative", "-150", "3", "2", MessageText(calc::kNotComputable)},
        FrequencyCase{"OverflowingRate", "1e400", "12", "1", MessageText(calc::kNotComputable)},
        FrequencyCase{"PowerBeyondDouble", "1e30", "12", "1", MessageText(calc::kNotComputable)},
        FrequencyCase{"EmptyRate", "", "12", "1", MessageText(calc::kAskForRate)},
        FrequencyCase{"EmptyRateBeforeMissingEntries", "", std::nullopt, std::nullopt, MessageText(calc::kAskForRate)},
        FrequencyCase{"NoCurrentEntry", "5", std::nullopt, "1", MessageText(calc::kAskForFrequency)},
        FrequencyCase{"NoNewEntry", "5", "12", std::nullopt, MessageText(calc::kAskForFrequency)}),
    [](const testing::TestParamInfo<FrequencyCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST(Conversions, UseTheTableTheyAreGiven) {
    calc::NameTable table = calc::DefaultNameTable();
    // Only the name changes; the number "12" stays, so the row is still found.
    table[0].name = "al mese";
    EXPECT_EQ(calc::ConvertNominalEffective("12", true, "12", table, ".").text, "1.00%   effettivo   al mese");
    // The twelfth root of 1.01 is about 1.00083, which shows as 0.08%.
    EXPECT_EQ(calc::ConvertFrequency("1", "1", "12", table, ".").text, "0.08%  effettivo  al mese");
}

TEST(Conversions, FrequencyMissingFromTableLeavesNameEmpty) {
    // No row has the number 5, yet 10 / 5 is still computed. The text then ends with the
    // separator, as a missing name is not treated as an error.
    EXPECT_EQ(calc::ConvertNominalEffective("10", true, "5", calc::DefaultNameTable(), ",").text,
              "2,00%   effettivo   ");
}

}  // namespace
