// The windows under hostile use: huge pastes, pasted commas, quick switching,
// assistive actions behind a message box and results far too long for Label1.
#include "controls.h"
#include "form1.h"
#include "form2.h"
#include "form3.h"
#include "test_support.h"
#include "toolkit.h"
#include "windowset.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>

using namespace test_support;

namespace {

// Clicks the menu button that leads to form: Command1 for Form2, Command3 for any other name. The
// window that comes up must carry the requested object name. A mismatch ends the whole run through
// qFatal, so callers can use the returned pointer unchecked.
QWidget* OpenConverter(WindowSet& windows, const QString& form) {
    Control<QPushButton>(windows.form1(), form == QLatin1String("Form2") ? "Command1" : "Command3")->click();
    QWidget* converter = VisibleWindows().value(0);
    if (!converter || converter->objectName() != form) qFatal("%s did not open", qPrintable(form));
    return converter;
}

// The two converters have the same buttons in swapped places. Command1 calculates on Form2 but
// goes back on Form3, and Command3 does the reverse. Any window not named Form2 is taken for
// Form3, here and in BackButton.
const char* CalculateButton(const QWidget* converter) {
    return converter->objectName() == QLatin1String("Form2") ? "Command1" : "Command3";
}

const char* BackButton(const QWidget* converter) {
    return converter->objectName() == QLatin1String("Form2") ? "Command3" : "Command1";
}

// Every road by which text reaches a line edit other than typing it.
void Paste(QLineEdit* entry, const QString& route, const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(text);
    if (route == QLatin1String("paste()")) {
        entry->paste();
    } else if (route == QLatin1String("Ctrl+V")) {
        QTest::keyClick(entry, Qt::Key_V, Qt::ControlModifier);
    } else if (route == QLatin1String("Shift+Insert")) {
        QTest::keyClick(entry, Qt::Key_Insert, Qt::ShiftModifier);
    } else if (route == QLatin1String("context menu")) {
        PasteFromContextMenu(entry);
    } else if (route == QLatin1String("drop")) {
        // A drop carries its own text, so the clipboard set above plays no part in this route.
        DropText(entry, text);
    } else if (route == QLatin1String("middle click")) {
        // The middle button reads the selection, which is a separate store from the clipboard.
        // Without this line the click would paste whatever was selected last.
        clipboard->setText(text, QClipboard::Selection);
        QTest::mouseClick(entry, Qt::MiddleButton, {}, entry->rect().center());
    } else if (route == QLatin1String("input method")) {
        // Text committed by an input method arrives as one event, with neither key presses nor
        // clipboard. sendEvent delivers it before returning, so the field has already reacted when
        // Paste ends.
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(entry, &commit);
    } else {
        // A route name without a branch stops the run, so that it can't be mistaken for a field
        // that ignored its paste.
        qFatal("no paste route %s", qPrintable(route));
    }
}

// The rate field of the converter named form, after typing typed into it and pasting text by route.
QLineEdit* TypeThenPaste(WindowSet& windows, const QString& form, const QString& typed, const QString& route,
                         const QString& text) {
    auto* rate = Control<QLineEdit>(OpenConverter(windows, form), "Text2");
    // The typed text goes in first, so a test can tell a refused paste from an accepted one. With
    // 7 typed, a refused 5,5 leaves 7.
    QTest::keyClicks(rate, typed);
    Paste(rate, route, text);
    return rate;
}

// The middle button pastes the selection, which not every platform has.
bool PasteRouteAvailable(const QString& route) {
    return route != QLatin1String("middle click") || QGuiApplication::clipboard()->supportsSelection();
}

// Each name must match a branch in Paste. Both comma tests turn the list into rows, seven for each
// form, so a route added here is tried with and without a comma on both converters.
const QStringList kPasteRoutes = {"paste()",      "Ctrl+V", "Shift+Insert", "context menu",
                                  "middle click", "drop",   "input method"};

QList<QMessageBox*> OpenMessageBoxes() {
    QList<QMessageBox*> boxes;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // A closed box can still be among the top-level widgets, so only visible ones count.
        if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) boxes << box;
    }
    return boxes;
}

// Windows the user can see: shown, and on screen.
int WindowsOnScreen() {
    int count = 0;
    // A visible widget has been told to show, but only an exposed one has its area on screen. In
    // the middle of a switch two windows can be visible while this counts one. The window handle
    // is there because the widget is already shown.
    for (QWidget* window : VisibleWindowsNow()) count += window->windowHandle()->isExposed() ? 1 : 0;
    return count;
}

}  // namespace

