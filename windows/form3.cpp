#include "form3.h"

#include "converter.h"
#include "windowset.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using controls::ControlSpec;
using controls::Fill;
using controls::Kind;

std::vector<ControlSpec> Layout() {
    // One row a control, as the layout is read.
    // clang-format off
    std::vector<ControlSpec> specs = {
        {.name = "Label3", .kind = Kind::Label, .caption = "Tasso effettivo in percentuale",
         .left = 5040, .top = 240, .width = 2175, .height = 255, .fill = Fill::InactiveTitleText},
        {.name = "Text2", .kind = Kind::TextEntry,
         .left = 5040, .top = 600, .width = 2175, .height = 615, .tab = 3, .labelledBy = "Label3"},
        {.name = "Label9", .kind = Kind::Label, .caption = converter::kDecimalPointNote,
         .left = 7320, .top = 600, .width = 2175, .height = 735, .fill = Fill::InactiveTitleText},
        {.name = "Label4", .kind = Kind::Label, .caption = "Frequenza in un anno",
         .left = 5040, .top = 1680, .width = 2175, .height = 255, .fill = Fill::InactiveTitleText},
        {.name = "Combo1", .kind = Kind::DropDown,
         .left = 5040, .top = 2040, .width = 2175, .height = 315, .tab = 4, .labelledBy = "Label4"},
        {.name = "Label2(0)", .kind = Kind::Label, .caption = "frequenza nuova",
         .left = 5040, .top = 2760, .width = 2175, .height = 255, .fill = Fill::InactiveTitleText},
        {.name = "Combo2", .kind = Kind::DropDown,
         .left = 5040, .top = 3120, .width = 2175, .height = 315, .tab = 10, .labelledBy = "Label2(0)"},
        {.name = "Command3", .kind = Kind::PushButton, .caption = "calcola",
         .left = 4800, .top = 4440, .width = 1815, .height = 855, .tab = 2},
        {.name = "Frame2", .kind = Kind::Frame, .caption = "Legenda frequenze",
         .left = 8400, .top = 1560, .width = 2175, .height = 2655, .fill = Fill::TooltipBackground},
        {.name = "Command4", .kind = Kind::PushButton, .caption = "pulisci",
         .left = 7680, .top = 5520, .width = 1815, .height = 495, .tab = 11},
        {.name = "Command1", .kind = Kind::PushButton, .caption = "torna al menu",
         .left = 9840, .top = 6960, .width = 1335, .height = 735, .tab = 0},
        {.name = "Command2", .kind = Kind::PushButton, .caption = "end",
         .left = 9840, .top = 8640, .width = 1335, .height = 735, .tab = 1},
    };
    // clang-format on
    converter::AppendResult(specs);
    // The legend shares the label array of "frequenza nuova": index 0 is taken.
    converter::AppendLegend(specs, "Frame2",
                            {"Label2(6)", "Label2(1)", "Label2(2)", "Label2(3)", "Label2(4)", "Label2(5)"});
    converter::AppendNameTableFrame(specs, 840, 6240);
    return specs;
}

}  // namespace

Form3::Form3(WindowSet& windows)
    : FormWindow(QStringLiteral("Form3"), QStringLiteral("convertitore"), QStringLiteral(":/assets/converter"),
                 QSize(4680, 3090), windows.platform().endProgram),
      windows_(windows),
      controls_(controls::BuildControls(surface(), Layout())) {
    toolkit::OnClick(controls_.get<QPushButton>("Command3"), this, [this] { Calculate(); });
    toolkit::OnClick(controls_.get<QPushButton>("Command4"), this, [this] { Clear(); });
    converter::ConnectCommonControls(this, controls_, windows_, "Command1");
}

void Form3::Calculate() {
    const std::string rate = controls_.get<QLineEdit>("Text2")->text().toStdString();
    const std::optional<std::string> current = converter::SelectedEntry(controls_.get<QComboBox>("Combo1"));
    const std::optional<std::string> next = converter::SelectedEntry(controls_.get<QComboBox>("Combo2"));
    const calc::CalcOutcome outcome =
        calc::ConvertFrequency(rate, current, next, converter::ReadNameTable(controls_), converter::DecimalSeparator());
    converter::ShowOutcome(outcome, controls_.get<controls::ResultLabel>("Label1"), windows_.platform());
}

void Form3::Clear() {
    controls_.get<QLineEdit>("Text2")->clear();
    controls_.get<QComboBox>("Combo1")->setCurrentIndex(-1);
    controls_.get<QComboBox>("Combo2")->setCurrentIndex(-1);
    controls_.get<QLabel>("Label1")->clear();
}
