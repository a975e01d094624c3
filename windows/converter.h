// What the two converter windows share: the result, the frequency legend,
// the hidden group box whose labels hold the window's NameTable, their common
// controls, and the way a calculation's outcome reaches the user.
#pragma once

#include "form_layout.h"
#include "form_window.h"
#include "rates.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Navigation;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace captions {
class ResultLabel;
}

namespace toolkit {
struct Platform;
}

namespace converter {

// The names the converters' tables give the controls that play the same part in both.
inline constexpr std::string_view kRate = "Text2";
inline constexpr std::string_view kResult = "Label1";
inline constexpr std::string_view kEnd = "Command2";
inline constexpr std::string_view kClear = "Command4";

inline constexpr std::string_view kDecimalPointNote =
    "N.B. i numeri decimali vanno inseriti con il punto e non con la virgola.";

// The controls that play the same part in both converters.
struct Controls {
    QLineEdit* rate;
    QPushButton* calculate;
    QPushButton* clear;
    QPushButton* back;
    QPushButton* end;
    captions::ResultLabel* result;
    // The hidden NameTable: row i is read from numbers[i] and names[i].
    std::array<QLabel*, 6> numbers;
    std::array<QLabel*, 6> names;
};

// The shared controls of a converter whose table names its "calcola" and
// back buttons calculate and back.
Controls Bind(const form_layout::Controls& built, std::string_view calculate, std::string_view back);

// A converter window: "calcola" shows the outcome of its calculation,
// "pulisci" empties the rate, the drop-downs and the result, the back button
// shows the menu, and the rate field holds only what rate_entry lets in.
// Both converters have the same title, picture and size.
class ConverterWindow : public FormWindow {
public:
    const Controls& ui() const { return *shared_; }

protected:
    ConverterWindow(const QString& objectName, std::span<const form_layout::ControlSpec> table, Navigation& navigation,
                    const toolkit::Platform& platform);

    // Makes the shared controls work, once the window has bound them.
    void Connect(const Controls& shared);

    // The window's calculation on what its controls hold now.
    virtual calc::Outcome Calculate() const = 0;

private:
    void CalculateAndShow();
    void ShowOutcome(const calc::Outcome& outcome);
    void Clear();

    Navigation& navigation_;
    const toolkit::Platform& platform_;
    const Controls* shared_ = nullptr;
};

// A converter window and its controls Ui, the shared ones and its own, which
// bind takes from what table built.
template <class Ui>
class Converter : public ConverterWindow {
public:
    const Ui& ui() const { return ui_; }

protected:
    Converter(const QString& objectName, std::span<const form_layout::ControlSpec> table, Navigation& navigation,
              const toolkit::Platform& platform, Ui (*bind)(const form_layout::Controls&))
        : ConverterWindow(objectName, table, navigation, platform), ui_(bind(controls())) {
        Connect(ui_);
    }

private:
    Ui ui_;
};

// "risultato" and, under it, the bordered result label.
void AppendResult(std::vector<form_layout::ControlSpec>& specs);

// The legend's six lines inside groupName, named by the window's own label array.
void AppendLegend(std::vector<form_layout::ControlSpec>& specs, std::string_view groupName,
                  const std::array<std::string_view, 6>& lineNames);

// The group box Frame3 at (left, top) twips, never shown, with Label6(i) and Label7(i).
void AppendNameTable(std::vector<form_layout::ControlSpec>& specs, int left, int top);

// Row i is read from the captions of Label6(i) and Label7(i).
calc::NameTable ReadNameTable(const Controls& controls);

// The rate field's text.
std::string RateText(const Controls& controls);

// The selected entry's text, or none when no entry is selected.
std::optional<std::string> SelectedEntry(const QComboBox* dropDown);

std::string DecimalSeparator();

}  // namespace converter
