// The real windows, found by objectName, driven as a person would.
#include "controls.h"
#include "form1.h"
#include "form2.h"
#include "form3.h"
#include "test_support.h"
#include "toolkit.h"
#include "windowset.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace test_support;

// Drives the menu and the two converters by objectName, with clicks, keys and mouse events, and
// checks texts, focus, geometry and results. init builds and starts a new set before each test
// function or data row; a typical test opens a converter from the menu, fills it in, calculates
// and reads Label1. Messages and end requests land in recorder_, where messages add up within a
// row, except in the tests that use a real box or a child process. Names are unique only within a
// window: on Form2 Command1 calculates and Command3 goes back, on Form3 it is the other way round.
class WindowsTest : public QObject, protected WindowsFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void regionalSettingsArePinned();
    void startsOnTheMaximisedMenu();
    void menuLeadsToEachConverterAndBack_data();
    void menuLeadsToEachConverterAndBack();
    void typedRateSurvivesTheMenu();
    void commaIsRefusedWithOneMessage();
    void commaShowsTheRealMessageBox();
    void everyCaptionFitsItsBox();
    void everyFocusableControlHasAnAccessibleName();
    void converterOpensOnItsLowestTabPosition_data();
    void converterOpensOnItsLowestTabPosition();
    void tabFollowsTheTabPositions_data();
    void tabFollowsTheTabPositions();
    void controlsStandWhereTheLayoutSays_data();
    void controlsStandWhereTheLayoutSays();

    void roadOfOneRequest();
    void nominalEffectiveResults_data();
    void nominalEffectiveResults();
    void frequencyResults_data();
    void frequencyResults();
    void messagesLeaveTheResultAlone_data();
    void messagesLeaveTheResultAlone();
    void typedFrequencyIsNotASelection();
    void clearEmptiesInputsButKeepsTheOption();
    void clearEmptiesBothDropDowns();
    void switchingOptionLeavesTheResult();
    void optionsAndEntriesWorkFromTheKeyboard();
    void resultCanBeSelectedButTakesNoFocus();
    void enterAndEscapePressNoButton();

    void endingStopsTheProcess_data();
    void endingStopsTheProcess();

private:
    Form2& OpenForm2();
    Form3& OpenForm3();
};

void WindowsTest::init() {
    MakeWindows();
    windows_->Start();
}

void WindowsTest::cleanup() { RemoveWindows(); }

// click() also works on a button whose window is hidden, so this can be called while the other
// converter is shown. The reference is good only as long as windows_ holds the same set.
Form2& WindowsTest::OpenForm2() {
    Control<QPushButton>(windows_->form1(), "Command1")->click();
    return *windows_->form2();
}

// This Command3 is the menu's; Form3 has a Command3 of its own, which calculates.
Form3& WindowsTest::OpenForm3() {
    Control<QPushButton>(windows_->form1(), "Command3")->click();
    return *windows_->form3();
}

void WindowsTest::regionalSettingsArePinned() {
    const QString expected = qEnvironmentVariable("EXPECTED_DECIMAL_POINT");
    // An unset variable reads as empty too, so a run without it is skipped and does not fail.
    if (expected.isEmpty()) QSKIP("run by CTest with pinned regional settings");
    QCOMPARE(QLocale::system().decimalPoint(), expected);
}

void WindowsTest::startsOnTheMaximisedMenu() {
    QCOMPARE(VisibleWindows(), QList<QWidget*>{windows_->form1()});
    // Only the state flag is checked here, not the size that the window has reached.
    QVERIFY(windows_->form1()->windowState() & Qt::WindowMaximized);
    QCOMPARE(windows_->form1()->windowTitle(), QStringLiteral("menù"));
    QCOMPARE(windows_->form1()->focusWidget(), Control(windows_->form1(), "Command1"));
    // Both are null until first opened. OpenForm2 and OpenForm3 dereference them only after the
    // click that loads them.
    QVERIFY(!windows_->form2());
    QVERIFY(!windows_->form3());
    QCOMPARE(Control<QLabel>(windows_->form1(), "Label1")->text(),
             QStringLiteral("lavoro svolto da: la squadra di Brivatto"));
}

