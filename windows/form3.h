// The converter between compounding frequencies.
#pragma once

#include "converter.h"

class Navigation;
class QComboBox;

namespace form3 {
// The shared controls and the two frequencies, the rate's and the new one.
struct Controls : converter::Controls {
    QComboBox* currentFrequency;
    QComboBox* newFrequency;
};
}  // namespace form3

class Form3 : public converter::Converter<form3::Controls> {
public:
    Form3(Navigation& navigation, const toolkit::Platform& platform);

private:
    // Const: it reads the controls and reports through the returned Outcome.
    calc::Outcome Calculate() const override;
};
