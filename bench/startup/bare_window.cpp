// The yardsticks of the start-up benchmark: a bare Qt program showing one
// empty maximised window titled like the menu, or (with the argument "label")
// the same window with one line of text, which also pays for the fonts.
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <string_view>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("menù"));
    if (argc == 2 && std::string_view(argv[1]) == "label") {
        auto* label = new QLabel(QStringLiteral("lavoro svolto da: "), &window);
        label->move(24, 680);
    }
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
    window.show();
    return QApplication::exec();
}