void WindowsTest::menuLeadsToEachConverterAndBack_data() {
    QTest::addColumn<QString>("menuButton");
    QTest::addColumn<QString>("backButton");
    QTest::addColumn<QString>("backCaption");
    // The two names swap between the rows: Command1 opens the converter that Command3 leaves, and
    // the reverse.
    QTest::newRow("nominal-effective") << "Command1"
                                       << "Command3"
                                       << "torna al menù";
    QTest::newRow("frequency") << "Command3"
                               << "Command1"
                               << "torna al menu";
}

void WindowsTest::menuLeadsToEachConverterAndBack() {
    QFETCH(QString, menuButton);
    QFETCH(QString, backButton);
    QFETCH(QString, backCaption);
    Form1* menu = windows_->form1();
    QWidget* converter = nullptr;
    // The second round has to show the object that the first one loaded, which is why converter is
    // set only once.
    for (int round = 0; round < 2; ++round) {
        Control<QPushButton>(menu, qPrintable(menuButton))->click();
        QList<QWidget*> visible = VisibleWindows();
        QCOMPARE(visible.size(), 1);
        if (!converter) converter = visible.front();
        QCOMPARE(visible.front(), converter);  // loaded once, kept
        QVERIFY(converter != menu);
        QCOMPARE(converter->windowTitle(), QStringLiteral("convertitore"));
        QVERIFY(converter->windowState() & Qt::WindowMaximized);

        auto* back = Control<QPushButton>(converter, qPrintable(backButton));
        QCOMPARE(back->text(), backCaption);
        back->click();
        QCOMPARE(VisibleWindows(), QList<QWidget*>{menu});
    }
}

void WindowsTest::typedRateSurvivesTheMenu() {
    Form2& form2 = OpenForm2();
    Type(&form2, "Text2", QStringLiteral("7.25"));
    Pick(Control<QComboBox>(&form2, "Combo1"), 3);
    Control<QPushButton>(&form2, "Command1")->click();
    // Taken from the form instead of written out: what counts is that the text is the same after
    // the return.
    const QString result = Control<QLabel>(&form2, "Label1")->text();
    Control<QPushButton>(&form2, "Command3")->click();
    // The old window may go a little after the click, so its hiding is polled before the form is
    // opened again.
    QTRY_VERIFY(!form2.isVisible());

    // The same address means the same Form2, so the values below were kept and not filled in anew.
    QCOMPARE(&OpenForm2(), &form2);
    QCOMPARE(Control<QLineEdit>(&form2, "Text2")->text(), QStringLiteral("7.25"));
    QCOMPARE(Control<QComboBox>(&form2, "Combo1")->currentIndex(), 3);
    QCOMPARE(Control<QLabel>(&form2, "Label1")->text(), result);
}

void WindowsTest::commaIsRefusedWithOneMessage() {
    // The list is built before the loop starts, so Form3 is already open when Form2 gets its keys.
    // Key events go straight to the field passed in, which needs no focus for that.
    for (QWidget* converter : QList<QWidget*>{&OpenForm2(), &OpenForm3()}) {
        // Messages add up from one converter to the next; clearing them holds each to exactly one.
        recorder_->messages.clear();
        QTest::keyClicks(Control<QLineEdit>(converter, "Text2"), QStringLiteral("1,5"));
        // The comma is dropped and the keys around it are kept, so 1,5 becomes 15.
        QCOMPARE(Control<QLineEdit>(converter, "Text2")->text(), QStringLiteral("15"));
        QCOMPARE(recorder_->messages, QStringList{toolkit::kUsePointMessage});
        Control<QPushButton>(converter, converter == windows_->form2() ? "Command3" : "Command1")->click();
    }
}

