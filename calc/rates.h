// Rate calculations: plain data in, one Outcome out.
//
// A converter window reads its controls (rate text, option state, selected
// frequency entries, the NameTable held in its hidden labels) and the user's
// decimal separator, calls one conversion and either shows the result text or
// puts the message in a message box. Nothing here keeps state, touches a
// window or reads the process locale.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace calc {

// Entry texts of every frequency drop-down, index 0 to 5.
inline constexpr std::array<std::string_view, 6> FrequencyList = {"12", "6", "4", "3", "2", "1"};

// The name of each frequency of FrequencyList, by index.
inline constexpr std::array<std::string_view, 6> FrequencyNames = {"mensile",        "bimestrale", "trimestrale",
                                                                   "quadrimestrale", "semestrale", "annuale"};

struct NameRow {
    std::string number;
    std::string name;
};

// Row i pairs a frequency's number text with its Italian name.
using NameTable = std::array<NameRow, 6>;

NameTable DefaultNameTable();

struct Outcome {
    enum class Kind { Result, Message };
    Kind kind;
    std::string text;

    bool operator==(const Outcome&) const = default;
};

// The messages a conversion gives instead of a result, worded only here.
inline constexpr std::string_view kAskForRate = "inserisci il tasso";
inline constexpr std::string_view kAskForFrequency = "scegliere frequenza";
inline constexpr std::string_view kNotComputable = "risultato non calcolabile con il tasso inserito";

struct SignLookAlike {
    std::string_view utf8;
    char sign;
};

// Characters read as the sign they look like, in the number and in its
// exponent: the minus sign, the hyphens and dashes, and the small and
// fullwidth forms of both signs. Text copied from documents carries them.
inline constexpr std::array<SignLookAlike, 11> kSignLookAlikes = {{{"\u2212", '-'},
                                                                   {"\u2010", '-'},
                                                                   {"\u2011", '-'},
                                                                   {"\u2012", '-'},
                                                                   {"\u2013", '-'},
                                                                   {"\u2014", '-'},
                                                                   {"\u2015", '-'},
                                                                   {"\ufe63", '-'},
                                                                   {"\uff0d", '-'},
                                                                   {"\ufe62", '+'},
                                                                   {"\uff0b", '+'}}};

// The number at the start of text (UTF-8), point as decimal separator; blanks
// (space, tab, line feed) are skipped wherever they stand, and a sign may be
// one of kSignLookAlikes. Unreadable text reads as 0; magnitudes beyond a
// double read as +-infinity or +-0.
double ReadLeadingNumber(std::string_view text);

// Name of the last row whose number text equals frequency, or "".
std::string LookUpFrequencyName(double frequency, const NameTable& table);

// value x 100, two decimals, decimalSeparator between them, then "%".
// Halves are rounded away from zero on the 15-significant-digit decimal
// text of value x 100, so 0.01005 gives 1,01%. Meant for finite values.
std::string FormatPercent(double value, std::string_view decimalSeparator);

// No entry selected in a drop-down is std::nullopt.
Outcome ConvertNominalEffective(std::string_view rateText, bool inputIsNominal,
                                std::optional<std::string_view> frequencyEntry, const NameTable& table,
                                std::string_view decimalSeparator);

Outcome ConvertFrequency(std::string_view rateText, std::optional<std::string_view> currentFrequencyEntry,
                         std::optional<std::string_view> newFrequencyEntry, const NameTable& table,
                         std::string_view decimalSeparator);

}  // namespace calc
