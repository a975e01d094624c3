#include "form1.h"

#include "authors.h"
#include "navigation.h"
#include "toolkit.h"

#include <QLabel>
#include <QPushButton>

#include <string>
#include <vector>

namespace {

using colours::Fill;
using form_layout::ControlSpec;
using form_layout::Kind;

constexpr std::string_view kToNominalEffective = "Command1";
constexpr std::string_view kEnd = "Command2";
constexpr std::string_view kToFrequencyChange = "Command3";
constexpr std::string_view kCredits = "Label1";

std::string Credits() { return std::string("lavoro svolto da: ") + kAuthors; }

std::vector<ControlSpec> Layout(std::string_view credits) {
    // One row a control, as the layout is read.
    // clang-format off
    return {
        {.name = kToNominalEffective, .kind = Kind::PushButton,
         .caption = "trasforma tassi da nominali a effettivi e viceversa",
         .left = 6240, .top = 840, .width = 2535, .height = 1215, .tab = 0},
        {.name = kEnd, .kind = Kind::PushButton, .caption = "end",
         .left = 9960, .top = 8640, .width = 1215, .height = 735, .tab = 1},
        {.name = kToFrequencyChange, .kind = Kind::PushButton,
         .caption = "trasforma tassi effettivi da una frequenza all'altra",
         .left = 6240, .top = 3720, .width = 2535, .height = 1215, .tab = 2},
        {.name = kCredits, .kind = Kind::Label, .caption = credits,
         .left = 360, .top = 10200, .width = 8055, .height = 375, .fill = Fill::WindowBackground},
    };
    // clang-format on
}

form1::Controls Bind(const form_layout::Controls& built) {
    return {.toNominalEffective = built.at<QPushButton>(kToNominalEffective),
            .end = built.at<QPushButton>(kEnd),
            .toFrequencyChange = built.at<QPushButton>(kToFrequencyChange),
            .credits = built.at<QLabel>(kCredits)};
}

}  // namespace

Form1::Form1(Navigation& navigation, const toolkit::Platform& platform)
    : FormWindow({.objectName = QStringLiteral("Form1"),
                  .title = QStringLiteral("menù"),
                  .pictureName = QStringLiteral(":/assets/menu"),
                  .clientTwips = QSize(10410, 7590),
                  .controls = Layout(Credits())},
                 platform.endProgram),
      ui_(Bind(controls())) {
    EndProgramOn(ui_.end);
    toolkit::OnClick(ui_.toNominalEffective, this, [&navigation] { navigation.ShowNominalEffective(); });
    toolkit::OnClick(ui_.toFrequencyChange, this, [&navigation] { navigation.ShowFrequencyChange(); });
}
