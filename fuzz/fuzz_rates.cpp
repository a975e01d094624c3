// Fuzz target of the rate calculations. It checks what the results must be,
// not only that nothing crashes: a broken property prints itself and aborts.
//
// Input: byte 0 picks the decimal separator and the nominal/effective option,
// bytes 1 and 2 the current and new frequency entries, byte 3 where extra
// blanks go; every byte after those is the rate text.

#include "rates.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

namespace {

constexpr std::size_t kChoiceBytes = 4;
constexpr std::array<std::string_view, 3> kSeparators = {",", ".", "\xd9\xab"};
constexpr std::array<char, 3> kBlanks = {' ', '\t', '\n'};
// The numbers of calc::FrequencyList, index by index.
constexpr std::array<double, 6> kFrequencies = {12, 6, 4, 3, 2, 1};

const calc::NameTable& Table() {
    static const calc::NameTable table = calc::DefaultNameTable();
    return table;
}

std::string Printable(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f && c != '\\') {
            out += c;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        }
    }
    return out;
}

void Require(bool holds, const char* property, std::string_view text, std::string_view got = {}) {
    if (holds) return;
    std::fprintf(stderr, "\nBROKEN: %s\n  rate text: \"%s\"\n  got: \"%s\"\n", property, Printable(text).c_str(),
                 Printable(got).c_str());
    std::abort();
}

struct Choices {
    std::string_view separator;
    bool inputIsNominal;
    std::optional<std::size_t> currentEntry;  // index into calc::FrequencyList
    std::optional<std::size_t> newEntry;
    std::uint8_t blankSeed;
};

// One value in seven leaves the drop-down without a selection.
std::optional<std::size_t> EntryIndex(std::uint8_t byte) {
    if (byte % 7 == 6) return std::nullopt;
    return byte % 7;
}

Choices ReadChoices(const std::array<std::uint8_t, kChoiceBytes>& bytes) {
    return {kSeparators[bytes[0] % kSeparators.size()], (bytes[0] & 0x80) != 0, EntryIndex(bytes[1]),
            EntryIndex(bytes[2]), bytes[3]};
}

std::optional<std::string_view> Entry(std::optional<std::size_t> index) {
    if (!index) return std::nullopt;
    return calc::FrequencyList[*index];
}

// ---- Reference reading: write the signs as they look, strip the blanks, then match the shape.

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSign(char c) { return c == '+' || c == '-'; }

std::string WithoutBlanks(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (!IsBlank(c)) out += c;
    }
    return out;
}

// A blank inside a look-alike's bytes makes it no character: they are written before the blanks go.
std::string WithSignsAsTheyLook(std::string_view text) {
    std::string out;
    while (!text.empty()) {
        const auto lookAlike = std::find_if(calc::kSignLookAlikes.begin(), calc::kSignLookAlikes.end(),
                                            [text](const calc::SignLookAlike& l) { return text.starts_with(l.utf8); });
        if (lookAlike != calc::kSignLookAlikes.end()) {
            out += lookAlike->sign;
            text.remove_prefix(lookAlike->utf8.size());
        } else {
            out += text.front();
            text.remove_prefix(1);
        }
    }
    return out;
}

std::size_t DigitRunAt(const std::string& s, std::size_t pos) {
    std::size_t end = pos;
    while (end < s.size() && IsDigit(s[end])) ++end;
    return end - pos;
}

// The longest prefix shaped  [+-] digits [. digits] [(e|E) [+-] digits]  with
// a mantissa digit somewhere, or "" when s does not start with one.
std::string NumberPrefix(const std::string& s) {
    std::size_t pos = (!s.empty() && IsSign(s[0])) ? 1 : 0;
    const std::size_t integerDigits = DigitRunAt(s, pos);
    pos += integerDigits;
    std::size_t fractionDigits = 0;
    if (pos < s.size() && s[pos] == '.') {
        fractionDigits = DigitRunAt(s, pos + 1);
        pos += 1 + fractionDigits;
    }
    if (integerDigits + fractionDigits == 0) return "";
    if (pos < s.size() && (s[pos] == 'e' || s[pos] == 'E')) {
        const std::size_t exponentDigitsAt = pos + 1 + ((pos + 1 < s.size() && IsSign(s[pos + 1])) ? 1 : 0);
        const std::size_t exponentDigits = DigitRunAt(s, exponentDigitsAt);
        if (exponentDigits > 0) pos = exponentDigitsAt + exponentDigits;
    }
    return s.substr(0, pos);
}