void WindowsTest::commaShowsTheRealMessageBox() {
    // The old set is destroyed first; the assignment alone would build the new set while the old
    // one still exists.
    windows_.reset();
    // Messages go to the real box here and not to recorder_, and the end action does nothing, so
    // no button can stop the test.
    windows_ = std::make_unique<WindowSet>(toolkit::Platform{toolkit::ShowMessageBox, [] {}});
    windows_->Start();
    Form2& form2 = OpenForm2();

    QString caption, text;
    int boxes = 0;
    // Starts as true so that the check below fails if no box was seen.
    bool hadIcon = true;
    int buttons = 0;
    // Runs from the timer while keyClicks is held up by the open box. The values are kept in
    // locals and compared afterwards, because a failed check in here would leave only the lambda
    // and the box would stay open.
    const auto answer = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A tick that comes while no box is open does nothing and is not counted.
        if (!box) return;
        ++boxes;
        caption = box->windowTitle();
        text = box->text();
        hadIcon = box->icon() != QMessageBox::NoIcon;
        buttons = static_cast<int>(box->buttons().size());
        box->button(QMessageBox::Ok)->click();
    };
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, answer);
    // Must run before the keys are sent: the comma opens a modal box, and keyClicks returns only
    // after a tick has closed it.
    timer.start(10);
    QTest::keyClicks(Control<QLineEdit>(&form2, "Text2"), QStringLiteral("1,5"));
    timer.stop();

    QCOMPARE(boxes, 1);
    QCOMPARE(caption, QStringLiteral("Brivatto"));
    QCOMPARE(text, QStringLiteral("i numeri decimali vanno inseriti con il punto e non con la virgola"));
    QVERIFY(!hadIcon);
    QCOMPARE(buttons, 1);
    QCOMPARE(Control<QLineEdit>(&form2, "Text2")->text(), QStringLiteral("15"));
}

void WindowsTest::everyCaptionFitsItsBox() {
    for (QWidget* window : QList<QWidget*>{windows_->form1(), &OpenForm2(), &OpenForm3()}) {
        for (QWidget* control : window->findChildren<QWidget*>()) {
            // isVisibleTo asks whether a control would show if its window did. Plain isVisible
            // would leave out the controls of the windows that are hidden at this moment.
            if (control->objectName().isEmpty() || !control->isVisibleTo(window)) continue;
            QVERIFY2(controls::CaptionFits(control),
                     qPrintable(window->objectName() + QLatin1Char('/') + control->objectName()));
            // A caption could also fit by becoming tiny, so the size has a floor. QFontInfo gives
            // the pixels of the font in use, where QFont answers -1 for a size set in points.
            QVERIFY2(QFontInfo(control->font()).pixelSize() >= 9,
                     qPrintable(control->objectName() + QStringLiteral(" shrank below 9 px")));
        }
    }
}

void WindowsTest::everyFocusableControlHasAnAccessibleName() {
    for (QWidget* window : QList<QWidget*>{windows_->form1(), &OpenForm2(), &OpenForm3()}) {
        for (QWidget* control : window->findChildren<QWidget*>()) {
            if (control->objectName().isEmpty() || control->focusPolicy() == Qt::NoFocus) continue;
            const auto* button = qobject_cast<QAbstractButton*>(control);
            // A button without an accessible name of its own is announced by its caption, so the
            // caption counts. An edit field or a drop-down has no such fallback here and fails
            // when unnamed.
            const QString name =
                control->accessibleName().isEmpty() && button ? button->text() : control->accessibleName();
            QVERIFY2(!name.isEmpty(), qPrintable(control->objectName()));
        }
    }
    // Not null, because the list above has opened Form3.
    Form3* form3 = windows_->form3();
    QCOMPARE(Control(form3, "Text2")->accessibleName(), QStringLiteral("Tasso effettivo in percentuale"));
    QCOMPARE(Control(form3, "Combo2")->accessibleName(), QStringLiteral("frequenza nuova"));
}

void WindowsTest::converterOpensOnItsLowestTabPosition_data() {
    QTest::addColumn<QString>("menuButton");
    QTest::addColumn<QString>("focused");
    QTest::newRow("nominal-effective on end") << "Command1"
                                              << "Command2";
    QTest::newRow("frequency on back to menu") << "Command3"
                                               << "Command1";
}

