// The menu: leads to the two converters and ends the program.
#pragma once

#include "form_window.h"

class Navigation;
class QLabel;
class QPushButton;
namespace toolkit {
struct Platform;
}

namespace form1 {
// The menu's controls, each by the part it plays.
struct Controls {
    QPushButton* toNominalEffective;
    QPushButton* end;
    QPushButton* toFrequencyChange;
    QLabel* credits;
};
}  // namespace form1

class Form1 : public FormWindow {
public:
    Form1(Navigation& navigation, const toolkit::Platform& platform);

    const form1::Controls& ui() const { return ui_; }

private:
    form1::Controls ui_;
};
