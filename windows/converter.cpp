#include "converter.h"

#include "announcement.h"
#include "captions.h"
#include "navigation.h"
#include "rate_entry.h"
#include "toolkit.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace converter {
namespace {

using form_layout::ControlSpec;
using form_layout::Kind;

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

Controls Bind(const form_layout::Controls& built, std::string_view calculate, std::string_view back) {
    Controls shared{.rate = built.at<QLineEdit>(kRate),
                    .calculate = built.at<QPushButton>(calculate),
                    .clear = built.at<QPushButton>(kClear),
                    .back = built.at<QPushButton>(back),
                    .end = built.at<QPushButton>(kEnd),
                    .result = built.at<captions::ResultLabel>(kResult),
                    .numbers = {},
                    .names = {}};
    for (std::size_t row = 0; row < shared.numbers.size(); ++row) {
        shared.numbers[row] = built.at<QLabel>(kNumberLabels[row]);
        shared.names[row] = built.at<QLabel>(kNameLabels[row]);
    }
    return shared;
}

ConverterWindow::ConverterWindow(const QString& objectName, std::span<const form_layout::ControlSpec> table,
                                 Navigation& navigation, const toolkit::Platform& platform)
    : FormWindow({.objectName = objectName,
                  .title = QStringLiteral("convertitore"),
                  .pictureName = QStringLiteral(":/assets/converter"),
                  .clientTwips = QSize(4680, 3090),
                  .controls = table},
                 platform.endProgram),
      navigation_(navigation),
      platform_(platform) {}

void ConverterWindow::Connect(const Controls& shared) {
    shared_ = &shared;
    EndProgramOn(shared.end);
    toolkit::OnClick(shared.calculate, this, [this] { CalculateAndShow(); });
    toolkit::OnClick(shared.clear, this, [this] { Clear(); });
    toolkit::OnClick(shared.back, this, [this] { navigation_.ShowMenu(); });
    rate_entry::Guard(shared.rate, platform_);
}

// The last guard of the rate: a text its field would refuse is never computed,
// and the user is told why instead.
// Either way the result's box comes into view, where what was computed, or
// what is still there, is read.
void ConverterWindow::CalculateAndShow() {
    if (const std::optional<QString> refusal = rate_entry::Refusal(shared_->rate->text())) {
        platform_.showMessage(this, *refusal);
    } else {
        ShowOutcome(Calculate());
    }
    ScrollIntoView(shared_->result);
}

// A result becomes the result label's line and the answer of "calcola",
// spoken without moving the focus and kept to be asked for again; a message
// goes to the message box, which is spoken as it opens.
void ConverterWindow::ShowOutcome(const calc::Outcome& outcome) {
    const QString text = QString::fromStdString(outcome.text);
    if (outcome.kind == calc::Outcome::Kind::Result) {
        shared_->result->setLine(text);
        announcement::Answer(shared_->calculate, text);
    } else {
        platform_.showMessage(this, text);
    }
}

void ConverterWindow::Clear() {
    shared_->rate->clear();
    for (QComboBox* dropDown : surface()->findChildren<QComboBox*>()) dropDown->setCurrentIndex(-1);
    shared_->result->clear();
    shared_->calculate->setAccessibleDescription(QString());
}

// Layout rows, one a control.
// clang-format off
void AppendResult(std::vector<ControlSpec>& specs) {
    specs.push_back({.name = "Label5", .kind = Kind::Label, .caption = "risultato", .left = 480, .top = 4560,
                     .width = 2295, .height = 255, .fill = colours::Fill::WindowBackground});
    specs.push_back({.name = kResult, .kind = Kind::ResultLabel, .left = 480, .top = 4920, .width = 2295,
                     .height = 615});
}

void AppendLegend(std::vector<ControlSpec>& specs, std::string_view groupName,
                  const std::array<std::string_view, 6>& lineNames) {
    for (std::size_t row = 0; row < lineNames.size(); ++row) {
        specs.push_back({.name = lineNames[row], .kind = Kind::Label, .caption = kLegendLines[row],
                         .left = 120, .top = RowTop(row), .width = 1935, .height = 255, .group = groupName});
    }
}

void AppendNameTable(std::vector<ControlSpec>& specs, int left, int top) {
    specs.push_back({.name = "Frame3", .kind = Kind::GroupBox, .caption = "Frame3", .left = left, .top = top,
                     .width = 2295, .height = 2655, .fill = colours::Fill::Peach, .hidden = true});
    const calc::NameTable& rows = DefaultRows();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        specs.push_back({.name = kNumberLabels[row], .kind = Kind::Label, .caption = rows[row].number,
                         .left = 240, .top = RowTop(row), .width = 375, .height = 255, .group = "Frame3"});
        specs.push_back({.name = kNameLabels[row], .kind = Kind::Label, .caption = rows[row].name,
                         .left = 840, .top = RowTop(row), .width = 1215, .height = 255, .group = "Frame3"});
    }
}
// clang-format on

calc::NameTable ReadNameTable(const Controls& controls) {
    calc::NameTable table;
    for (std::size_t row = 0; row < table.size(); ++row) {
        table[row] = {Utf8(controls.numbers[row]->text()), Utf8(controls.names[row]->text())};
    }
    return table;
}

std::string RateText(const Controls& controls) { return Utf8(controls.rate->text()); }

std::optional<std::string> SelectedEntry(const QComboBox* dropDown) {
    const int index = dropDown->currentIndex();
    if (index < 0) return std::nullopt;
    return Utf8(dropDown->itemText(index));
}

std::string DecimalSeparator() { return Utf8(QLocale::system().decimalPoint()); }

}  // namespace converter
