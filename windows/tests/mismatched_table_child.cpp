// mismatched_table_child MISMATCH: builds a small table and binds its
// controls, the table and the binding disagreeing as MISMATCH says ("none",
// "missing name", "wrong kind", "missing label", "label not a label",
// "missing group"). A mismatch must end the program with a message naming the
// control; the child prints "bound" and exits 0 if it survives.
#include "form_layout.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

#include <cstdio>
#include <string_view>

namespace {

using form_layout::ControlSpec;
using form_layout::Kind;

std::string_view LabelOfTheEntry(std::string_view mismatch) {
    if (mismatch == "missing label") return "Label9";
    if (mismatch == "label not a label") return "Text3";
    return "Label3";
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    if (argc != 2) return 2;
    const std::string_view mismatch = argv[1];
    // clang-format off
    const ControlSpec table[] = {
        {.name = "Frame1", .kind = Kind::GroupBox, .caption = "Tassi",
         .left = 0, .top = 0, .width = 2415, .height = 1815},
        {.name = "Label3", .kind = Kind::Label, .caption = "Tasso in percentuale",
         .left = 240, .top = 360, .width = 2055, .height = 255,
         .group = mismatch == "missing group" ? "Frame9" : "Frame1"},
        {.name = "Text2", .kind = Kind::TextEntry,
         .left = 0, .top = 2000, .width = 2055, .height = 495, .tab = 0, .labelledBy = LabelOfTheEntry(mismatch)},
        {.name = "Text3", .kind = Kind::TextEntry,
         .left = 0, .top = 2600, .width = 2055, .height = 495, .tab = 1},
    };
    // clang-format on
    QWidget window;
    window.setObjectName(QStringLiteral("Form9"));
    const form_layout::Controls built = form_layout::BuildControls(&window, table, twips::LayoutScale(1));
    built.at<QLineEdit>(mismatch == "missing name" ? "Text9" : "Text2");
    if (mismatch == "wrong kind") built.at<QComboBox>("Text3");
    std::printf("bound\n");
    return 0;
}
