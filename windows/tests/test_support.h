// What the window tests share: a platform that records instead of showing,
// controls found by objectName, and input given as a person would give it.
#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <QWidget>

#include "toolkit.h"

namespace test_support {

// Stands in for the platform: records messages and requests to end.
struct RecordingPlatform {
    QStringList messages;
    int endRequests = 0;

    toolkit::Platform platform() {
        return {[this](QWidget*, const QString& text) { messages << text; }, [this] { ++endRequests; }};
    }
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

}  // namespace test_support