void WindowsTest::converterOpensOnItsLowestTabPosition() {
    QFETCH(QString, menuButton);
    QFETCH(QString, focused);
    Control<QPushButton>(windows_->form1(), qPrintable(menuButton))->click();
    QWidget* converter = VisibleWindows().front();
    // A window's own focusWidget() answers even while the window is not active, so no activation
    // is needed here, unlike in the Tab test.
    QCOMPARE(converter->focusWidget(), Control(converter, qPrintable(focused)));
}

void WindowsTest::tabFollowsTheTabPositions_data() {
    QTest::addColumn<QString>("menuButton");
    QTest::addColumn<QStringList>("sequence");
    // An empty menuButton means staying on the menu. The first name is where the focus is put and
    // each later one is expected after one Tab; the repeated Command1 checks the way round from
    // the end.
    QTest::newRow("menu") << QString() << QStringList{"Command1", "Command2", "Command3", "Command1"};
    // Only the selected option ("Nominale") is in the tab order.
    QTest::newRow("nominal-effective") << "Command1" << QStringList{"Command2", "Command1", "Combo1",   "Option1",
                                                                    "Text2",    "Command3", "Command4", "Command2"};
    // The list starts at Command3 although the window opens on Command1, so the step from Command4
    // to Command1 is the wrap from the last position to the lowest.
    QTest::newRow("frequency") << "Command3" << QStringList{"Command3", "Text2",    "Combo1",  "Combo2",
                                                            "Command4", "Command1", "Command2"};
}

void WindowsTest::tabFollowsTheTabPositions() {
    QFETCH(QString, menuButton);
    QFETCH(QStringList, sequence);
    if (!menuButton.isEmpty()) Control<QPushButton>(windows_->form1(), qPrintable(menuButton))->click();
    QWidget* window = VisibleWindows().front();
    // QApplication::focusWidget() is null while no window of the program is active, and the Tab
    // keys below are sent to it.
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    Control(window, qPrintable(sequence.front()))->setFocus();
    for (const QString& name : sequence.mid(1)) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        // A drop-down's focus sits in its edit field.
        if (qobject_cast<QLineEdit*>(focused) && qobject_cast<QComboBox*>(focused->parentWidget())) {
            focused = focused->parentWidget();
        }
        // If the focus is lost, the name is empty and the comparison fails with the expected name
        // beside it, instead of reading through a null pointer.
        QCOMPARE(focused ? focused->objectName() : QString(), name);
    }
}

void WindowsTest::controlsStandWhereTheLayoutSays_data() {
    QTest::addColumn<QString>("menuButton");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("pixels");  // twips / 15, relative to the parent
    // 416 times 15 is 6240 twips from the left, and 169 times 15 is 2535 twips of width.
    QTest::newRow("menu button") << QString() << "Command1" << QRect(416, 56, 169, 81);
    QTest::newRow("menu credits") << QString() << "Label1" << QRect(24, 680, 537, 25);
    // Measured from the frame and not from the window: 16 to the right of the frame's corner and
    // 64 below it.
    QTest::newRow("option in its frame") << "Command1"
                                         << "Option2" << QRect(16, 64, 97, 25);
    QTest::newRow("legend line in its frame") << "Command1"
                                              << "Label2(5)" << QRect(8, 144, 129, 17);
    QTest::newRow("frequency drop-down") << "Command3"
                                         << "Combo2" << QRect(336, 208, 145, 21);
    QTest::newRow("frequency legend first line") << "Command3"
                                                 << "Label2(6)" << QRect(8, 24, 129, 17);
}

void WindowsTest::controlsStandWhereTheLayoutSays() {
    QFETCH(QString, menuButton);
    QFETCH(QString, name);
    QFETCH(QRect, pixels);
    if (!menuButton.isEmpty()) Control<QPushButton>(windows_->form1(), qPrintable(menuButton))->click();
    // The window is maximised, yet the numbers are fixed, so the controls must neither move nor
    // stretch with its size.
    QCOMPARE(Control(VisibleWindows().front(), qPrintable(name))->geometry(), pixels);
}

