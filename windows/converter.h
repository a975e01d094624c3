// What the two converter windows share: the frequency legend, the hidden
// frame whose labels hold the window's NameTable, and the way a calculation's
// outcome reaches the user.
#pragma once

#include "controls.h"
#include "rates.h"
#include "toolkit.h"

#include <QLabel>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QComboBox;
class WindowSet;

namespace converter {

inline constexpr std::string_view kDecimalPointNote =
    "N.B. i numeri decimali vanno inseriti con il punto e non con la virgola.";

// What every converter does alike: its back button shows the menu, "end"
// (Command2) ends the program, Text2 refuses the comma, and the window opens
// on its lowest tab position.
void ConnectCommonControls(QWidget* window, const controls::Controls& controls, WindowSet& windows,
                           std::string_view backButton);

// "risultato" and, under it, the bordered result label Label1.
void AppendResult(std::vector<controls::ControlSpec>& specs);

// The legend's six lines inside frameName, named by the window's own label array.
void AppendLegend(std::vector<controls::ControlSpec>& specs, std::string_view frameName,
                  const std::array<std::string_view, 6>& lineNames);

// Frame3 at (left, top) twips, never shown, with Label6(i) and Label7(i).
void AppendNameTableFrame(std::vector<controls::ControlSpec>& specs, int left, int top);

// Row i is read from the captions of Label6(i) and Label7(i).
calc::NameTable ReadNameTable(const controls::Controls& controls);

// The selected entry's text, or none when no entry is selected.
std::optional<std::string> SelectedEntry(const QComboBox* dropDown);

std::string DecimalSeparator();

// A result becomes resultLabel's caption; a message goes to the message box.
void ShowOutcome(const calc::CalcOutcome& outcome, controls::ResultLabel* resultLabel,
                 const toolkit::Platform& platform);

}  // namespace converter
