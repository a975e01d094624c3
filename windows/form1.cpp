#include "form1.h"

#include "authors.h"
#include "windowset.h"

#include <QPushButton>

#include <string>

namespace {

using controls::ControlSpec;
using controls::Fill;
using controls::Kind;

std::string Credits() { return std::string("lavoro svolto da: ") + kAuthors; }

std::vector<ControlSpec> Layout(std::string_view credits) {
    // One row a control, as the layout is read.
    // clang-format off
    return {
        {.name = "Command1", .kind = Kind::PushButton,
         .caption = "trasforma tassi da nominali a effettivi e viceversa",
         .left = 6240, .top = 840, .width = 2535, .height = 1215, .tab = 0},
        {.name = "Command2", .kind = Kind::PushButton, .caption = "end",
         .left = 9960, .top = 8640, .width = 1215, .height = 735, .tab = 1},
        {.name = "Command3", .kind = Kind::PushButton,
         .caption = "trasforma tassi effettivi da una frequenza all'altra",
         .left = 6240, .top = 3720, .width = 2535, .height = 1215, .tab = 2},
        {.name = "Label1", .kind = Kind::Label, .caption = credits,
         .left = 360, .top = 10200, .width = 8055, .height = 375, .fill = Fill::InactiveTitleText},
    };
    // clang-format on
}

}  // namespace

Form1::Form1(WindowSet& windows)
    : FormWindow(QStringLiteral("Form1"), QStringLiteral("menù"), QStringLiteral(":/assets/menu"), QSize(10410, 7590),
                 windows.platform().endProgram),
      windows_(windows) {
    // The window manager maps and maximises the menu while its controls are
    // built; the first frame is painted from the event loop, with all of them in place.
    setWindowState(windowState() | Qt::WindowMaximized);
    show();
    controls_ = controls::BuildControls(surface(), Layout(Credits()));
    LayoutChanged();
    toolkit::OnClick(controls_.get<QPushButton>("Command1"), this, [this] { windows_.ShowForm2(); });
    toolkit::OnClick(controls_.get<QPushButton>("Command3"), this, [this] { windows_.ShowForm3(); });
    toolkit::OnClick(controls_.get<QPushButton>("Command2"), this, [this] { windows_.platform().endProgram(); });
    controls_.lowestTab()->setFocus();
}