// One whole request made with key and mouse events: a nominal 12 with the monthly entry gives 12 /
// 12 = 1,00 effective.
void WindowsTest::roadOfOneRequest() {
    Form2& form2 = OpenForm2();
    QTest::keyClicks(Control<QLineEdit>(&form2, "Text2"), QStringLiteral("12"));
    // Nothing has touched the options yet, so nominal is what the form starts with.
    QVERIFY(Control<QRadioButton>(&form2, "Option1")->isChecked());
    Pick(Control<QComboBox>(&form2, "Combo1"), 0);
    // Pick takes the position in the list, here 0, while the text of that entry is 12.
    QCOMPARE(Control<QComboBox>(&form2, "Combo1")->currentText(), QStringLiteral("12"));
    QTest::mouseClick(Control<QPushButton>(&form2, "Command1"), Qt::LeftButton);
    QCOMPARE(Control<QLabel>(&form2, "Label1")->text(),
             InRegionalSettings(QStringLiteral("1,00%   effettivo   mensile")));
    QVERIFY(recorder_->messages.isEmpty());
}

void WindowsTest::nominalEffectiveResults_data() {
    QTest::addColumn<QString>("rate");
    QTest::addColumn<bool>("nominal");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("result");
    // Effective to nominal multiplies by the periods in a year: 3 times 4 = 12,00.
    QTest::newRow("effective 3 quarterly") << "3" << false << 2 << "12,00%   nominale   trimestrale";
    // Nominal to effective divides by them: -6 / 2 = -3,00. A negative rate is a valid input.
    QTest::newRow("nominal -6 half-yearly") << "-6" << true << 4 << "-3,00%   effettivo   semestrale";
}

void WindowsTest::nominalEffectiveResults() {
    QFETCH(QString, rate);
    QFETCH(bool, nominal);
    QFETCH(int, entry);
    QFETCH(QString, result);
    Form2& form2 = OpenForm2();
    Type(&form2, "Text2", rate);
    // Each row clicks an option, so neither depends on the one that is checked at the start.
    QTest::mouseClick(Control<QRadioButton>(&form2, nominal ? "Option1" : "Option2"), Qt::LeftButton);
    Pick(Control<QComboBox>(&form2, "Combo1"), entry);
    Control<QPushButton>(&form2, "Command1")->click();
    // The expected texts are written with a decimal comma and go through InRegionalSettings before
    // they are compared.
    QCOMPARE(Control<QLabel>(&form2, "Label1")->text(), InRegionalSettings(result));
}

void WindowsTest::frequencyResults_data() {
    QTest::addColumn<QString>("rate");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("next");
    QTest::addColumn<QString>("result");
    // Interest compounds: 1.01 to the power of 12 is about 1.1268, so 12,68. Plain multiplication
    // would give 12,00.
    QTest::newRow("monthly 1 to yearly") << "1" << 0 << 5 << "12,68%  effettivo  annuale";
    // Going to a shorter period takes a root: the square root of 1.10 is about 1.0488, so 4,88.
    QTest::newRow("half-yearly 10 to quarterly") << "10" << 4 << 2 << "4,88%  effettivo  trimestrale";
}

void WindowsTest::frequencyResults() {
    QFETCH(QString, rate);
    QFETCH(int, current);
    QFETCH(int, next);
    QFETCH(QString, result);
    Form3& form3 = OpenForm3();
    Type(&form3, "Text2", rate);
    // Combo1 is the current frequency and Combo2 the new one. The order matters: swapped, the
    // first row would take a root where it now takes a power.
    Pick(Control<QComboBox>(&form3, "Combo1"), current);
    Pick(Control<QComboBox>(&form3, "Combo2"), next);
    Control<QPushButton>(&form3, "Command3")->click();
    QCOMPARE(Control<QLabel>(&form3, "Label1")->text(), InRegionalSettings(result));
}

