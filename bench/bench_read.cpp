// How fast calc::ReadLeadingNumber reads long texts, and whether it stays
// linear: each kind of text is read at 1 MB and at 10 MB, and the ratio of
// their per-byte times is printed at the end (about 1 when linear).

#include "rates.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <list>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kMegabyte = 1 << 20;
constexpr std::size_t kSmallSize = 1 * kMegabyte;
constexpr std::size_t kLargeSize = 10 * kMegabyte;

std::string Repeated(std::string_view pattern, std::size_t size) {
    std::string text;
    text.reserve(size);
    while (text.size() < size) text += pattern;
    text.resize(size);
    return text;
}

// One number of size digits: the scanner and from_chars see every byte.
std::string AllDigits(std::size_t size) { return Repeated("1234567890", size); }

// Blanks are skipped inside the number, so this is one long number too.
std::string DigitsBetweenBlanks(std::size_t size) { return Repeated("1 2\t3\n4 ", size); }

std::string BlanksThenNumber(std::size_t size) {
    const std::string_view number = "12.5";
    return Repeated(" \t\n", size - number.size()) + std::string(number);
}

// Reading stops at the first letter: the time should not grow with the size.
std::string Letters(std::size_t size) { return Repeated("abcdefghijklmnopqrstuvwxyz", size); }

// Overflows: from_chars gives up and the magnitude decides.
std::string LongMantissaHugeExponent(std::size_t size) {
    const std::string_view exponent = "e99999999999999999999";
    return "9." + Repeated("9876543210", size - 2 - exponent.size()) + std::string(exponent);
}

struct TextKind {
    const char* name;
    std::string (*make)(std::size_t size);
};

constexpr std::array<TextKind, 5> kKinds = {{
    {"all_digits", AllDigits},
    {"digits_between_blanks", DigitsBetweenBlanks},
    {"blanks_then_number", BlanksThenNumber},
    {"letters", Letters},
    {"long_mantissa_huge_exponent", LongMantissaHugeExponent},
}};

std::string BenchmarkName(const TextKind& kind, std::size_t size) {
    return std::string("read/") + kind.name + "/" + std::to_string(size / kMegabyte) + "MB";
}

void ReadText(benchmark::State& state, const std::string* text) {
    for (auto _ : state) benchmark::DoNotOptimize(calc::ReadLeadingNumber(*text));
    const double bytes = static_cast<double>(state.iterations()) * static_cast<double>(text->size());
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    // Inverted rate: seconds per byte, printed with its prefix ("3.1ns").
    state.counters["time_per_byte"] =
        benchmark::Counter(bytes, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The usual console table, then the 10 MB / 1 MB per-byte ratio of each kind.
class LinearityReporter : public benchmark::ConsoleReporter {
public:
    LinearityReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || Failed(run)) continue;
            nsPerByte_[run.benchmark_name()] = run.counters.at("time_per_byte").value * 1e9;
        }
    }

    void Finalize() override {
        GetOutputStream() << '\n' << Row("kind", "ns/byte 1MB", "ns/byte 10MB", "ratio 10MB/1MB");
        for (const TextKind& kind : kKinds) PrintRatio(kind);
    }

private:
    // benchmark 1.8 replaced Run::error_occurred (Debian 12 has 1.7) with Run::skipped.
    template <typename BenchmarkRun>
    static bool Failed(const BenchmarkRun& run) {
        if constexpr (requires { run.skipped; })
            return static_cast<int>(run.skipped) != 0;
        else
            return run.error_occurred;
    }

    static std::string Row(const char* kind, const std::string& small, const std::string& large,
                           const std::string& ratio) {
        char row[160];
        std::snprintf(row, sizeof row, "%-30s %14s %14s %16s\n", kind, small.c_str(), large.c_str(), ratio.c_str());
        return row;
    }

    static std::string Fixed(double value, int decimals) {
        char text[32];
        std::snprintf(text, sizeof text, "%.*f", decimals, value);
        return text;
    }

    void PrintRatio(const TextKind& kind) {
        const auto small = nsPerByte_.find(BenchmarkName(kind, kSmallSize));
        const auto large = nsPerByte_.find(BenchmarkName(kind, kLargeSize));
        if (small == nsPerByte_.end() || large == nsPerByte_.end()) return;  // filtered out
        GetOutputStream() << Row(kind.name, Fixed(small->second, 6), Fixed(large->second, 6),
                                 Fixed(large->second / small->second, 3));
    }

    std::map<std::string, double> nsPerByte_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    std::list<std::string> texts;  // stable addresses for the registered benchmarks
    for (const TextKind& kind : kKinds) {
        for (const std::size_t size : {kSmallSize, kLargeSize}) {
            texts.push_back(kind.make(size));
            // benchmark 1.7 (Debian 12) takes the name as a const char*, later ones also as a std::string.
            benchmark::RegisterBenchmark(
                BenchmarkName(kind, size).c_str(),  // NOLINT(readability-redundant-string-cstr)
                ReadText, &texts.back())
                ->Unit(benchmark::kMicrosecond);
        }
    }

    LinearityReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