// Each slot ending in _data fills the table for the slot of the same name, and Qt Test runs init,
// one row and cleanup in turn, so no row inherits windows or messages from the one before. The
// tests act through real widgets found by object name and then look at the widgets and at
// recorder_, which collects the messages and counts the requests to end.
class HostileTest : public QObject, protected WindowsFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void rateFieldHoldsQtsDefaultLimit_data();
    void rateFieldHoldsQtsDefaultLimit();

    void pastedCommaIsRefusedWithOneMessage_data();
    void pastedCommaIsRefusedWithOneMessage();
    void pasteWithoutCommaGoesInUnchanged_data();
    void pasteWithoutCommaGoesInUnchanged();

    void switchKeepsAWindowOnScreen_data();
    void switchKeepsAWindowOnScreen();
    void backAndForthQuicklyLeavesOneWindow_data();
    void backAndForthQuicklyLeavesOneWindow();
    void windowThatIsNeverExposedStillReplacesTheOld();

    void accessiblePressWaitsForTheMessageBox_data();
    void accessiblePressWaitsForTheMessageBox();

    void longResultIsWhollyInsideLabel1_data();
    void longResultIsWhollyInsideLabel1();

private:
    void UseRealMessageBoxes();
};

void HostileTest::init() {
    MakeWindows();
    windows_->Start();
}

// Qt Test calls this after a failed row too, so a check that returns early still leaves no windows
// for the next row.
void HostileTest::cleanup() { RemoveWindows(); }

// Replaces the windows made by init with a set whose messages open real boxes. Such messages no
// longer reach recorder_->messages, while requests to end are still counted.
void HostileTest::UseRealMessageBoxes() {
    // The old set goes before the new one is built, so two sets of windows never exist side by
    // side.
    windows_.reset();
    // The lambda keeps this plain pointer, so the recorder has to outlive the new window set.
    RecordingPlatform* recorder = recorder_.get();
    windows_ = std::make_unique<WindowSet>(
        toolkit::Platform{toolkit::ShowMessageBox, [recorder] { ++recorder->endRequests; }});
    windows_->Start();
}

// ---------------------------------------------------------------- length

void HostileTest::rateFieldHoldsQtsDefaultLimit_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("result");  // for the rate 12 the field keeps
    QTest::newRow("nominal-effective") << "Form2"
                                       << "1,00%   effettivo   mensile";
    QTest::newRow("frequency") << "Form3"
                               << "12,00%  effettivo  annuale";
}

void HostileTest::rateFieldHoldsQtsDefaultLimit() {
    QFETCH(QString, form);
    QFETCH(QString, result);
    QWidget* converter = OpenConverter(*windows_, form);
    auto* rate = Control<QLineEdit>(converter, "Text2");
    QCOMPARE(rate->maxLength(), 32767);
    // Combo1 serves as a second field to compare with. Its lineEdit() is null unless the combo box
    // is editable, so this line relies on that as well.
    QCOMPARE(rate->maxLength(), Control<QComboBox>(converter, "Combo1")->lineEdit()->maxLength());

    // Blanks are read past: a 9 beyond the limit would make the rate 129.
    const QString pasted = QStringLiteral("12") + QString(32765, QLatin1Char(' ')) + QStringLiteral("9");
    Paste(rate, QStringLiteral("paste()"), pasted);
    // The paste is 2 + 32765 + 1 = 32768 characters, one more than fits, so the cut takes off
    // exactly the final 9.
    QCOMPARE(rate->text().size(), 32767);
    QCOMPARE(rate->text(), pasted.left(32767));
    QVERIFY(recorder_->messages.isEmpty());

    // The first entry on Form2 turns 12 into 1,00 per month, a twelfth. On Form3 the same entry is
    // picked in both boxes, so the rate comes out as it went in, 12,00.
    Pick(Control<QComboBox>(converter, "Combo1"), form == QLatin1String("Form2") ? 0 : 5);
    // findChild returns null where a converter has no Combo2, and the step is then skipped.
    if (auto* next = converter->findChild<QComboBox*>(QStringLiteral("Combo2"))) Pick(next, 5);
    Control<QPushButton>(converter, CalculateButton(converter))->click();
    QCOMPARE(Control<QLabel>(converter, "Label1")->text(), InRegionalSettings(result));
}