void WindowsTest::messagesLeaveTheResultAlone_data() {
    QTest::addColumn<QString>("menuButton");
    QTest::addColumn<QString>("rate");
    // Matched by position with dropDowns, so a row for Form2 has one value and a row for Form3 has
    // two.
    QTest::addColumn<QList<int>>("entries");  // -1: left without a selection
    QTest::addColumn<QString>("message");
    QTest::newRow("nominal-effective, empty rate") << "Command1"
                                                   << "" << QList<int>{0} << "inserisci il tasso";
    QTest::newRow("nominal-effective, no frequency") << "Command1"
                                                     << "12" << QList<int>{-1} << "scegliere frequenza";
    QTest::newRow("frequency, no new frequency") << "Command3"
                                                 << "1" << QList<int>{0, -1} << "scegliere frequenza";
    QTest::newRow("frequency, no current frequency") << "Command3"
                                                     << "5" << QList<int>{-1, 0} << "scegliere frequenza";
    // All the inputs are filled in, but -150 makes the growth factor 1 - 1.5 = -0.5, which has no
    // real even root.
    QTest::newRow("frequency, root of a negative")
        << "Command3"
        << "-150" << QList<int>{3, 4} << "risultato non calcolabile con il tasso inserito";
}

void WindowsTest::messagesLeaveTheResultAlone() {
    QFETCH(QString, menuButton);
    QFETCH(QString, rate);
    QFETCH(QList<int>, entries);
    QFETCH(QString, message);
    Control<QPushButton>(windows_->form1(), qPrintable(menuButton))->click();
    QWidget* converter = VisibleWindows().front();
    const char* calculate = converter == windows_->form2() ? "Command1" : "Command3";
    // findChild gives null for Combo2 on Form2. The first loop below skips the null, and the
    // second does not reach it because a Form2 row has a single entry.
    const QList<QComboBox*> dropDowns = {Control<QComboBox>(converter, "Combo1"),
                                         converter->findChild<QComboBox*>(QStringLiteral("Combo2"))};

    // A valid calculation comes first, so that there is a result to leave alone. The check that it
    // is not empty matters: otherwise the last comparison could pass on two empty texts.
    Type(converter, "Text2", QStringLiteral("6"));
    for (QComboBox* dropDown : dropDowns) {
        if (dropDown) dropDown->setCurrentIndex(1);
    }
    Control<QPushButton>(converter, calculate)->click();
    const QString previous = Control<QLabel>(converter, "Label1")->text();
    QVERIFY(!previous.isEmpty());

    Type(converter, "Text2", rate);
    for (int i = 0; i < entries.size(); ++i) dropDowns[i]->setCurrentIndex(entries[i]);
    Control<QPushButton>(converter, calculate)->click();
    // A single message in the whole row also shows that the valid calculation before raised none.
    QCOMPARE(recorder_->messages, QStringList{message});
    QCOMPARE(Control<QLabel>(converter, "Label1")->text(), previous);
}

void WindowsTest::typedFrequencyIsNotASelection() {
    Form2& form2 = OpenForm2();
    auto* dropDown = Control<QComboBox>(&form2, "Combo1");
    // Starting from a real selection makes the -1 below a change caused by typing, not the state
    // in which the form opened.
    Pick(dropDown, 1);
    Type(&form2, "Text2", QStringLiteral("12"));
    dropDown->lineEdit()->selectAll();
    // The typed 12 equals the text of entry 0, so a form that matched by text would take it for a
    // choice.
    QTest::keyClicks(dropDown->lineEdit(), QStringLiteral("12"));
    QCOMPARE(dropDown->currentIndex(), -1);
    QCOMPARE(dropDown->currentText(), QStringLiteral("12"));

    // By default an editable QComboBox adds typed text as a new entry on Return, and it may select
    // a matching one. The index of -1 and the count of 6 rule out both.
    QTest::keyClick(dropDown->lineEdit(), Qt::Key_Return);
    Control(&form2, "Text2")->setFocus();  // editing ends
    QCOMPARE(dropDown->currentIndex(), -1);
    QCOMPARE(dropDown->count(), 6);

    // The rate is filled in, so the missing selection is what the message has to be about.
    QTest::mouseClick(Control<QPushButton>(&form2, "Command1"), Qt::LeftButton);
    QCOMPARE(recorder_->messages, QStringList{QStringLiteral("scegliere frequenza")});
}

