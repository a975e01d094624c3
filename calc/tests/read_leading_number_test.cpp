#include "rates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

namespace {

struct ReadCase {
    const char* name;
    std::string text;
    double expected;
};

// Test listings name the row, not its bytes.
void PrintTo(const ReadCase& row, std::ostream* os) { *os << row.name; }

class ReadLeadingNumberTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadLeadingNumberTest, ReadsTheLeadingNumber) {
    const ReadCase& c = GetParam();
    const double read = calc::ReadLeadingNumber(c.text);
    if (std::isinf(c.expected)) {
        EXPECT_EQ(read, c.expected);
    } else {
        EXPECT_DOUBLE_EQ(read, c.expected);
        EXPECT_EQ(std::signbit(read), std::signbit(c.expected));
    }
}

constexpr double kInf = std::numeric_limits<double>::infinity();

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadLeadingNumberTest,
    testing::Values(
        ReadCase{"Empty", "", 0.0},
        ReadCase{"OnlyBlanks", "   ", 0.0},
        ReadCase{"LeadingPoint", ".5", 0.5},
        ReadCase{"Negative", "-3", -3.0},
        ReadCase{"CommaEndsTheNumber", "7,25", 7.0},
        ReadCase{"PercentSignEndsTheNumber", "3.5%", 3.5},
        ReadCase{"NoNumber", "abc", 0.0},
        ReadCase{"BlankInsideDigits", "1 2.5", 12.5},
        ReadCase{"TrailingGarbage", "12abc", 12.0},
        ReadCase{"Exponent", "1e2", 100.0},
        ReadCase{"UpperCaseNegativeExponent", "25E-1", 2.5},
        ReadCase{"PlusSign", "+4.5", 4.5},
        ReadCase{"BlanksEverywhere", " \t-\n1 . 5 e 1", -15.0},
        ReadCase{"CarriageReturnIsNotBlank", "\r5", 0.0},
        ReadCase{"SignAlone", "-", 0.0},
        ReadCase{"PointAlone", ".", 0.0},
        ReadCase{"TrailingPoint", "5.", 5.0},
        ReadCase{"NegativeLeadingPoint", "-.25", -0.25},
        ReadCase{"ExponentWithoutDigits", "1e", 1.0},
        ReadCase{"ExponentSignWithoutDigits", "1e+", 1.0},
        ReadCase{"ExponentWithoutMantissa", "e5", 0.0},
        ReadCase{"SecondSignStops", "+-3", 0.0},
        ReadCase{"SecondPointStops", "1.2.3", 1.2},
        ReadCase{"HexadecimalIsNotRead", "0x10", 0.0},
        ReadCase{"InfIsNotRead", "inf", 0.0},
        ReadCase{"InfinityIsNotRead", "-infinity", 0.0},
        ReadCase{"NanIsNotRead", "nan", 0.0},
        ReadCase{"OtherExponentLetterStops", "1d2", 1.0},
        ReadCase{"MinusSignReadsAsMinus", "\u22125", -5.0},
        ReadCase{"EnDashReadsAsMinus", "\u20135.5", -5.5},
        ReadCase{"HyphenReadsAsMinus", "\u20101", -1.0},
        ReadCase{"HorizontalBarReadsAsMinus", "\u20152", -2.0},
        ReadCase{"SmallHyphenMinusReadsAsMinus", "\ufe633", -3.0},
        ReadCase{"FullwidthHyphenMinusReadsAsMinus", "\uff0d4", -4.0},
        ReadCase{"FullwidthPlusReadsAsPlus", "\uff0b5", 5.0},
        ReadCase{"SmallPlusReadsAsPlus", "\ufe625", 5.0},
        ReadCase{"MinusSignAfterBlanks", " \u2212 5", -5.0},
        ReadCase{"MinusSignInTheExponent", "25e\u22121", 2.5},
        ReadCase{"MinusSignAfterTheNumberStops", "5\u22123", 5.0},
        ReadCase{"MinusSignThenHyphenMinusStops", "\u2212-5", 0.0},
        ReadCase{"LeadByteOfMinusSignAloneStops", "\xe2\x88" "5", 0.0},
        ReadCase{"NonAsciiDigitStops", "3\xd9\xa3", 3.0},
        ReadCase{"HighBytesRead0", "\xff\xfe" "5", 0.0},
        ReadCase{"OverflowIsInfinity", "1e400", kInf},
        ReadCase{"NegativeOverflowIsMinusInfinity", "-1e400", -kInf},
        ReadCase{"UnderflowIsZero", "1e-400", 0.0},
        ReadCase{"NegativeUnderflowIsMinusZero", "-1e-400", -0.0},
        ReadCase{"NearestSubnormal", "3e-324", 4.9406564584124654e-324},
        ReadCase{"HugeExponentSaturates", "1e99999999999999999999999999", kInf},
        ReadCase{"HugeNegativeExponentSaturates", "5e-99999999999999999999999999", 0.0},
        ReadCase{"ManyLeadingZerosBeforeExponent", "0.0000000000000000000001e320", 1e298},
        ReadCase{"ManyDigitsBeforeNegativeExponent", "1000000000000000000000e-330", 1e-309},
        ReadCase{"ZeroWithHugeExponent", "0e99999", 0.0}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST(ReadLeadingNumber, LongTextIsReadWhole) {
    // A long run of digits with blanks, then garbage: one number, read to the end.
    std::string text;
    for (int i = 0; i < 100000; ++i) text += "0 ";
    text += "7.5junk";
    EXPECT_DOUBLE_EQ(calc::ReadLeadingNumber(text), 7.5);
}

TEST(ReadLeadingNumber, ConversionIsCorrectlyRounded) {
    // Digit-by-digit accumulation gets these wrong in the last bit.
    EXPECT_EQ(calc::ReadLeadingNumber("0.1"), 0.1);
    EXPECT_EQ(calc::ReadLeadingNumber("2.2250738585072014e-308"), 2.2250738585072014e-308);
    EXPECT_EQ(calc::ReadLeadingNumber("12.68"), 12.68);
}

TEST(LookUpFrequencyName, FindsTheRowWhoseNumberMatches) {
    const calc::NameTable table = calc::DefaultNameTable();
    EXPECT_EQ(calc::LookUpFrequencyName(12, table), "mensile");
    EXPECT_EQ(calc::LookUpFrequencyName(1, table), "annuale");
    EXPECT_EQ(calc::LookUpFrequencyName(5, table), "");
    EXPECT_EQ(calc::LookUpFrequencyName(12.000001, table), "");
}

TEST(LookUpFrequencyName, LaterMatchingRowWins) {
    calc::NameTable table = calc::DefaultNameTable();
    table[4] = {"4", "quarto"};
    EXPECT_EQ(calc::LookUpFrequencyName(4, table), "quarto");
}

TEST(LookUpFrequencyName, UnreadableNumberTextNeverMatches) {
    calc::NameTable table = calc::DefaultNameTable();
    table[0] = {"", "vuoto"};
    table[1] = {"6x", "sporco"};
    EXPECT_EQ(calc::LookUpFrequencyName(0, table), "");
    EXPECT_EQ(calc::LookUpFrequencyName(6, table), "");
}

}  // namespace
