#include "converter.h"

#include "windowset.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace converter {
namespace {

using controls::ControlSpec;
using controls::Kind;

constexpr std::array<std::string_view, 6> kLegendLines = {"12 = mensile",       "6 = bimestrale", "4 = trimestrale",
                                                          "3 = quadrimestrale", "2 = semestrale", "1 = annuale"};
constexpr std::array<std::string_view, 6> kNumberLabels = {"Label6(0)", "Label6(1)", "Label6(2)",
                                                           "Label6(3)", "Label6(4)", "Label6(5)"};
constexpr std::array<std::string_view, 6> kNameLabels = {"Label7(0)", "Label7(1)", "Label7(2)",
                                                         "Label7(3)", "Label7(4)", "Label7(5)"};
// The default NameTable outlives every window built from these rows.
const calc::NameTable& DefaultRows() {
    static const calc::NameTable rows = calc::DefaultNameTable();
    return rows;
}

constexpr int RowTop(std::size_t row) { return 360 + 360 * static_cast<int>(row); }

std::string Utf8(const QString& text) { return text.toStdString(); }

}  // namespace

void ConnectCommonControls(QWidget* window, const controls::Controls& controls, WindowSet& windows,
                           std::string_view backButton) {
    toolkit::OnClick(controls.get<QPushButton>(backButton), window, [&windows] { windows.ShowForm1(); });
    toolkit::OnClick(controls.get<QPushButton>("Command2"), window, [&windows] { windows.platform().endProgram(); });
    toolkit::GuardRateEntry(controls.get<QLineEdit>("Text2"), windows.platform());
    controls.lowestTab()->setFocus();
}

// Layout rows, one a control.
// clang-format off
void AppendResult(std::vector<ControlSpec>& specs) {
    specs.push_back({.name = "Label5", .kind = Kind::Label, .caption = "risultato", .left = 480, .top = 4560,
                     .width = 2295, .height = 255, .fill = controls::Fill::InactiveTitleText});
    specs.push_back({.name = "Label1", .kind = Kind::Label, .left = 480, .top = 4920, .width = 2295, .height = 615,
                     .bordered = true});
}

void AppendLegend(std::vector<ControlSpec>& specs, std::string_view frameName,
                  const std::array<std::string_view, 6>& lineNames) {
    for (std::size_t row = 0; row < lineNames.size(); ++row) {
        specs.push_back({.name = lineNames[row], .kind = Kind::Label, .caption = kLegendLines[row],
                         .left = 120, .top = RowTop(row), .width = 1935, .height = 255, .frame = frameName});
    }
}

void AppendNameTableFrame(std::vector<ControlSpec>& specs, int left, int top) {
    specs.push_back({.name = "Frame3", .kind = Kind::Frame, .caption = "Frame3", .left = left, .top = top,
                     .width = 2295, .height = 2655, .fill = controls::Fill::Peach, .hidden = true});
    const calc::NameTable& rows = DefaultRows();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        specs.push_back({.name = kNumberLabels[row], .kind = Kind::Label, .caption = rows[row].number,
                         .left = 240, .top = RowTop(row), .width = 375, .height = 255, .frame = "Frame3"});
        specs.push_back({.name = kNameLabels[row], .kind = Kind::Label, .caption = rows[row].name,
                         .left = 840, .top = RowTop(row), .width = 1215, .height = 255, .frame = "Frame3"});
    }
}

// clang-format on

calc::NameTable ReadNameTable(const controls::Controls& controls) {
    calc::NameTable table;
    for (std::size_t row = 0; row < table.size(); ++row) {
        table[row] = {Utf8(controls.get<QLabel>(kNumberLabels[row])->text()),
                      Utf8(controls.get<QLabel>(kNameLabels[row])->text())};
    }
    return table;
}

std::optional<std::string> SelectedEntry(const QComboBox* dropDown) {
    const int index = dropDown->currentIndex();
    if (index < 0) return std::nullopt;
    return Utf8(dropDown->itemText(index));
}

std::string DecimalSeparator() { return Utf8(QLocale::system().decimalPoint()); }

void ShowOutcome(const calc::CalcOutcome& outcome, controls::ResultLabel* resultLabel,
                 const toolkit::Platform& platform) {
    const QString text = QString::fromStdString(outcome.text);
    if (outcome.kind == calc::CalcOutcome::Kind::Result) {
        resultLabel->setLine(text);
    } else {
        platform.showMessage(resultLabel->window(), text);
    }
}

}  // namespace converter