// ---------------------------------------------------------------- commas

void HostileTest::pastedCommaIsRefusedWithOneMessage_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("pasted");
    for (const char* form : {"Form2", "Form3"}) {
        for (const QString& route : kPasteRoutes) {
            QTest::addRow("%s %s", form, qPrintable(route)) << form << route << "5,5";
        }
        QTest::addRow("%s only a comma", form) << form << "Ctrl+V"
                                               << ",";
        QTest::addRow("%s comma among letters", form) << form << "paste()"
                                                      << "tasso: 5,5 %";
        // The paste has 40002 characters and would be cut at 32767, but its comma is the second
        // one and lies well within the limit. It has to be refused whole, not shortened and let
        // in.
        QTest::addRow("%s comma early in a long paste", form)
            << form << "paste()" << QStringLiteral("2,") + QString(40000, QLatin1Char('1'));
    }
}

void HostileTest::pastedCommaIsRefusedWithOneMessage() {
    QFETCH(QString, form);
    QFETCH(QString, route);
    QFETCH(QString, pasted);
    if (!PasteRouteAvailable(route)) QSKIP("this platform has no selection to paste with the middle button");
    QLineEdit* rate = TypeThenPaste(*windows_, form, QStringLiteral("7"), route, pasted);
    QCOMPARE(rate->text(), QStringLiteral("7"));
    // The message may come after the paste has returned, so the check is repeated until it does.
    // Comparing the whole list also pins the wording.
    QTRY_COMPARE(recorder_->messages, QStringList{toolkit::kUsePointMessage});
    // The check above passes as soon as the first message is there. This pause gives a second one
    // time to arrive before the count is checked again.
    QTest::qWait(20);
    QCOMPARE(recorder_->messages, QStringList{toolkit::kUsePointMessage});

    // The refused paste leaves nothing behind to undo into the field.
    QTest::keyClick(rate, Qt::Key_Z, Qt::ControlModifier);
    // Only the comma is looked for, because undoing may rightly take back the typed 7.
    QVERIFY(!rate->text().contains(QLatin1Char(',')));
}

void HostileTest::pasteWithoutCommaGoesInUnchanged_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("pasted");
    for (const char* form : {"Form2", "Form3"}) {
        for (const QString& route : kPasteRoutes)
            QTest::addRow("%s %s", form, qPrintable(route)) << form << route << "5.5";
        QTest::addRow("%s blanks and letters", form) << form << "Ctrl+V"
                                                     << " 5.5 tasso\tx ";
        // The field takes text that is not a number: after the typed 1 it must read 1-1e3+.
        QTest::addRow("%s signs and exponent", form) << form << "drop"
                                                     << "-1e3+";
    }
}

void HostileTest::pasteWithoutCommaGoesInUnchanged() {
    QFETCH(QString, form);
    QFETCH(QString, route);
    QFETCH(QString, pasted);
    if (!PasteRouteAvailable(route)) QSKIP("this platform has no selection to paste with the middle button");
    QLineEdit* rate = TypeThenPaste(*windows_, form, QStringLiteral("1"), route, pasted);
    QCOMPARE(rate->text(), QStringLiteral("1") + pasted);
    // An unwanted message could come late, so the list is checked only after a pause.
    QTest::qWait(20);
    QVERIFY(recorder_->messages.isEmpty());
}

// ---------------------------------------------------------------- switching

void HostileTest::switchKeepsAWindowOnScreen_data() {
    QTest::addColumn<QString>("form");
    QTest::newRow("nominal-effective") << "Form2";
    QTest::newRow("frequency") << "Form3";
}

void HostileTest::switchKeepsAWindowOnScreen() {
    QFETCH(QString, form);
    Form1* menu = windows_->form1();
    // The loop demands a window on screen right after every click, which can hold only if the menu
    // is there to begin with.
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    for (int round = 0; round < 2; ++round) {  // loading the converter, then showing it again
        Control<QPushButton>(menu, form == QLatin1String("Form2") ? "Command1" : "Command3")->click();
        // Checked straight after the click, before anything else can let events run. The old
        // window must still be up at this point if the new one isn't exposed yet.
        QVERIFY2(WindowsOnScreen() >= 1, "the menu went before the converter came");
        const QList<QWidget*> shown = VisibleWindows();
        QCOMPARE(shown.size(), 1);
        QWidget* converter = shown.front();
        QCOMPARE(converter->objectName(), form);
        QVERIFY(converter->windowHandle()->isExposed());

        Control<QPushButton>(converter, BackButton(converter))->click();
        QVERIFY2(WindowsOnScreen() >= 1, "the converter went before the menu came");
        // Compares pointers, so going back must show the same menu object again and not a new one.
        QCOMPARE(VisibleWindows(), QList<QWidget*>{menu});
        QVERIFY(menu->windowHandle()->isExposed());
    }
}

