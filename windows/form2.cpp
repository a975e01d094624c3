#include "form2.h"

#include <QComboBox>
#include <QRadioButton>

#include <vector>

namespace {

using colours::Fill;
using converter::kClear;
using converter::kEnd;
using converter::kRate;
using form_layout::ControlSpec;
using form_layout::Kind;

constexpr std::string_view kNominal = "Option1";
constexpr std::string_view kEffective = "Option2";
constexpr std::string_view kFrequency = "Combo1";
constexpr std::string_view kCalculate = "Command1";
constexpr std::string_view kBack = "Command3";

std::vector<ControlSpec> Layout() {
    // One row a control, as the layout is read.
    // clang-format off
    std::vector<ControlSpec> specs = {
        {.name = "Frame1", .kind = Kind::GroupBox, .caption = "Tassi",
         .left = 4680, .top = 240, .width = 2415, .height = 1815},
        {.name = kNominal, .kind = Kind::OptionButton, .caption = "Nominale",
         .left = 240, .top = 360, .width = 1575, .height = 375, .tab = 5, .group = "Frame1", .selected = true},
        {.name = kEffective, .kind = Kind::OptionButton, .caption = "Effettivo",
         .left = 240, .top = 960, .width = 1455, .height = 375, .tab = 4, .group = "Frame1"},
        {.name = "Label3", .kind = Kind::Label, .caption = "Tasso in percentuale",
         .left = 4680, .top = 2640, .width = 2055, .height = 255, .fill = Fill::WindowBackground},
        {.name = kRate, .kind = Kind::TextEntry,
         .left = 4680, .top = 3000, .width = 2055, .height = 495, .tab = 6, .labelledBy = "Label3"},
        {.name = "Label8", .kind = Kind::Label, .caption = converter::kDecimalPointNote,
         .left = 6840, .top = 3360, .width = 2175, .height = 735, .fill = Fill::WindowBackground},
        {.name = "Label4", .kind = Kind::Label, .caption = "Frequenza in un anno",
         .left = 4680, .top = 3960, .width = 2055, .height = 255, .fill = Fill::WindowBackground},
        {.name = kFrequency, .kind = Kind::DropDown,
         .left = 4680, .top = 4320, .width = 2055, .height = 315, .tab = 2, .labelledBy = "Label4",
         .entries = calc::FrequencyList, .entryDescriptions = calc::FrequencyNames},
        {.name = kCalculate, .kind = Kind::PushButton, .caption = "calcola",
         .left = 3960, .top = 5400, .width = 1455, .height = 855, .tab = 1},
        {.name = "Frame2", .kind = Kind::GroupBox, .caption = "Legenda frequenze",
         .left = 8040, .top = 480, .width = 2175, .height = 2655, .fill = Fill::TooltipBackground},
        {.name = kClear, .kind = Kind::PushButton, .caption = "pulisci",
         .left = 8040, .top = 5040, .width = 1695, .height = 495, .tab = 19},
        {.name = kBack, .kind = Kind::PushButton, .caption = "torna al menù",
         .left = 9840, .top = 6720, .width = 1335, .height = 735, .tab = 11},
        {.name = kEnd, .kind = Kind::PushButton, .caption = "end",
         .left = 9840, .top = 8640, .width = 1335, .height = 615, .tab = 0},
    };
    // clang-format on
    converter::AppendResult(specs);
    converter::AppendLegend(specs, "Frame2",
                            {"Label2(0)", "Label2(1)", "Label2(2)", "Label2(3)", "Label2(4)", "Label2(5)"});
    converter::AppendNameTable(specs, 1080, 5640);
    return specs;
}

form2::Controls Bind(const form_layout::Controls& built) {
    return {converter::Bind(built, kCalculate, kBack), built.at<QRadioButton>(kNominal),
            built.at<QRadioButton>(kEffective), built.at<QComboBox>(kFrequency)};
}

}  // namespace

Form2::Form2(Navigation& navigation, const toolkit::Platform& platform)
    : Converter(QStringLiteral("Form2"), Layout(), navigation, platform, Bind) {}

calc::Outcome Form2::Calculate() const {
    const bool nominal = ui().nominal->isChecked();
    const std::optional<std::string> entry = converter::SelectedEntry(ui().frequency);
    return calc::ConvertNominalEffective(converter::RateText(ui()), nominal, entry, converter::ReadNameTable(ui()),
                                         converter::DecimalSeparator());
}