void WindowsTest::clearEmptiesInputsButKeepsTheOption() {
    Form2& form2 = OpenForm2();
    Type(&form2, "Text2", QStringLiteral("3"));
    // Option2 is not the option checked at the start, so finding it still checked shows that
    // clearing did not go back to the default.
    QTest::mouseClick(Control<QRadioButton>(&form2, "Option2"), Qt::LeftButton);
    Pick(Control<QComboBox>(&form2, "Combo1"), 2);
    Control<QPushButton>(&form2, "Command1")->click();
    // Makes sure there is a result to clear; the empty Label1 further down would prove nothing
    // without it.
    QVERIFY(!Control<QLabel>(&form2, "Label1")->text().isEmpty());

    Control<QPushButton>(&form2, "Command4")->click();
    QCOMPARE(Control<QLineEdit>(&form2, "Text2")->text(), QString());
    QCOMPARE(Control<QComboBox>(&form2, "Combo1")->currentIndex(), -1);
    QCOMPARE(Control<QComboBox>(&form2, "Combo1")->currentText(), QString());
    QCOMPARE(Control<QLabel>(&form2, "Label1")->text(), QString());
    QVERIFY(Control<QRadioButton>(&form2, "Option2")->isChecked());

    // Rate and frequency are both empty now, yet there is only one message: the rate is asked for
    // first and the calculation stops there.
    Control<QPushButton>(&form2, "Command1")->click();
    QCOMPARE(recorder_->messages, QStringList{QStringLiteral("inserisci il tasso")});
}

void WindowsTest::clearEmptiesBothDropDowns() {
    Form3& form3 = OpenForm3();
    Type(&form3, "Text2", QStringLiteral("2"));
    Pick(Control<QComboBox>(&form3, "Combo1"), 0);
    Pick(Control<QComboBox>(&form3, "Combo2"), 5);
    Control<QPushButton>(&form3, "Command4")->click();
    // The text is checked beside the index because an editable drop-down can hold text in its
    // field with no entry selected.
    for (const char* name : {"Combo1", "Combo2"}) {
        QCOMPARE(Control<QComboBox>(&form3, name)->currentIndex(), -1);
        QCOMPARE(Control<QComboBox>(&form3, name)->currentText(), QString());
    }
    Control<QPushButton>(&form3, "Command3")->click();
    QCOMPARE(recorder_->messages, QStringList{QStringLiteral("inserisci il tasso")});
}

void WindowsTest::switchingOptionLeavesTheResult() {
    Form2& form2 = OpenForm2();
    Type(&form2, "Text2", QStringLiteral("12"));
    Pick(Control<QComboBox>(&form2, "Combo1"), 0);
    Control<QPushButton>(&form2, "Command1")->click();
    // This is 12 / 12 = 1,00. It has to stay after the option changes, until the next calculation.
    const QString effective = Control<QLabel>(&form2, "Label1")->text();
    QTest::mouseClick(Control<QRadioButton>(&form2, "Option2"), Qt::LeftButton);
    QVERIFY(Control<QRadioButton>(&form2, "Option2")->isChecked());
    QVERIFY(!Control<QRadioButton>(&form2, "Option1")->isChecked());
    QCOMPARE(Control<QLabel>(&form2, "Label1")->text(), effective);
    // The same 12 now counts as effective, so the result is 12 times 12 = 144,00.
    Control<QPushButton>(&form2, "Command1")->click();
    QCOMPARE(Control<QLabel>(&form2, "Label1")->text(),
             InRegionalSettings(QStringLiteral("144,00%   nominale   mensile")));
}