void HostileTest::backAndForthQuicklyLeavesOneWindow_data() {
    QTest::addColumn<int>("pauseMs");  // between two clicks
    QTest::newRow("ten a second") << 100;
    QTest::newRow("no pause at all") << 0;
}

void HostileTest::backAndForthQuicklyLeavesOneWindow() {
    QFETCH(int, pauseMs);
    QVERIFY(QTest::qWaitForWindowExposed(windows_->form1()));
    // Each click goes to a window the user can see at that moment.
    const QList<const char*> road = {"Form1 Command1", "Form2 Command3", "Form1 Command3", "Form3 Command1",
                                     "Form1 Command1", "Form2 Command3", "Form1 Command1", "Form2 Command3",
                                     "Form1 Command3", "Form3 Command1"};
    for (const char* step : road) {
        const QStringList parts = QString::fromLatin1(step).split(QLatin1Char(' '));
        bool clicked = false;
        for (QWidget* shown : VisibleWindowsNow()) {
            // Old and new window may both be visible here, so the name decides which gets the
            // click. Once one has been clicked the rest of the list is passed over, which keeps it
            // to one click a step.
            if (clicked || shown->objectName() != parts[0]) continue;
            Control<QPushButton>(shown, qPrintable(parts[1]))->click();
            clicked = true;
        }
        QVERIFY2(clicked, qPrintable(parts[0] + QStringLiteral(" is not shown")));
        QVERIFY2(WindowsOnScreen() >= 1, step);
        // Two are allowed because the old window stays until the new one has come. A third would
        // mean that an earlier switch was never finished.
        QVERIFY2(VisibleWindowsNow().size() <= 2, step);
        QTest::qWait(pauseMs);
        // Asked again after the pause, since the old window may have been hidden in the meantime.
        QVERIFY2(WindowsOnScreen() >= 1, step);
    }
    QCOMPARE(VisibleWindows(), QList<QWidget*>{windows_->form1()});
    QTest::qWait(400);  // past any bound still running
    QCOMPARE(VisibleWindowsNow(), QList<QWidget*>{windows_->form1()});
}

void HostileTest::windowThatIsNeverExposedStillReplacesTheOld() {
    // A window that does not come on screen, as on another workspace: it
    // never hears of being exposed.
    struct SwallowExpose : QObject {
        // Returning true keeps the event from its receiver. Installed on the application, the
        // filter sees the events of all windows, so none learns that it was exposed.
        bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::Expose; }
    } swallow;
    // The converter is opened and left once before the filter goes in, so the switch under test
    // shows a window that already exists.
    QWidget* converter = OpenConverter(*windows_, QStringLiteral("Form2"));
    Control<QPushButton>(converter, "Command3")->click();
    QCOMPARE(VisibleWindows(), QList<QWidget*>{windows_->form1()});
    QTest::qWait(50);  // the unexpose event of the hidden converter is delivered
    // If the window still counted as exposed from its first showing, the switch could finish at
    // once and the test would prove nothing.
    QVERIFY(!converter->windowHandle()->isExposed());

    QApplication::instance()->installEventFilter(&swallow);
    QElapsedTimer clock;
    clock.start();
    Control<QPushButton>(windows_->form1(), "Command1")->click();
    // With no expose event the menu has to stay beside the converter for now. Only the time bound
    // can take it away.
    QCOMPARE(VisibleWindowsNow().size(), 2);
    // The wait is longer than the limit checked next, so a slow switch fails with its time. One of
    // 1200 ms passes here and is then reported as 1200 ms.
    QTRY_COMPARE_WITH_TIMEOUT(VisibleWindowsNow(), QList<QWidget*>{converter}, 2000);
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed()) + QStringLiteral(" ms")));
    QApplication::instance()->removeEventFilter(&swallow);
}

