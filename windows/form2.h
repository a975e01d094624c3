// The nominal/effective converter.
#pragma once

#include "converter.h"

class Navigation;
class QComboBox;
class QRadioButton;

namespace form2 {
// The shared controls, the options "Nominale" and "Effettivo", and the frequency.
struct Controls : converter::Controls {
    QRadioButton* nominal;
    QRadioButton* effective;
    QComboBox* frequency;
};
}  // namespace form2

class Form2 : public converter::Converter<form2::Controls> {
public:
    Form2(Navigation& navigation, const toolkit::Platform& platform);

private:
    // Dispatches here only once ConverterWindow's constructor has returned.
    calc::Outcome Calculate() const override;
};
