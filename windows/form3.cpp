#include "form3.h"

#include <QComboBox>

#include <vector>

namespace {

using colours::Fill;
using converter::kClear;
using converter::kEnd;
using converter::kRate;
using form_layout::ControlSpec;
using form_layout::Kind;

constexpr std::string_view kCurrentFrequency = "Combo1";
constexpr std::string_view kNewFrequency = "Combo2";
constexpr std::string_view kCalculate = "Command3";
constexpr std::string_view kBack = "Command1";

std::vector<ControlSpec> Layout() {
    // One row a control, as the layout is read.
    // clang-format off
    std::vector<ControlSpec> specs = {
        {.name = "Label3", .kind = Kind::Label, .caption = "Tasso effettivo in percentuale",
         .left = 5040, .top = 240, .width = 2175, .height = 255, .fill = Fill::WindowBackground},
        {.name = kRate, .kind = Kind::TextEntry,
         .left = 5040, .top = 600, .width = 2175, .height = 615, .tab = 3, .labelledBy = "Label3"},
        {.name = "Label9", .kind = Kind::Label, .caption = converter::kDecimalPointNote,
         .left = 7320, .top = 600, .width = 2175, .height = 735, .fill = Fill::WindowBackground},
        {.name = "Label4", .kind = Kind::Label, .caption = "Frequenza in un anno",
         .left = 5040, .top = 1680, .width = 2175, .height = 255, .fill = Fill::WindowBackground},
        {.name = kCurrentFrequency, .kind = Kind::DropDown,
         .left = 5040, .top = 2040, .width = 2175, .height = 315, .tab = 4, .labelledBy = "Label4",
         .entries = calc::FrequencyList, .entryDescriptions = calc::FrequencyNames},
        {.name = "Label2(0)", .kind = Kind::Label, .caption = "frequenza nuova",
         .left = 5040, .top = 2760, .width = 2175, .height = 255, .fill = Fill::WindowBackground},
        {.name = kNewFrequency, .kind = Kind::DropDown,
         .left = 5040, .top = 3120, .width = 2175, .height = 315, .tab = 10, .labelledBy = "Label2(0)",
         .entries = calc::FrequencyList, .entryDescriptions = calc::FrequencyNames},
        {.name = kCalculate, .kind = Kind::PushButton, .caption = "calcola",
         .left = 4800, .top = 4440, .width = 1815, .height = 855, .tab = 2},
        {.name = "Frame2", .kind = Kind::GroupBox, .caption = "Legenda frequenze",
         .left = 8400, .top = 1560, .width = 2175, .height = 2655, .fill = Fill::TooltipBackground},
        {.name = kClear, .kind = Kind::PushButton, .caption = "pulisci",
         .left = 7680, .top = 5520, .width = 1815, .height = 495, .tab = 11},
        {.name = kBack, .kind = Kind::PushButton, .caption = "torna al menu",
         .left = 9840, .top = 6960, .width = 1335, .height = 735, .tab = 0},
        {.name = kEnd, .kind = Kind::PushButton, .caption = "end",
         .left = 9840, .top = 8640, .width = 1335, .height = 735, .tab = 1},
    };
    // clang-format on
    converter::AppendResult(specs);
    // The legend shares the label array of "frequenza nuova": index 0 is taken.
    converter::AppendLegend(specs, "Frame2",
                            {"Label2(6)", "Label2(1)", "Label2(2)", "Label2(3)", "Label2(4)", "Label2(5)"});
    converter::AppendNameTable(specs, 840, 6240);
    return specs;
}

form3::Controls Bind(const form_layout::Controls& built) {
    return {converter::Bind(built, kCalculate, kBack), built.at<QComboBox>(kCurrentFrequency),
            built.at<QComboBox>(kNewFrequency)};
}

}  // namespace

Form3::Form3(Navigation& navigation, const toolkit::Platform& platform)
    : Converter(QStringLiteral("Form3"), Layout(), navigation, platform, Bind) {}

calc::Outcome Form3::Calculate() const {
    const std::optional<std::string> current = converter::SelectedEntry(ui().currentFrequency);
    const std::optional<std::string> next = converter::SelectedEntry(ui().newFrequency);
    return calc::ConvertFrequency(converter::RateText(ui()), current, next, converter::ReadNameTable(ui()),
                                  converter::DecimalSeparator());
}