// ---------------------------------------------------------------- message boxes

void HostileTest::accessiblePressWaitsForTheMessageBox_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("pressed");
    for (const char* form : {"Form2", "Form3"}) {
        QTest::addRow("%s calcola", form) << form << "calcola";
        QTest::addRow("%s back to the menu", form) << form << "back";
        QTest::addRow("%s end", form) << form << "end";
        QTest::addRow("%s pulisci", form) << form << "pulisci";
    }
}

void HostileTest::accessiblePressWaitsForTheMessageBox() {
    QFETCH(QString, form);
    QFETCH(QString, pressed);
    UseRealMessageBoxes();
    QWidget* converter = OpenConverter(*windows_, form);
    Type(converter, "Text2", QStringLiteral("5"));  // no frequency picked: calcola asks for one
    // The end and clear buttons have the same names on both converters. Only calculate and back
    // depend on the form.
    const char* name = pressed == QLatin1String("calcola") ? CalculateButton(converter)
                       : pressed == QLatin1String("back")  ? BackButton(converter)
                       : pressed == QLatin1String("end")   ? "Command2"
                                                           : "Command4";
    QAccessibleInterface* target = QAccessible::queryAccessibleInterface(Control(converter, name));
    QVERIFY(target && target->actionInterface());

    // The lambda below only collects, and the checks come after the click returns. A failed
    // QCOMPARE inside it would leave the lambda but not the test.
    QList<int> boxesSeen;
    QList<QWidget*> windowsSeen;
    QString rateSeen;
    // Has to be set before the click on the calculate button. That click opens the box and doesn't
    // return until it closes, so this code runs from the box's own event loop.
    QTimer::singleShot(20, this, [&] {
        target->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTest::qWait(400);  // the press takes effect after 100 ms
        boxesSeen << static_cast<int>(OpenMessageBoxes().size());
        windowsSeen = VisibleWindowsNow();
        rateSeen = Control<QLineEdit>(converter, "Text2")->text();
        // Closing the box lets the click that opened it return.
        for (QMessageBox* box : OpenMessageBoxes()) box->button(QMessageBox::Ok)->click();
    });
    QTimer unstick;  // a stuck test fails instead of hanging
    unstick.setSingleShot(true);
    connect(&unstick, &QTimer::timeout, this, [] {
        for (QMessageBox* box : OpenMessageBoxes()) box->button(QMessageBox::Ok)->click();
    });
    // Well beyond the 20 + 400 ms the lambda needs, so it acts only when something has gone wrong.
    unstick.start(5000);
    Control<QPushButton>(converter, CalculateButton(converter))->click();

    // Each check catches one kind of press getting through: calcola would add a second box, back
    // would change the window, pulisci would empty the rate and end would raise the count.
    QCOMPARE(boxesSeen, QList<int>{1});
    QCOMPARE(windowsSeen, QList<QWidget*>{converter});
    QCOMPARE(rateSeen, QStringLiteral("5"));
    QCOMPARE(recorder_->endRequests, 0);
    QTest::qWait(200);  // nothing was left waiting for the box to close
    QVERIFY(OpenMessageBoxes().isEmpty());
    QCOMPARE(VisibleWindowsNow(), QList<QWidget*>{converter});
    QCOMPARE(recorder_->endRequests, 0);

    // Without a box the same action is a click like any other.
    target->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    if (pressed == QLatin1String("end")) {
        // The press takes effect after a delay, so the outcome is waited for here and in the
        // branches below.
        QTRY_COMPARE(recorder_->endRequests, 1);
    } else if (pressed == QLatin1String("back")) {
        QTRY_COMPARE(VisibleWindowsNow(), QList<QWidget*>{windows_->form1()});
    } else if (pressed == QLatin1String("pulisci")) {
        QTRY_COMPARE(Control<QLineEdit>(converter, "Text2")->text(), QString());
    }
}

// ---------------------------------------------------------------- long results

