// The converter between compounding frequencies.
#pragma once

#include "converter.h"

#include <string_view>

class Navigation;

namespace form3 {
inline constexpr std::string_view kRate = converter::kRate;
inline constexpr std::string_view kCurrentFrequency = "Combo1";
inline constexpr std::string_view kNewFrequency = "Combo2";
inline constexpr std::string_view kCalculate = "Command3";
inline constexpr std::string_view kClear = converter::kClear;
inline constexpr std::string_view kBack = "Command1";
inline constexpr std::string_view kEnd = converter::kEnd;
inline constexpr std::string_view kResult = converter::kResult;
}  // namespace form3

class Form3 : public converter::ConverterWindow {
public:
    Form3(Navigation& navigation, const toolkit::Platform& platform);

private:
    calc::Outcome Calculate() const override;
};
