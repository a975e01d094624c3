// The nominal/effective converter.
#pragma once

#include "converter.h"

#include <string_view>

class Navigation;

namespace form2 {
inline constexpr std::string_view kNominal = "Option1";
inline constexpr std::string_view kEffective = "Option2";
inline constexpr std::string_view kRate = converter::kRate;
inline constexpr std::string_view kFrequency = "Combo1";
inline constexpr std::string_view kCalculate = "Command1";
inline constexpr std::string_view kClear = converter::kClear;
inline constexpr std::string_view kBack = "Command3";
inline constexpr std::string_view kEnd = converter::kEnd;
inline constexpr std::string_view kResult = converter::kResult;
}  // namespace form2

class Form2 : public converter::ConverterWindow {
public:
    Form2(Navigation& navigation, const toolkit::Platform& platform);

private:
    calc::Outcome Calculate() const override;
};