void WindowsTest::optionsAndEntriesWorkFromTheKeyboard() {
    Form2& form2 = OpenForm2();
    // The keys below go to QApplication::focusWidget(), which is null unless a window of the
    // program is active.
    QApplication::setActiveWindow(&form2);
    QVERIFY(QTest::qWaitForWindowActive(&form2));
    Control(&form2, "Option1")->setFocus();
    // One Down moves both the check mark and the focus to the next option of the group.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QVERIFY(Control<QRadioButton>(&form2, "Option2")->isChecked());
    QCOMPARE(QApplication::focusWidget(), Control(&form2, "Option2"));

    auto* dropDown = Control<QComboBox>(&form2, "Combo1");
    dropDown->setFocus();
    // Nothing is selected yet, so the index is -1: the first Down selects entry 0 and the second
    // entry 1.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(dropDown->currentIndex(), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(dropDown->currentIndex(), 1);

    Control(&form2, "Text2")->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3"));
    Control(&form2, "Command1")->setFocus();
    // Space presses the button that has the focus. Option2 and entry 1 are still set from the keys
    // above, so the result is 3 times 6 = 18,00.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(Control<QLabel>(&form2, "Label1")->text(),
             InRegionalSettings(QStringLiteral("18,00%   nominale   bimestrale")));
}

void WindowsTest::resultCanBeSelectedButTakesNoFocus() {
    auto* result = Control<QLabel>(&OpenForm3(), "Label1");
    QVERIFY(result->textInteractionFlags() & Qt::TextSelectableByMouse);
    // NoFocus keeps the label out of the tab order and stops a click from taking the focus away
    // from an input.
    QCOMPARE(result->focusPolicy(), Qt::NoFocus);
    // Frame3 has to exist for Control to find it, but it is hidden in its own right and not
    // because its window is.
    QVERIFY(!Control(windows_->form3(), "Frame3")->isVisibleTo(windows_->form3()));
}

void WindowsTest::enterAndEscapePressNoButton() {
    Form2& form2 = OpenForm2();
    // The inputs are complete, so a calculation set off by one of the keys would put a result in
    // Label1 and fail the first check below.
    Type(&form2, "Text2", QStringLiteral("12"));
    Pick(Control<QComboBox>(&form2, "Combo1"), 0);
    // Qt has separate codes for Return on the main keys and Enter on the keypad, so both are sent.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QTest::keyClick(Control(&form2, "Text2"), key);
    }
    QCOMPARE(Control<QLabel>(&form2, "Label1")->text(), QString());
    // Going back would change the visible window, ending would be counted in endRequests, and a
    // refused calculation would leave a message.
    QCOMPARE(VisibleWindows(), QList<QWidget*>{&form2});
    QCOMPARE(recorder_->endRequests, 0);
    QVERIFY(recorder_->messages.isEmpty());
}

void WindowsTest::endingStopsTheProcess_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("closeEventExpected");
    for (const char* window : {"Form1", "Form2", "Form3"}) {
        // The end button stops the program without a close event; the close control goes through
        // one. The last column records that difference.
        QTest::addRow("%s end button", window) << window << "end" << false;
        QTest::addRow("%s close control", window) << window << "close" << true;
    }
}

void WindowsTest::endingStopsTheProcess() {
    QFETCH(QString, window);
    QFETCH(QString, action);
    QFETCH(bool, closeEventExpected);
    // Ending stops a whole process, so it is tried in a child and seen from outside. The wait is
    // limited to 20 seconds, after which a child that does not stop fails the row.
    QProcess child;
    // The helper is built next to this test, wherever the build tree lies.
    child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/ending_child"), {window, action});
    QVERIFY(child.waitForFinished(20000));
    // A crash is told apart here, before the exit code is read, because the code has a meaning
    // only after a normal exit.
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    QCOMPARE(child.readAllStandardOutput().contains("close event"), closeEventExpected);
}

QTEST_MAIN(WindowsTest)
#include "windows_test.moc"
