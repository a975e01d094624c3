#include "form1.h"

#include "authors.h"
#include "navigation.h"

#include <QPushButton>

#include <string>
#include <vector>

namespace {

using colours::Fill;
using form_layout::ControlSpec;
using form_layout::Kind;

std::string Credits() { return std::string("lavoro svolto da: ") + kAuthors; }

std::vector<ControlSpec> Layout(std::string_view credits) {
    // One row a control, as the layout is read.
    // clang-format off
    return {
        {.name = form1::kToNominalEffective, .kind = Kind::PushButton,
         .caption = "trasforma tassi da nominali a effettivi e viceversa",
         .left = 6240, .top = 840, .width = 2535, .height = 1215, .tab = 0},
        {.name = form1::kEnd, .kind = Kind::PushButton, .caption = "end",
         .left = 9960, .top = 8640, .width = 1215, .height = 735, .tab = 1},
        {.name = form1::kToFrequencyChange, .kind = Kind::PushButton,
         .caption = "trasforma tassi effettivi da una frequenza all'altra",
         .left = 6240, .top = 3720, .width = 2535, .height = 1215, .tab = 2},
        {.name = form1::kCredits, .kind = Kind::Label, .caption = credits,
         .left = 360, .top = 10200, .width = 8055, .height = 375, .fill = Fill::WindowBackground},
    };
    // clang-format on
}

}  // namespace

Form1::Form1(Navigation& navigation, const toolkit::Platform& platform)
    : FormWindow({.objectName = QStringLiteral("Form1"),
                  .title = QStringLiteral("menù"),
                  .pictureName = QStringLiteral(":/assets/menu"),
                  .clientTwips = QSize(10410, 7590),
                  .controls = Layout(Credits()),
                  .endButton = form1::kEnd},
                 platform.endProgram) {
    toolkit::OnClick(controls().get<QPushButton>(form1::kToNominalEffective), this,
                     [&navigation] { navigation.ShowNominalEffective(); });
    toolkit::OnClick(controls().get<QPushButton>(form1::kToFrequencyChange), this,
                     [&navigation] { navigation.ShowFrequencyChange(); });
}
