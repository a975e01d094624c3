// ending_child WINDOW ACTION: opens WINDOW (Form1, Form2 or Form3) of a real
// window set, then ends the program through its "end" button (ACTION end) or
// its frame's close control (ACTION close). Prints "close event" when a
// window hears of a close, and exits 3 if the program survives.
#include "form1.h"
#include "form2.h"
#include "form3.h"
#include "windowset.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <utility>

namespace {

class CloseEventReporter : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close) {
            std::printf("close event\n");
            std::fflush(stdout);
        }
        return QObject::eventFilter(watched, event);
    }
};

// The window named name and its "end" button.
std::pair<FormWindow*, QPushButton*> Open(WindowSet& windows, const char* name) {
    if (std::strcmp(name, "Form2") == 0) return {&windows.ShowForm2(), windows.form2()->ui().end};
    if (std::strcmp(name, "Form3") == 0) return {&windows.ShowForm3(), windows.form3()->ui().end};
    return {&windows.ShowForm1(), windows.form1()->ui().end};
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    if (argc != 3) return 2;
    WindowSet windows(toolkit::DesktopPlatform());
    windows.Start();
    CloseEventReporter reporter;
    application.installEventFilter(&reporter);
    QTimer::singleShot(0, [&] {
        const auto [window, end] = Open(windows, argv[1]);
        if (window != windows.form1()) windows.form1()->hide();
        if (std::strcmp(argv[2], "close") == 0) {
            window->close();
        } else {
            end->click();
        }
        QApplication::exit(3);
    });
    return QApplication::exec();
}
