/*
 * Pins the exact text that calc::FormatPercent gives for a fraction, from rounding and carries to
 * the extremes of a double. Each table row becomes one test that passes a comma; a separate test
 * varies the separator and needs no table.
 */
#include "rates.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>

namespace {

struct PercentCase {
    // Becomes the test's name, so it must be unique in the table and hold only letters, digits or
    // underscores.
    const char* name;
    // A fraction, not a percentage: 0.1268250301 is 12.68250301 %, shown as 12,68%.
    double value;
    const char* italian;  // comma as separator
};

// Test listings name the row, not its bytes.
void PrintTo(const PercentCase& row, std::ostream* os) { *os << row.name; }

class FormatPercentTest : public testing::TestWithParam<PercentCase> {};

TEST_P(FormatPercentTest, WritesTwoDecimalsWithTheGivenSeparator) {
    const PercentCase& c = GetParam();
    // Whole texts are compared, so a stray minus fails too: -0.00001 is -0.001 %, which rounds to
    // 0,00% without a sign.
    EXPECT_EQ(calc::FormatPercent(c.value, ","), c.italian);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Values, FormatPercentTest,
    testing::Values(
        PercentCase{"OnePercent", 0.01, "1,00%"},
        PercentCase{"RoundsDown", 0.1268250301, "12,68%"},
        PercentCase{"MinusOne", -1.0, "-100,00%"},
        PercentCase{"Zero", 0.0, "0,00%"},
        PercentCase{"HalfOfAHundredth", 0.005, "0,50%"},
        PercentCase{"OneSixtieth", 1.0 / 60.0, "1,67%"},
        PercentCase{"HalfRoundsUpAsRead", 0.01005, "1,01%"},
        PercentCase{"HalfRoundsUpAsRead2", 0.02675, "2,68%"},
        PercentCase{"NegativeHalfAwayFromZero", -0.01005, "-1,01%"},
        PercentCase{"HalfBelowOne", 0.00125, "0,13%"},
        PercentCase{"CarryThroughAllDigits", 0.0999995, "10,00%"},
        PercentCase{"JustBelowHalf", 0.010049999, "1,00%"},
        PercentCase{"CarryIntoNewDigit", 9.99995, "1000,00%"},
        PercentCase{"MinusZero", -0.0, "0,00%"},
        PercentCase{"NegativeRoundsToZero", -0.00001, "0,00%"},
        PercentCase{"TinyPositive", 1e-300, "0,00%"},
        PercentCase{"SmallestThatRoundsUp", 0.00005, "0,01%"},
        PercentCase{"NoDigitGrouping", 12345.678, "1234567,80%"},
        PercentCase{"LargeKeepsFifteenDigits", 1e20, "10000000000000000000000,00%"},
        PercentCase{"Subnormal", std::numeric_limits<double>::denorm_min(), "0,00%"}),
    [](const testing::TestParamInfo<PercentCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST(FormatPercent, UsesTheCallersSeparator) {
    EXPECT_EQ(calc::FormatPercent(1.0 / 60.0, "."), "1.67%");
    // The separator may take several bytes. The expected text is split because a hex escape takes
    // every hex digit that follows, so 67 would be read as part of \xab.
    EXPECT_EQ(calc::FormatPercent(1.0 / 60.0, "\xd9\xab"),
              "1\xd9\xab"
              "67%");  // Arabic decimal separator
}

}  // namespace
