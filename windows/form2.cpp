#include "form2.h"

#include "converter.h"
#include "windowset.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

using controls::ControlSpec;
using controls::Fill;
using controls::Kind;

std::vector<ControlSpec> Layout() {
    // One row a control, as the layout is read.
    // clang-format off
    std::vector<ControlSpec> specs = {
        {.name = "Frame1", .kind = Kind::Frame, .caption = "Tassi",
         .left = 4680, .top = 240, .width = 2415, .height = 1815},
        {.name = "Option1", .kind = Kind::OptionButton, .caption = "Nominale",
         .left = 240, .top = 360, .width = 1575, .height = 375, .tab = 5, .frame = "Frame1", .selected = true},
        {.name = "Option2", .kind = Kind::OptionButton, .caption = "Effettivo",
         .left = 240, .top = 960, .width = 1455, .height = 375, .tab = 4, .frame = "Frame1"},
        {.name = "Label3", .kind = Kind::Label, .caption = "Tasso in percentuale",
         .left = 4680, .top = 2640, .width = 2055, .height = 255, .fill = Fill::InactiveTitleText},
        {.name = "Text2", .kind = Kind::TextEntry,
         .left = 4680, .top = 3000, .width = 2055, .height = 495, .tab = 6, .labelledBy = "Label3"},
        {.name = "Label8", .kind = Kind::Label, .caption = converter::kDecimalPointNote,
         .left = 6840, .top = 3360, .width = 2175, .height = 735, .fill = Fill::InactiveTitleText},
        {.name = "Label4", .kind = Kind::Label, .caption = "Frequenza in un anno",
         .left = 4680, .top = 3960, .width = 2055, .height = 255, .fill = Fill::InactiveTitleText},
        {.name = "Combo1", .kind = Kind::DropDown,
         .left = 4680, .top = 4320, .width = 2055, .height = 315, .tab = 2, .labelledBy = "Label4"},
        {.name = "Command1", .kind = Kind::PushButton, .caption = "calcola",
         .left = 3960, .top = 5400, .width = 1455, .height = 855, .tab = 1},
        {.name = "Frame2", .kind = Kind::Frame, .caption = "Legenda frequenze",
         .left = 8040, .top = 480, .width = 2175, .height = 2655, .fill = Fill::TooltipBackground},
        {.name = "Command4", .kind = Kind::PushButton, .caption = "pulisci",
         .left = 8040, .top = 5040, .width = 1695, .height = 495, .tab = 19},
        {.name = "Command3", .kind = Kind::PushButton, .caption = "torna al menù",
         .left = 9840, .top = 6720, .width = 1335, .height = 735, .tab = 11},
        {.name = "Command2", .kind = Kind::PushButton, .caption = "end",
         .left = 9840, .top = 8640, .width = 1335, .height = 615, .tab = 0},
    };
    // clang-format on
    converter::AppendResult(specs);
    converter::AppendLegend(specs, "Frame2",
                            {"Label2(0)", "Label2(1)", "Label2(2)", "Label2(3)", "Label2(4)", "Label2(5)"});
    converter::AppendNameTableFrame(specs, 1080, 5640);
    return specs;
}

}  // namespace

Form2::Form2(WindowSet& windows)
    : FormWindow(QStringLiteral("Form2"), QStringLiteral("convertitore"), QStringLiteral(":/assets/converter"),
                 QSize(4680, 3090), windows.platform().endProgram),
      windows_(windows),
      controls_(controls::BuildControls(surface(), Layout())) {
    toolkit::OnClick(controls_.get<QPushButton>("Command1"), this, [this] { Calculate(); });
    toolkit::OnClick(controls_.get<QPushButton>("Command4"), this, [this] { Clear(); });
    converter::ConnectCommonControls(this, controls_, windows_, "Command3");
}

void Form2::Calculate() {
    const std::string rate = controls_.get<QLineEdit>("Text2")->text().toStdString();
    const bool nominal = controls_.get<QRadioButton>("Option1")->isChecked();
    const std::optional<std::string> entry = converter::SelectedEntry(controls_.get<QComboBox>("Combo1"));
    const calc::CalcOutcome outcome = calc::ConvertNominalEffective(
        rate, nominal, entry, converter::ReadNameTable(controls_), converter::DecimalSeparator());
    converter::ShowOutcome(outcome, controls_.get<controls::ResultLabel>("Label1"), windows_.platform());
}

void Form2::Clear() {
    controls_.get<QLineEdit>("Text2")->clear();
    controls_.get<QComboBox>("Combo1")->setCurrentIndex(-1);
    controls_.get<QLabel>("Label1")->clear();
}
