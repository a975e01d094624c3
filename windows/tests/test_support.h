// What the window tests share: a platform that records instead of showing,
// the windows opened by name and started for each test, controls picked by
// their members, input given as a person would give it, and what is on screen.
#pragma once

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryFile>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "captions.h"
#include "form1.h"
#include "form2.h"
#include "form3.h"
#include "form_window.h"
#include "message_box.h"
#include "toolkit.h"
#include "wayland_hiding.h"
#include "windowset.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace test_support {

inline QString Name(std::string_view name) { return QString::fromUtf8(name.data(), qsizetype(name.size())); }

// Stands in for the platform: records messages and requests to end.
struct RecordingPlatform {
    QStringList messages;
    int endRequests = 0;

    toolkit::Platform platform() {
        return {[this](QWidget*, const QString& text) { messages << text; }, [this] { ++endRequests; }};
    }
};

template <class Widget = QWidget>
Widget* Control(QWidget* window, std::string_view name) {
    auto* control = window->findChild<Widget*>(Name(name));
    if (!control) qFatal("no control %s in %s", qPrintable(Name(name)), qPrintable(window->objectName()));
    return control;
}

template <class Widget = QWidget>
Widget* Control(QWidget* window, const char* name) {
    return Control<Widget>(window, std::string_view(name));
}

template <class Widget = QWidget>
Widget* Control(QWidget* window, const QString& name) {
    return Control<Widget>(window, std::string_view(name.toUtf8().constData()));
}

// A control of a window, for the rows of a test table, made before the windows are.
using ControlOf = std::function<QWidget*(const FormWindow&)>;

// The control that member of Form's controls holds.
template <class Form, class Controls, class Widget>
ControlOf Member(Widget* Controls::*member) {
    return [member](const FormWindow& window) -> QWidget* { return static_cast<const Form&>(window).ui().*member; };
}

// A control that no member holds, by its objectName.
inline ControlOf Named(const char* name) {
    return [name](const FormWindow& window) -> QWidget* { return Control(const_cast<FormWindow*>(&window), name); };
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

// Removes the windows. On Wayland a window destroyed while its last frame
// waits for the compositor's answer can abort Qt's client, as one hidden then
// can (see wayland_hiding::HidingRacesFrames): they are hidden as the window set hides them first.
inline void ReleaseWindows(std::unique_ptr<WindowSet>& windows) {
    if (windows) {
        wayland_hiding::WindowsGoing going;
        for (QWidget* window : VisibleWindowsNow()) going.Hide(window);
        static_cast<void>(QTest::qWaitFor([] { return VisibleWindowsNow().isEmpty(); }, 3000));
    }
    windows.reset();
}

// Maximised as far as the desktop goes: a tiling compositor such as sway
// gives a window its whole output but never the maximised state.
inline bool FillsItsScreen(const QWidget* window) {
    if (window->windowState() & Qt::WindowMaximized) return true;
    const QScreen* screen = window->screen();
    return screen && window->frameGeometry().size() == screen->availableGeometry().size();
}

// Windows the user can see: shown, and on screen.
inline int WindowsOnScreen() {
    int count = 0;
    for (QWidget* window : VisibleWindowsNow()) count += window->windowHandle()->isExposed() ? 1 : 0;
    return count;
}

inline QList<QMessageBox*> OpenMessageBoxes() {
    QList<QMessageBox*> boxes;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) boxes << box;
    }
    return boxes;
}

// The menu's button that leads to the converter named "Form2" or "Form3".
inline QPushButton* MenuButtonTo(const Form1& menu, const QString& form) {
    return form == QLatin1String("Form2") ? menu.ui().toNominalEffective : menu.ui().toFrequencyChange;
}

// Clicks the menu's button to the converter named form, which must then be the window shown.
inline converter::ConverterWindow* OpenConverter(WindowSet& windows, const QString& form) {
    MenuButtonTo(*windows.form1(), form)->click();
    auto* converter = dynamic_cast<converter::ConverterWindow*>(VisibleWindows().value(0));
    if (!converter || converter->objectName() != form) qFatal("%s did not open", qPrintable(form));
    return converter;
}

inline converter::ConverterWindow& AsConverter(FormWindow& window) {
    return dynamic_cast<converter::ConverterWindow&>(window);
}

// The "end" button every window has.
inline QPushButton* EndButton(FormWindow& window) {
    if (auto* menu = dynamic_cast<Form1*>(&window)) return menu->ui().end;
    return AsConverter(window).ui().end;
}

// A converter's drop-downs, in the order of its table.
inline QList<QComboBox*> DropDowns(const converter::ConverterWindow* converter) {
    if (const auto* form2 = dynamic_cast<const Form2*>(converter)) return {form2->ui().frequency};
    const form3::Controls& form3 = static_cast<const Form3*>(converter)->ui();
    return {form3.currentFrequency, form3.newFrequency};
}

