#include "rates.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <vector>

namespace calc {
namespace {

constexpr std::string_view kRateSeparator = "   ";
constexpr std::string_view kFrequencySeparator = "  effettivo  ";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Only ASCII digits count: a byte of a multi-byte character never passes.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Walks the text once, skipping blanks, and collects the longest prefix that
// has the shape  [+-] digits [. digits] [(e|E) [+-] digits].
class NumberScanner {
public:
    explicit NumberScanner(std::string_view text) : text_(text) { number_.reserve(64); }

    // The collected number without a leading "+", or "" when there is none.
    std::string Scan() {
        if (TakeSign() == '-') number_ += '-';
        const bool intDigits = TakeDigits(number_);
        bool fracDigits = false;
        if (Peek() == '.') {
            number_ += '.';
            Advance();
            fracDigits = TakeDigits(number_);
        }
        if (!intDigits && !fracDigits) return {};
        TakeExponent();
        return number_;
    }

private:
    char Peek() {
        while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
        return pos_ < text_.size() ? text_[pos_] : '\0';
    }
    void Advance() { ++pos_; }

    // The sign at the position, '+' or '-', as it is or as it looks; '\0' when none.
    char TakeSign() {
        const char next = Peek();
        if (next == '+' || next == '-') {
            Advance();
            return next;
        }
        for (const SignLookAlike& lookAlike : kSignLookAlikes) {
            if (text_.substr(pos_).starts_with(lookAlike.utf8)) {
                pos_ += lookAlike.utf8.size();
                return lookAlike.sign;
            }
        }
        return '\0';
    }

    bool TakeDigits(std::string& into) {
        bool any = false;
        while (IsDigit(Peek())) {
            into += text_[pos_];
            Advance();
            any = true;
        }
        return any;
    }

    // An exponent counts only when it has a digit; otherwise "1e" reads 1.
    void TakeExponent() {
        if (Peek() != 'e' && Peek() != 'E') return;
        Advance();
        std::string exponent = "e";
        if (const char sign = TakeSign()) exponent += sign;
        if (TakeDigits(exponent)) number_ += exponent;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::string number_;
};

// The number's decimal magnitude is positive when it lies beyond 1: tells an
// overflow from an underflow when from_chars reports out of range.
bool MagnitudeAboveOne(std::string_view number) {
    long long exponent = 0;
    if (const auto e = number.find('e'); e != std::string_view::npos) {
        std::string_view digits = number.substr(e + 1);
        const bool negative = !digits.empty() && digits.front() == '-';
        if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
        constexpr long long kSaturated = std::numeric_limits<long long>::max() / 20;
        for (char c : digits) exponent = std::min(exponent * 10 + (c - '0'), kSaturated);
        if (negative) exponent = -exponent;
        number = number.substr(0, e);
    }
    if (!number.empty() && number.front() == '-') number.remove_prefix(1);
    const auto point = std::min(number.find('.'), number.size());
    const auto firstNonZero = number.find_first_not_of("0.");
    if (firstNonZero == std::string_view::npos) return false;
    // Digits before the point, counted from the first significant one.
    const long long leading = firstNonZero < point ? static_cast<long long>(point - firstNonZero)
                                                   : -static_cast<long long>(firstNonZero - point - 1);
    return leading + exponent > 0;
}

double ParseNumber(const std::string& number) {
    double value = 0.0;
    const char* first = number.data();
    const char* last = first + number.size();
    const auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        const bool negative = number.front() == '-';
        const double magnitude = MagnitudeAboveOne(number) ? std::numeric_limits<double>::infinity() : 0.0;
        return negative ? -magnitude : magnitude;
    }
    return ec == std::errc() ? value : 0.0;
}

// A NameTable number text is a plain integer; the whole text must be a number.
std::optional<double> ReadCaptionNumber(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The percent text of value x 100, or none when that is not a finite number.
std::optional<std::string> FinitePercent(double value, std::string_view decimalSeparator) {
    if (!std::isfinite(value * 100.0)) return std::nullopt;
    return FormatPercent(value, decimalSeparator);
}

Outcome Message(std::string_view text) { return {Outcome::Kind::Message, std::string(text)}; }

Outcome Result(std::optional<std::string> percent, std::string_view middle, std::string_view tail) {
    if (!percent) return Message(kNotComputable);
    std::string text = std::move(*percent);
    text += middle;
    text += tail;
    return {Outcome::Kind::Result, std::move(text)};
}

}  // namespace

NameTable DefaultNameTable() {
    NameTable table;
    for (std::size_t row = 0; row < table.size(); ++row) {
        table[row] = {std::string(FrequencyList[row]), std::string(FrequencyNames[row])};
    }
    return table;
}

double ReadLeadingNumber(std::string_view text) {
    const std::string number = NumberScanner(text).Scan();
    return number.empty() ? 0.0 : ParseNumber(number);
}

std::string LookUpFrequencyName(double frequency, const NameTable& table) {
    std::string name;
    for (const NameRow& row : table) {
        if (ReadCaptionNumber(row.number) == frequency) name = row.name;
    }
    return name;
}

std::string FormatPercent(double value, std::string_view decimalSeparator) {
    // 15 significant digits: the decimal number a person would read.
    char buffer[40];
    const double percent = value * 100.0;
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, percent, std::chars_format::scientific, 14);
    const std::string_view text(buffer, static_cast<std::size_t>(written.ptr - buffer));
    if (written.ec != std::errc() || !std::isfinite(percent)) return std::string(text);

