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
class QAbstractButton;
class QComboBox;
namespace toolkit {
struct Platform;
}

namespace converter {

// The controls that play the same part in both converters.
inline constexpr std::string_view kRate = "Text2";
inline constexpr std::string_view kResult = "Label1";
inline constexpr std::string_view kEnd = "Command2";

inline constexpr std::string_view kDecimalPointNote =
    "N.B. i numeri decimali vanno inseriti con il punto e non con la virgola.";

inline constexpr std::string_view kClear = "Command4";

// A converter's design: both have the same title, picture and size.
FormDesign ConverterDesign(const QString& objectName, std::span<const form_layout::ControlSpec> controls);

// A converter window: "calcola" shows the outcome of its calculation,
// "pulisci" empties the rate, the drop-downs and the result, the back button
// shows the menu, and the rate field holds only what rate_entry lets in.
class ConverterWindow : public FormWindow {
public:
    ConverterWindow(const FormDesign& design, Navigation& navigation, const toolkit::Platform& platform,
                    std::string_view calculateButton, std::string_view backButton);

protected:
    // The window's calculation on what its controls hold now.
    virtual calc::Outcome Calculate() const = 0;

private:
    void CalculateAndShow();
    void ShowOutcome(const calc::Outcome& outcome);
    void Clear();

    Navigation& navigation_;
    const toolkit::Platform& platform_;
    QAbstractButton* calculate_;
};

// "risultato" and, under it, the bordered result label.
void AppendResult(std::vector<form_layout::ControlSpec>& specs);

// The legend's six lines inside groupName, named by the window's own label array.
void AppendLegend(std::vector<form_layout::ControlSpec>& specs, std::string_view groupName,
                  const std::array<std::string_view, 6>& lineNames);

// The group box Frame3 at (left, top) twips, never shown, with Label6(i) and Label7(i).
void AppendNameTable(std::vector<form_layout::ControlSpec>& specs, int left, int top);

// Row i is read from the captions of Label6(i) and Label7(i).
calc::NameTable ReadNameTable(const form_layout::Controls& controls);

// The rate field's text.
std::string RateText(const form_layout::Controls& controls);

// The selected entry's text, or none when no entry is selected.
std::optional<std::string> SelectedEntry(const QComboBox* dropDown);

std::string DecimalSeparator();

}  // namespace converter