struct Reading {
    double value;
    bool outOfRange;  // from_chars gave up, the value is strtod's
};

Reading ExpectedReading(std::string_view text) {
    std::string number = NumberPrefix(WithoutBlanks(WithSignsAsTheyLook(text)));
    if (number.empty()) return {0.0, false};
    if (number[0] == '+') number.erase(0, 1);  // from_chars takes no plus sign
    double value = 0.0;
    const char* last = number.data() + number.size();
    const auto [end, ec] = std::from_chars(number.data(), last, value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) return {std::strtod(number.c_str(), nullptr), true};
    Require(ec == std::errc() && end == last, "the reference prefix is a whole number", text, number);
    return {value, false};
}

bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// The same bits, sign of zero included; where strtod underflows to a
// subnormal, the same value.
bool MatchesReference(double read, const Reading& expected) {
    const bool subnormal = expected.outOfRange && std::fpclassify(expected.value) == FP_SUBNORMAL;
    return subnormal ? read == expected.value : SameBits(read, expected.value);
}

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xc0) == 0x80; }

// Blanks go between characters, never inside one's UTF-8 bytes.
std::string WithBlanksInserted(std::string_view text, std::uint8_t seed) {
    std::minstd_rand pick(seed + 1u);
    std::string out;
    for (std::size_t gap = 0; gap <= text.size(); ++gap) {
        const auto roll = pick() >> 8;
        const bool insideCharacter = gap < text.size() && IsContinuationByte(text[gap]);
        if (roll % 2 == 0 && !insideCharacter) out += kBlanks[(roll / 2) % kBlanks.size()];
        if (gap < text.size()) out += text[gap];
    }
    return out;
}

double CheckReading(std::string_view text, std::uint8_t blankSeed) {
    const double read = calc::ReadLeadingNumber(text);
    Require(!std::isnan(read), "no NaN is read", text);
    Require(MatchesReference(read, ExpectedReading(text)), "reads what from_chars reads of the number prefix", text);
    const std::string blanked = WithBlanksInserted(text, blankSeed);
    Require(SameBits(calc::ReadLeadingNumber(blanked), read), "extra blanks change nothing", blanked);
    return read;
}

// ---- Percent texts: [-] digits separator digit digit %

bool IsPercentText(std::string_view text, std::string_view separator) {
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) text.remove_prefix(1);
    const std::size_t integerDigits = std::min(text.find_first_not_of("0123456789"), text.size());
    if (integerDigits == 0 || (integerDigits > 1 && text[0] == '0')) return false;
    const std::string_view integer = text.substr(0, integerDigits);
    text.remove_prefix(integerDigits);
    if (!text.starts_with(separator)) return false;
    text.remove_prefix(separator.size());
    if (text.size() != 3 || !IsDigit(text[0]) || !IsDigit(text[1]) || text[2] != '%') return false;
    const bool allZero = integer == "0" && text.starts_with("00");
    return !(negative && allZero);
}

// Long double: rounded to 15 digits, the largest doubles show beyond DBL_MAX.
long double PercentValue(std::string_view text, std::string_view separator) {
    std::string number(text.substr(0, text.size() - 1));  // without "%"
    number.replace(number.find(separator), separator.size(), ".");
    return std::strtold(number.c_str(), nullptr);
}

// Two decimals shown of a value first cut to 15 significant digits.
bool AgreesWith(long double shown, double exact) {
    const long double error = std::fabs(shown - exact);
    return error <= 0.005L + 1e-14L * std::fabs(static_cast<long double>(exact));
}

void CheckFormatPercent(double value, std::string_view separator) {
    if (!std::isfinite(value) || !std::isfinite(value * 100.0)) return;
    const std::string text = calc::FormatPercent(value, separator);
    char shownValue[32];
    std::snprintf(shownValue, sizeof shownValue, "%.17g", value);
    Require(IsPercentText(text, separator), "a percent text has its shape", shownValue, text);
    Require(AgreesWith(PercentValue(text, separator), value * 100.0), "a percent text shows its value", shownValue,
            text);
}

// ---- Conversions

