// The one argument the benchmarks take: how many rounds to run.
#pragma once

#include <charconv>
#include <optional>
#include <string_view>

namespace bench {

// A whole positive number, or none.
inline std::optional<int> ParseRounds(std::string_view text) {
    int rounds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), rounds);
    if (error != std::errc() || end != text.data() + text.size() || rounds < 1) return std::nullopt;
    return rounds;
}

}  // namespace bench
