// What the window tests share: a platform that records instead of showing,
// controls found by objectName, and input given as a person would give it.
#pragma once

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryFile>
#include <QTest>
#include <QWidget>

#include "controls.h"
#include "form1.h"
#include "form2.h"
#include "form3.h"
#include "toolkit.h"
#include "windowset.h"

#include <memory>

namespace test_support {

// Stands in for the platform: records messages and requests to end.
struct RecordingPlatform {
    QStringList messages;
    int endRequests = 0;

    toolkit::Platform platform() {
        return {[this](QWidget*, const QString& text) { messages << text; }, [this] { ++endRequests; }};
    }
};

// The windows of one test function, made by its init() and removed by its
// cleanup(), on a platform that records what they ask of it.
class WindowsFixture {
protected:
    void MakeWindows() {
        recorder_ = std::make_unique<RecordingPlatform>();
        windows_ = std::make_unique<WindowSet>(recorder_->platform());
    }
    // The windows go first: they hold the recorder's platform.
    void RemoveWindows() {
        windows_.reset();
        recorder_.reset();
    }
    // Starts the windows and shows the one named "Form1", "Form2" or "Form3".
    controls::FormWindow& Open(const QString& window) {
        windows_->Start();
        if (window == QLatin1String("Form2")) return windows_->ShowForm2();
        if (window == QLatin1String("Form3")) return windows_->ShowForm3();
        return *windows_->form1();
    }

    std::unique_ptr<RecordingPlatform> recorder_;
    std::unique_ptr<WindowSet> windows_;
};

template <class Widget = QWidget>
Widget* Control(QWidget* window, const char* name) {
    auto* control = window->findChild<Widget*>(QString::fromUtf8(name));
    if (!control) qFatal("no control %s in %s", name, qPrintable(window->objectName()));
    return control;
}

// The program windows visible at this moment, in the middle of a switch too.
inline QList<QWidget*> VisibleWindowsNow() {
    QList<QWidget*> visible;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->objectName().startsWith(QStringLiteral("Form"))) visible << window;
    }
    return visible;
}

// The program windows visible once a switch has ended: the old window stays
// until the new one is on screen.
inline QList<QWidget*> VisibleWindows() {
    static_cast<void>(QTest::qWaitFor([] { return VisibleWindowsNow().size() <= 1; }, 1000));
    return VisibleWindowsNow();
}

// Expected texts are written with the Italian comma.
inline QString InRegionalSettings(QString text) {
    return text.replace(QLatin1Char(','), QLocale::system().decimalPoint());
}

inline void Pick(QComboBox* dropDown, int index) {
    dropDown->showPopup();
    QAbstractItemView* list = dropDown->view();
    const QRect item = list->visualRect(list->model()->index(index, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    QTRY_VERIFY(!list->isVisible());
}

inline void Type(QWidget* window, const char* name, const QString& text) {
    auto* entry = Control<QLineEdit>(window, name);
    entry->clear();
    QTest::keyClicks(entry, text);
}

// Runs the tests of Test offscreen on one 1920 × 1080 screen, whatever the machine has.
template <class Test>
int RunOnALargeScreen(int argc, char* argv[]) {
    constexpr char kLargeScreen[] = R"({"screens": [{"name": "large", "x": 0, "y": 0, "width": 1920, "height": 1080,
        "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
    QTemporaryFile screens;
    if (!screens.open() || screens.write(kLargeScreen) < 0 || !screens.flush()) return 1;
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens.fileName()));
    QApplication application(argc, argv);
    Test test;
    return QTest::qExec(&test, argc, argv);
}

// Pastes the clipboard through the entry's own context menu, as a person picking "Paste".
inline void PasteFromContextMenu(QLineEdit* entry) {
    std::unique_ptr<QMenu> menu(entry->createStandardContextMenu());
    const QString shortcut = QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction* action : menu->actions()) {
        if (!shortcut.isEmpty() && action->text().endsWith(shortcut)) action->trigger();
    }
}

// Drags text in from elsewhere and drops it in the middle of the entry.
inline void DropText(QLineEdit* entry, const QString& text) {
    QMimeData data;
    data.setText(text);
    const QPoint at = entry->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(entry, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(entry, &drop);
}

}  // namespace test_support
