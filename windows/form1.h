// The menu: leads to the two converters and ends the program.
#pragma once

#include "form_window.h"

#include <string_view>

class Navigation;
namespace toolkit {
struct Platform;
}

namespace form1 {
inline constexpr std::string_view kToNominalEffective = "Command1";
inline constexpr std::string_view kEnd = "Command2";
inline constexpr std::string_view kToFrequencyChange = "Command3";
inline constexpr std::string_view kCredits = "Label1";
}  // namespace form1

class Form1 : public FormWindow {
public:
    Form1(Navigation& navigation, const toolkit::Platform& platform);
};