    const bool negative = text.front() == '-';
    const std::string_view mantissa = text.substr(negative ? 1 : 0, 16);  // d.dddddddddddddd
    std::string digits(1, mantissa[0]);
    digits.append(mantissa.substr(2));
    int exponent = 0;
    const std::string_view exponentText = text.substr(text.find('e') + 1);
    std::from_chars(exponentText.data() + (exponentText.front() == '+' ? 1 : 0),
                    exponentText.data() + exponentText.size(), exponent);

    const int pointAt = exponent + 1;  // digits before the decimal point
    const auto digitAt = [&](int i) {
        return i >= 0 && i < static_cast<int>(digits.size()) ? digits[static_cast<std::size_t>(i)] - '0' : 0;
    };
    const int integerDigits = std::max(pointAt, 1);
    std::vector<int> kept;  // integer digits, then two decimals
    for (int i = pointAt - integerDigits; i < pointAt + 2; ++i) kept.push_back(digitAt(i));

    if (digitAt(pointAt + 2) >= 5) {
        auto it = kept.rbegin();
        for (; it != kept.rend() && *it == 9; ++it) *it = 0;
        if (it == kept.rend()) {
            kept.insert(kept.begin(), 1);
        } else {
            ++*it;
        }
    }

    bool allZero = true;
    for (int d : kept) allZero = allZero && d == 0;

    std::string out;
    out.reserve(kept.size() + decimalSeparator.size() + 2);
    if (negative && !allZero) out += '-';
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i + 2 == kept.size()) out += decimalSeparator;
        out += static_cast<char>('0' + kept[i]);
    }
    out += '%';
    return out;
}

Outcome ConvertNominalEffective(std::string_view rateText, bool inputIsNominal,
                                std::optional<std::string_view> frequencyEntry, const NameTable& table,
                                std::string_view decimalSeparator) {
    if (rateText.empty()) return Message(kAskForRate);
    if (!frequencyEntry) return Message(kAskForFrequency);

    const double frequency = ReadLeadingNumber(*frequencyEntry);
    const double rate = ReadLeadingNumber(rateText);
    const double converted = inputIsNominal ? rate / frequency : rate * frequency;
    const std::string_view kind = inputIsNominal ? "effettivo" : "nominale";
    const std::string name = LookUpFrequencyName(frequency, table);

    std::string middle(kRateSeparator);
    middle += kind;
    middle += kRateSeparator;
    return Result(FinitePercent(converted / 100.0, decimalSeparator), middle, name);
}

Outcome ConvertFrequency(std::string_view rateText, std::optional<std::string_view> currentFrequencyEntry,
                         std::optional<std::string_view> newFrequencyEntry, const NameTable& table,
                         std::string_view decimalSeparator) {
    if (rateText.empty()) return Message(kAskForRate);
    if (!currentFrequencyEntry || !newFrequencyEntry) return Message(kAskForFrequency);

    const double currentFrequency = ReadLeadingNumber(*currentFrequencyEntry);
    const double newFrequency = ReadLeadingNumber(*newFrequencyEntry);
    const double rate = ReadLeadingNumber(rateText);

    // Compound over the year, then take the root: two powers, not one.
    const double growth = rate / 100.0 + 1.0;
    const double yearly = std::pow(growth, currentFrequency);
    const double perPeriod = std::pow(yearly, 1.0 / newFrequency);
    const double converted = perPeriod - 1.0;

    return Result(FinitePercent(converted, decimalSeparator), kFrequencySeparator,
                  LookUpFrequencyName(newFrequency, table));
}

}  // namespace calc