void HostileTest::longResultIsWhollyInsideLabel1_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<bool>("nominal");  // Form2 only
    QTest::addColumn<int>("digits");    // of the integer part
    // A lower bound for the font size. Long lines are drawn smaller to fit, and the bound keeps
    // moderate lengths readable: 17 digits may not go below 9 pixels, while 309 digits may shrink
    // to 1.
    QTest::addColumn<int>("smallestPixels");
    // The largest percent a double holds: 309 digits before the decimals.
    QTest::newRow("nominal-effective, largest") << "Form2"
                                                << "1.49e307" << false << 309 << 1;
    // The rate is multiplied by 12: 1.49e307 becomes about 1.788e308, just under the largest
    // double of about 1.797e308. The minus sign isn't counted among the 309 digits.
    QTest::newRow("nominal-effective, largest negative") << "Form2"
                                                         << "-1.49e307" << false << 309 << 1;
    // With nominal set the rate is divided by 12, so 3.6e17 gives 3e16, which has 17 digits.
    QTest::newRow("nominal-effective, 3e16") << "Form2"
                                             << "3.6e17" << true << 17 << 9;
    QTest::newRow("nominal-effective, 1e24") << "Form2"
                                             << "1.2e25" << true << 25 << 8;
    QTest::newRow("nominal-effective, 1e40") << "Form2"
                                             << "1.2e41" << true << 41 << 8;
    QTest::newRow("frequency, largest") << "Form3"
                                        << "1.79e308" << false << 309 << 1;
    QTest::newRow("frequency, 1e20") << "Form3"
                                     << "1e20" << false << 21 << 8;
}

void HostileTest::longResultIsWhollyInsideLabel1() {
    QFETCH(QString, form);
    QFETCH(QString, rate);
    QFETCH(bool, nominal);
    QFETCH(int, digits);
    QFETCH(int, smallestPixels);
    QWidget* converter = OpenConverter(*windows_, form);
    Type(converter, "Text2", rate);
    if (form == QLatin1String("Form2")) {
        QTest::mouseClick(Control<QRadioButton>(converter, nominal ? "Option1" : "Option2"), Qt::LeftButton);
        Pick(Control<QComboBox>(converter, "Combo1"), 0);
    } else {
        // The same entry in both boxes leaves the rate as it is, so the digits expected are those
        // of the rate typed in.
        Pick(Control<QComboBox>(converter, "Combo1"), 5);
        Pick(Control<QComboBox>(converter, "Combo2"), 5);
    }
    Control<QPushButton>(converter, CalculateButton(converter))->click();
    QVERIFY(recorder_->messages.isEmpty());

    auto* result = Control<QLabel>(converter, "Label1");
    const QString line = result->text();
    // The backslash ending the first part escapes the system's decimal point, so a dot matches
    // only a dot. The group takes the digits before it without the sign. Group separators or an
    // infinite result would not match.
    const QRegularExpression number(QStringLiteral("^-?(\\d+)\\") + QLocale::system().decimalPoint() +
                                    QStringLiteral("\\d\\d% "));
    const QRegularExpressionMatch match = number.match(line);
    QVERIFY2(match.hasMatch(), qPrintable(line));
    QCOMPARE(match.captured(1).size(), digits);
    QVERIFY2(controls::CaptionFits(result), qPrintable(line));
    // pixelSize() is -1 for a font set in points, so this also requires the label's font to be set
    // in pixels.
    QVERIFY2(result->font().pixelSize() >= smallestPixels, qPrintable(QString::number(result->font().pixelSize())));

    // What is read out and what is copied is still the whole line.
    QCOMPARE(QAccessible::queryAccessibleInterface(result)->text(QAccessible::Name), line);
    // Selecting works only if the label's text interaction flags allow it, so this covers copying
    // by the user as well.
    result->setSelection(0, static_cast<int>(line.size()));
    QCOMPARE(result->selectedText(), line);
    // Pictures are saved only when the variable names a directory. The file is named after the row
    // with blanks replaced, as in frequency,_1e20.png.
    if (!qEnvironmentVariableIsEmpty("RESULT_SCREENSHOTS")) {
        result->grab().save(qEnvironmentVariable("RESULT_SCREENSHOTS") + QLatin1Char('/') +
                            QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')) +
                            QStringLiteral(".png"));
    }

    // A short result afterwards is drawn at the window's size again.
    Type(converter, "Text2", QStringLiteral("12"));
    // Uses the same label right after the long line, so a font that had only ever been made
    // smaller would show up here.
    Control<QPushButton>(converter, CalculateButton(converter))->click();
    QCOMPARE(result->font().pixelSize(), converter->font().pixelSize());
}

// Supplies main with a QApplication, which the widgets need. The class is declared in a source
// file, so the moc file included next has to come after it.
QTEST_MAIN(HostileTest)
#include "hostile_test.moc"