// The result is the percent text followed by exactly tail, near percent.
void CheckResultText(const calc::Outcome& outcome, const std::string& tail, double percent, std::string_view separator,
                     std::string_view rateText) {
    const std::string& text = outcome.text;
    Require(text.size() > tail.size() && text.ends_with(tail), "the result ends with its words and name", rateText,
            text);
    const std::string_view percentText(text.data(), text.size() - tail.size());
    Require(IsPercentText(percentText, separator), "the result starts with a percent text", rateText, text);
    Require(AgreesWith(PercentValue(percentText, separator), percent), "the result shows the converted rate", rateText,
            text);
}

bool IsMessage(const calc::Outcome& outcome, std::string_view message) {
    return outcome.kind == calc::Outcome::Kind::Message && outcome.text == message;
}

// Empty rate first, then a missing entry: true when the outcome was one of
// those messages. With all input given, only "not computable" may remain.
bool CheckedMissingInput(const calc::Outcome& outcome, std::string_view rateText, bool entriesChosen) {
    if (rateText.empty()) {
        Require(IsMessage(outcome, calc::kAskForRate), "an empty rate asks for the rate", rateText, outcome.text);
        return true;
    }
    if (!entriesChosen) {
        Require(IsMessage(outcome, calc::kAskForFrequency), "a missing entry asks for it", rateText, outcome.text);
        return true;
    }
    Require(outcome.kind == calc::Outcome::Kind::Result || outcome.text == calc::kNotComputable,
            "the message is a known one", rateText, outcome.text);
    return false;
}

void CheckNominalEffective(std::string_view rateText, double rate, const Choices& choices) {
    const calc::Outcome outcome = calc::ConvertNominalEffective(
        rateText, choices.inputIsNominal, Entry(choices.currentEntry), Table(), choices.separator);
    if (CheckedMissingInput(outcome, rateText, choices.currentEntry.has_value())) return;
    const double frequency = kFrequencies[*choices.currentEntry];
    const double percent = choices.inputIsNominal ? rate / frequency : rate * frequency;
    if (outcome.kind == calc::Outcome::Kind::Message) {
        // Only a rate at the edge of a double cannot be shown.
        Require(!(std::fabs(percent) < DBL_MAX / 2), "a finite rate is computable", rateText, outcome.text);
        return;
    }
    std::string tail = choices.inputIsNominal ? "   effettivo   " : "   nominale   ";
    tail += Table()[*choices.currentEntry].name;
    CheckResultText(outcome, tail, percent, choices.separator, rateText);
}

void CheckFrequencyChange(std::string_view rateText, double rate, const Choices& choices) {
    const calc::Outcome outcome = calc::ConvertFrequency(rateText, Entry(choices.currentEntry), Entry(choices.newEntry),
                                                         Table(), choices.separator);
    if (CheckedMissingInput(outcome, rateText, choices.currentEntry && choices.newEntry)) return;
    // Compounded over the year, then the root for the new frequency.
    const double yearly = std::pow(rate / 100.0 + 1.0, kFrequencies[*choices.currentEntry]);
    const double percent = (std::pow(yearly, 1.0 / kFrequencies[*choices.newEntry]) - 1.0) * 100.0;
    if (outcome.kind == calc::Outcome::Kind::Message) {
        Require(!std::isfinite(percent), "a finite rate is computable", rateText, outcome.text);
        return;
    }
    CheckResultText(outcome, "  effettivo  " + Table()[*choices.newEntry].name, percent, choices.separator, rateText);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::array<std::uint8_t, kChoiceBytes> choiceBytes{};
    const std::size_t taken = std::min(size, kChoiceBytes);
    std::memcpy(choiceBytes.data(), data, taken);
    const Choices choices = ReadChoices(choiceBytes);
    const std::string_view rateText(reinterpret_cast<const char*>(data + taken), size - taken);

    const double rate = CheckReading(rateText, choices.blankSeed);
    CheckNominalEffective(rateText, rate, choices);
    CheckFrequencyChange(rateText, rate, choices);

    CheckFormatPercent(rate, choices.separator);
    CheckFormatPercent(rate / 100.0, choices.separator);
    if (rateText.size() >= sizeof(double)) {
        // Any bit pattern, for magnitudes and signs no decimal text reaches quickly.
        double raw = 0.0;
        std::memcpy(&raw, rateText.data(), sizeof raw);
        CheckFormatPercent(raw, choices.separator);
    }
    return 0;
}