// The windows of one test function, made by its init() and removed by its
// cleanup(), on a platform that records what they ask of it.
class WindowsFixture {
protected:
    void MakeWindows() {
        recorder_ = std::make_unique<RecordingPlatform>();
        windows_ = std::make_unique<WindowSet>(recorder_->platform());
    }
    // The same, with the real message boxes, and the recorder counting requests to end.
    void MakeWindowsWithRealMessageBoxes() {
        ReleaseWindows(windows_);
        if (!recorder_) recorder_ = std::make_unique<RecordingPlatform>();
        RecordingPlatform* recorder = recorder_.get();
        windows_ =
            std::make_unique<WindowSet>(toolkit::Platform{message_box::Show, [recorder] { ++recorder->endRequests; }});
    }
    // The windows go first: they hold the recorder's platform.
    void RemoveWindows() {
        ReleaseWindows(windows_);
        recorder_.reset();
    }
    // Starts the windows if need be and shows the one named "Form1", "Form2" or "Form3".
    FormWindow& Open(const QString& window) {
        if (!windows_->form1()) windows_->Start();
        if (window == QLatin1String("Form1")) return windows_->ShowForm1();
        if (window == QLatin1String("Form2")) return windows_->ShowForm2();
        if (window == QLatin1String("Form3")) return windows_->ShowForm3();
        qFatal("no window named %s", qPrintable(window));
    }
    // Shows a converter by clicking its button in the menu.
    Form2& OpenForm2() { return static_cast<Form2&>(*OpenConverter(*windows_, QStringLiteral("Form2"))); }
    Form3& OpenForm3() { return static_cast<Form3&>(*OpenConverter(*windows_, QStringLiteral("Form3"))); }

    std::unique_ptr<RecordingPlatform> recorder_;
    std::unique_ptr<WindowSet> windows_;
};

// A test whose every function starts with the window set started on a
// recording platform, and leaves no window behind.
class StartedWindowsTest : public QObject, protected WindowsFixture {
    Q_OBJECT

private slots:
    void init() {
        MakeWindows();
        windows_->Start();
    }
    void cleanup() { RemoveWindows(); }
};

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

inline void Type(QLineEdit* entry, const QString& text) {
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

// Types text one character at a time, as a keyboard of any script would:
// each key event carries its character, also when it is not ASCII; a
// control character comes with no key of its own.
template <class Target>
void TypeText(Target* target, const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar first = text.at(i);
        if (first.unicode() >= 0x20 && first.unicode() < 0x7f) {
            QTest::keyClick(target, char(first.unicode()));
            continue;
        }
        QString character(first);
        if (first.isHighSurrogate() && i + 1 < text.size()) character += text.at(++i);
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, character, Qt::NoModifier);
    }
}

// Every road by which text reaches a line edit other than typing it.
inline const QStringList kPasteRoutes = {"paste()",      "Ctrl+V", "Shift+Insert", "context menu",
                                         "middle click", "drop",   "input method"};

// The roads of assistive technologies, through the field's accessible interface:
// setting its value, and the editable-text calls that voice dictation and screen
// readers make (the desktop's "set text contents" is a replacement of the whole text).
inline const QStringList kAccessibleRoutes = {"accessible value", "accessible insert", "accessible replace"};

// Brings text into entry as an assistive technology does, by one of kAccessibleRoutes.
inline void EditAccessibly(QLineEdit* entry, const QString& route, const QString& text) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(entry);
    if (!accessible || !accessible->textInterface() || !accessible->editableTextInterface()) {
        qFatal("%s has no editable accessible text", qPrintable(entry->objectName()));
    }
    const int length = accessible->textInterface()->characterCount();
    if (route == QLatin1String("accessible value")) {
        accessible->setText(QAccessible::Value, text);
    } else if (route == QLatin1String("accessible insert")) {
        accessible->editableTextInterface()->insertText(accessible->textInterface()->cursorPosition(), text);
    } else if (route == QLatin1String("accessible replace")) {
        accessible->editableTextInterface()->replaceText(0, length, text);
    } else {
        qFatal("no accessible route %s", qPrintable(route));
    }
}

// The middle button pastes the selection, which not every platform has.
inline bool PasteRouteAvailable(const QString& route) {
    return route != QLatin1String("middle click") || QGuiApplication::clipboard()->supportsSelection();
}

// Brings text into entry by route: one of kPasteRoutes or kAccessibleRoutes, or "typed".
inline void Paste(QLineEdit* entry, const QString& route, const QString& text) {
    if (kAccessibleRoutes.contains(route)) return EditAccessibly(entry, route, text);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(text);
    if (route == QLatin1String("typed")) {
        TypeText(entry, text);
    } else if (route == QLatin1String("paste()")) {
        entry->paste();
    } else if (route == QLatin1String("Ctrl+V")) {
        QTest::keyClick(entry, Qt::Key_V, Qt::ControlModifier);
    } else if (route == QLatin1String("Shift+Insert")) {
        QTest::keyClick(entry, Qt::Key_Insert, Qt::ShiftModifier);
    } else if (route == QLatin1String("context menu")) {
        PasteFromContextMenu(entry);
    } else if (route == QLatin1String("drop")) {
        DropText(entry, text);
    } else if (route == QLatin1String("middle click")) {
        clipboard->setText(text, QClipboard::Selection);
        QTest::mouseClick(entry, Qt::MiddleButton, {}, entry->rect().center());
    } else if (route == QLatin1String("input method")) {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(entry, &commit);
    } else {
        qFatal("no paste route %s", qPrintable(route));
    }
}

}  // namespace test_support

Q_DECLARE_METATYPE(test_support::ControlOf)
