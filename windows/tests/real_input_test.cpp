// The windows on a real display server, driven by real input: pointer clicks
// and keys go through the server and its window manager or compositor as a
// person's do, press and release apart, with the grabs a list opened by a
// press takes. Under sway (scripts/under-sway.sh) through its virtual pointer
// and keyboard; on X11 (scripts/under-x.sh) through XTEST. Skipped elsewhere.
#include "real_input.h"
#include "form1.h"
#include "form2.h"
#include "form3.h"
#include "message_box.h"
#include "test_support.h"
#include "toolkit.h"
#include "windowset.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>

using namespace test_support;

namespace {

// How long a person's click holds the button down.
constexpr int kHoldMs = 80;

bool Click(RealInput& input, const QWidget* widget, QPoint at) {
    if (!input.MoveTo(input.ScreenPixel(widget, at)) || !input.Press()) return false;
    QTest::qWait(kHoldMs);
    return input.Release();
}

bool Click(RealInput& input, const QWidget* widget) { return Click(input, widget, widget->rect().center()); }

// Whether a window has seen the pointer come over it.
class PointerWatch : public QObject {
public:
    explicit PointerWatch(QWindow* window) : window_(window) { window->installEventFilter(this); }
    ~PointerWatch() override {
        if (window_) window_->removeEventFilter(this);
    }
    PointerWatch(const PointerWatch&) = delete;
    PointerWatch& operator=(const PointerWatch&) = delete;

    bool seen() const { return seen_; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        seen_ = seen_ || event->type() == QEvent::MouseMove || event->type() == QEvent::Enter;
        return false;
    }

private:
    QPointer<QWindow> window_;
    bool seen_ = false;
};

// Moves the pointer over a blank spot of window until the window has seen it:
// a window the server has just mapped may not take the pointer yet, and a
// click there would be lost, as a person's would.
bool PointerReaches(RealInput& input, QWidget* window, QPoint blankSpot) {
    PointerWatch watch(window->windowHandle());
    constexpr int kAttempts = 10;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (!input.MoveTo(input.ScreenPixel(window, blankSpot + QPoint(attempt % 2, 0)))) return false;
        if (QTest::qWaitFor([&watch] { return watch.seen(); }, 300)) return true;
    }
    return false;
}

// Well away from every control, at the bottom left of a window filling its screen.
QPoint BlankSpotOf(const QWidget* window) { return {40, window->height() - 40}; }

// The frame covers the room the desktop leaves, within the pixel that rounding
// a frame's size in device pixels to Qt's scaled pixels can add.
bool FillsTheScreen(const QWidget* window) {
    const QSize frame = window->frameGeometry().size();
    const QSize room = window->screen()->availableGeometry().size();
    return qAbs(frame.width() - room.width()) <= 1 && qAbs(frame.height() - room.height()) <= 1;
}

// The window is the only one shown, fills its screen, is on it and has the keyboard.
bool ShownAlone(QWidget* window) {
    return VisibleWindowsNow() == QList<QWidget*>{window} && window->windowHandle()->isExposed() &&
           window->isActiveWindow() && FillsTheScreen(window);
}

// A click that comes before its window takes input is lost, as a person's
// would be, and is given again until done.
template <class Done>
bool ClickUntil(RealInput& input, QWidget* control, Done done) {
    constexpr int kAttempts = 3;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (!Click(input, control)) return false;
        if (QTest::qWaitFor(done, 2000)) return true;
    }
    return false;
}

QMessageBox* OpenBox() {
    const QList<QMessageBox*> boxes = OpenMessageBoxes();
    return boxes.isEmpty() ? nullptr : boxes.first();
}

// The middle of the drop-down's arrow, as its style lays it out.
QPoint ArrowOf(const QComboBox* dropDown) {
    QStyleOptionComboBox option;
    option.initFrom(dropDown);
    option.editable = true;
    option.frame = true;
    return dropDown->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, dropDown).center();
}

// The list of the drop-down is on screen.
bool ListOnScreen(const QComboBox* dropDown) {
    const QWidget* list = dropDown->view()->window();
    return list->isVisible() && list->windowHandle() && list->windowHandle()->isExposed();
}

// The drop-downs of both converters.
struct DropDownAt {
    const char* window;
    int index;  // in DropDowns()
    const char* name;
};
constexpr DropDownAt kDropDowns[] = {
    {"Form2", 0, "frequency"}, {"Form3", 0, "current frequency"}, {"Form3", 1, "new frequency"}};

}  // namespace

class RealInputTest : public QObject, protected WindowsFixture {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void buttonsDoWhatTheySay_data();
    void buttonsDoWhatTheySay();
    void optionsTakeAClick_data();
    void optionsTakeAClick();
    void rateFieldTakesAClickAndTyping_data();
    void rateFieldTakesAClickAndTyping();
    void dropDownsOpenOnAClickAndStayOpen_data();
    void dropDownsOpenOnAClickAndStayOpen();
    void entryChosenWithTheMouse_data();
    void entryChosenWithTheMouse();
    void boxGoesOnAClickOnOk_data();
    void boxGoesOnAClickOnOk();

    void clicksSwitchBackAndForth_data();
    void clicksSwitchBackAndForth();
    void boxKeepsTheKeyboardAfterAClickBehindIt();

private:
    // Shows the window named "Form1", "Form2" or "Form3" and waits until it takes the pointer.
    FormWindow* ShowReady(const QString& name);
    converter::ConverterWindow* ShowReadyConverter(const QString& name) {
        return static_cast<converter::ConverterWindow*>(ShowReady(name));
    }
    // Sets the style of the windows opened from now on.
    static bool UseStyle(const QString& style);

    std::unique_ptr<RealInput> input_;
    QString startingStyle_;
};

void RealInputTest::initTestCase() {
    QString error;
    if (QGuiApplication::platformName() == QLatin1String("wayland") && !qEnvironmentVariableIsEmpty("SWAYSOCK")) {
        input_ = StartSwayInput(error);
    } else if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        input_ = StartXTestInput(error);
    } else {
        QSKIP("needs sway or an X server, as scripts/under-sway.sh and scripts/under-x.sh start them");
    }
    QVERIFY2(input_, qPrintable(error));
    startingStyle_ = QApplication::style()->name();
}

void RealInputTest::init() {
    MakeWindows();
    windows_->Start();
    QTRY_VERIFY(ShownAlone(windows_->form1()));
}

void RealInputTest::cleanup() {
    RemoveWindows();
    UseStyle(startingStyle_);
}

FormWindow* RealInputTest::ShowReady(const QString& name) {
    FormWindow* window = &Open(name);
    if (!QTest::qWaitFor([window] { return ShownAlone(window); }, 5000)) return nullptr;
    return PointerReaches(*input_, window, BlankSpotOf(window)) ? window : nullptr;
}

bool RealInputTest::UseStyle(const QString& style) {
    if (!QStyleFactory::keys().contains(style, Qt::CaseInsensitive)) return false;
    QApplication::setStyle(style);
    QApplication::setPalette(QApplication::style()->standardPalette());
    return true;
}

void RealInputTest::buttonsDoWhatTheySay_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<ControlOf>("button");
    // A window then shown alone, "end", or the result then shown ("" once cleared).
    QTest::addColumn<QString>("outcome");
    const QString end = QStringLiteral("end");
    QTest::newRow("menu: to nominal/effective")
        << "Form1" << Member<Form1>(&form1::Controls::toNominalEffective) << "Form2";
    QTest::newRow("menu: to frequency change")
        << "Form1" << Member<Form1>(&form1::Controls::toFrequencyChange) << "Form3";
    QTest::newRow("menu: end") << "Form1" << Member<Form1>(&form1::Controls::end) << end;
    QTest::newRow("Form2: calcola") << "Form2" << Member<Form2>(&form2::Controls::calculate)
                                    << "1,00%   effettivo   mensile";
    QTest::newRow("Form2: pulisci") << "Form2" << Member<Form2>(&form2::Controls::clear) << "";
    QTest::newRow("Form2: torna al menù") << "Form2" << Member<Form2>(&form2::Controls::back) << "Form1";
    QTest::newRow("Form2: end") << "Form2" << Member<Form2>(&form2::Controls::end) << end;
    QTest::newRow("Form3: calcola") << "Form3" << Member<Form3>(&form3::Controls::calculate)
                                    << "12,68%  effettivo  annuale";
    QTest::newRow("Form3: pulisci") << "Form3" << Member<Form3>(&form3::Controls::clear) << "";
    QTest::newRow("Form3: torna al menu") << "Form3" << Member<Form3>(&form3::Controls::back) << "Form1";
    QTest::newRow("Form3: end") << "Form3" << Member<Form3>(&form3::Controls::end) << end;
}

// A converter holds a rate, monthly and (in Form3) yearly, and the result of
// another rate, so that "calcola" has something to show and "pulisci" something to clear.
void RealInputTest::buttonsDoWhatTheySay() {
    QFETCH(QString, window);
    QFETCH(ControlOf, button);
    QFETCH(QString, outcome);
    FormWindow* shown = ShowReady(window);
    QVERIFY(shown);
    if (auto* converter = dynamic_cast<converter::ConverterWindow*>(shown)) {
        const QList<QComboBox*> dropDowns = DropDowns(converter);
        converter->ui().rate->setText(dropDowns.size() == 1 ? "12" : "1");
        dropDowns.front()->setCurrentIndex(0);
        if (dropDowns.size() > 1) dropDowns.back()->setCurrentIndex(5);
        converter->ui().result->setText(QStringLiteral("3,00%   effettivo   semestrale"));
    }

    QVERIFY(Click(*input_, button(*shown)));
    if (outcome.startsWith(QLatin1String("Form"))) {
        QTRY_VERIFY_WITH_TIMEOUT(VisibleWindowsNow().value(0) &&
                                     VisibleWindowsNow().value(0)->objectName() == outcome &&
                                     ShownAlone(VisibleWindowsNow().value(0)),
                                 3000);
    } else if (outcome == QLatin1String("end")) {
        QTRY_COMPARE(recorder_->endRequests, 1);
    } else {
        const converter::Controls& ui = AsConverter(*shown).ui();
        QTRY_COMPARE(ui.result->text(), InRegionalSettings(outcome));
        if (outcome.isEmpty()) {
            QCOMPARE(ui.rate->text(), QString());
            for (QComboBox* dropDown : shown->findChildren<QComboBox*>()) {
                QCOMPARE(dropDown->currentIndex(), -1);
                QCOMPARE(dropDown->currentText(), QString());
            }
        }
        QCOMPARE(VisibleWindowsNow(), QList<QWidget*>{shown});
    }
    QCOMPARE(recorder_->messages, QStringList());
}

void RealInputTest::optionsTakeAClick_data() {
    QTest::addColumn<bool>("effective");  // the option clicked, the other one checked before
    QTest::newRow("Effettivo") << true;
    QTest::newRow("Nominale") << false;
}

void RealInputTest::optionsTakeAClick() {
    QFETCH(bool, effective);
    auto* form2 = static_cast<Form2*>(ShowReady(QStringLiteral("Form2")));
    QVERIFY(form2);
    QRadioButton* clicked = effective ? form2->ui().effective : form2->ui().nominal;
    QRadioButton* other = effective ? form2->ui().nominal : form2->ui().effective;
    other->setChecked(true);
    QVERIFY(Click(*input_, clicked));
    QTRY_VERIFY(clicked->isChecked());
    QVERIFY(!other->isChecked());
    QCOMPARE(QApplication::focusWidget(), clicked);
}

void RealInputTest::rateFieldTakesAClickAndTyping_data() {
    QTest::addColumn<QString>("window");
    QTest::newRow("Form2") << "Form2";
    QTest::newRow("Form3") << "Form3";
}

void RealInputTest::rateFieldTakesAClickAndTyping() {
    QFETCH(QString, window);
    converter::ConverterWindow* shown = ShowReadyConverter(window);
    QVERIFY(shown);
    auto* rate = shown->ui().rate;
    QVERIFY(Click(*input_, rate));
    QTRY_COMPARE(QApplication::focusWidget(), rate);
    QVERIFY(input_->Type(QStringLiteral("12.5")));
    QTRY_COMPARE(rate->text(), QStringLiteral("12.5"));
    QCOMPARE(recorder_->messages, QStringList());
}

void RealInputTest::dropDownsOpenOnAClickAndStayOpen_data() {
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("dropDown");
    QTest::addColumn<bool>("onTheArrow");
    // Every style installed (Qt's, adwaita-qt's, qt6ct's): each draws a drop-down and places its list its own way.
    for (const QString& style : QStyleFactory::keys()) {
        for (const DropDownAt& at : kDropDowns) {
            for (const bool onTheArrow : {false, true}) {
                QTest::addRow("%s %s/%s %s", qPrintable(style), at.window, at.name, onTheArrow ? "arrow" : "field")
                    << style << at.window << at.index << onTheArrow;
            }
        }
    }
}

// A click in the middle of the field or on the arrow opens the list, which
// stays open after the release until Escape shuts it.
void RealInputTest::dropDownsOpenOnAClickAndStayOpen() {
    QFETCH(QString, style);
    QFETCH(QString, window);
    QFETCH(int, dropDown);
    QFETCH(bool, onTheArrow);
    QVERIFY(UseStyle(style));
    converter::ConverterWindow* shown = ShowReadyConverter(window);
    QVERIFY(shown);
    QComboBox* opened = DropDowns(shown).at(dropDown);

    QVERIFY(onTheArrow ? Click(*input_, opened, ArrowOf(opened)) : Click(*input_, opened->lineEdit()));
    QTRY_VERIFY(ListOnScreen(opened));
    QTest::qWait(500);
    QVERIFY2(ListOnScreen(opened), "the list shut after the release");
    QVERIFY(opened->view()->hasFocus());

    QVERIFY(input_->Key(QStringLiteral("Escape")));
    QTRY_VERIFY(!opened->view()->window()->isVisible());
    QCOMPARE(opened->currentIndex(), -1);
    QCOMPARE(opened->currentText(), QString());
    QVERIFY(opened->hasFocus());
}

void RealInputTest::entryChosenWithTheMouse_data() {
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("dropDown");
    for (const QString& style : QStyleFactory::keys()) {
        for (const DropDownAt& at : kDropDowns) {
            QTest::addRow("%s %s/%s", qPrintable(style), at.window, at.name) << style << at.window << at.index;
        }
    }
}

// The list opened by a click in the field, an entry clicked in it is chosen and shown.
void RealInputTest::entryChosenWithTheMouse() {
    QFETCH(QString, style);
    QFETCH(QString, window);
    QFETCH(int, dropDown);
    QVERIFY(UseStyle(style));
    converter::ConverterWindow* shown = ShowReadyConverter(window);
    QVERIFY(shown);
    QComboBox* opened = DropDowns(shown).at(dropDown);

    QVERIFY(Click(*input_, opened->lineEdit()));
    QTRY_VERIFY(ListOnScreen(opened));
    QAbstractItemView* list = opened->view();
    constexpr int kQuarterly = 2;  // "4"
    const QRect entry = list->visualRect(list->model()->index(kQuarterly, 0));
    QVERIFY(Click(*input_, list->viewport(), entry.center()));
    QTRY_VERIFY(!list->window()->isVisible());
    QCOMPARE(opened->currentIndex(), kQuarterly);
    QCOMPARE(opened->lineEdit()->text(), QStringLiteral("4"));
}

void RealInputTest::boxGoesOnAClickOnOk_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("message");
    QTest::newRow("Form2: no rate") << "Form2"
                                    << "inserisci il tasso";
    QTest::newRow("Form3: no new frequency") << "Form3"
                                             << "scegliere frequenza";
}

// The box's loop runs until it is answered: the click on OK happens inside it.
void RealInputTest::boxGoesOnAClickOnOk() {
    QFETCH(QString, window);
    QFETCH(QString, message);
    MakeWindowsWithRealMessageBoxes();
    windows_->Start();
    converter::ConverterWindow* shown = ShowReadyConverter(window);
    QVERIFY(shown);
    if (window == QLatin1String("Form3")) {
        shown->ui().rate->setText(QStringLiteral("1"));
        DropDowns(shown).front()->setCurrentIndex(0);
    }

    QString shownText;
    bool clickedOk = false;
    QTimer boxWatch;
    connect(&boxWatch, &QTimer::timeout, this, [&] {
        QMessageBox* box = OpenBox();
        if (!box || !box->windowHandle()->isExposed() || !shownText.isEmpty()) return;
        boxWatch.stop();
        shownText = box->text();
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        clickedOk = PointerReaches(*input_, box, QPoint(4, 4)) && Click(*input_, ok) &&
                    QTest::qWaitFor([] { return !OpenBox(); }, 2000);
        // Answered all the same, for the test to go on.
        if (!clickedOk) box->accept();
    });
    boxWatch.start(10);
    QVERIFY(Click(*input_, shown->ui().calculate));
    QTRY_VERIFY(!shownText.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!OpenBox(), 3000);
    QVERIFY(clickedOk);
    QCOMPARE(shownText, message);
    QTRY_VERIFY(shown->isActiveWindow());
}

void RealInputTest::clicksSwitchBackAndForth_data() {
    QTest::addColumn<int>("pauseMs");  // after the window clicked has come
    QTest::newRow("at once") << 0;
    QTest::newRow("25 ms") << 25;
}

void RealInputTest::clicksSwitchBackAndForth() {
    QFETCH(int, pauseMs);
    Form1* menu = windows_->form1();
    for (int round = 0; round < 20; ++round) {
        QVERIFY(ClickUntil(*input_, menu->ui().toNominalEffective,
                           [this] { return windows_->form2() && ShownAlone(windows_->form2()); }));
        QTest::qWait(pauseMs);
        QVERIFY(ClickUntil(*input_, windows_->form2()->ui().back, [menu] { return ShownAlone(menu); }));
        QTest::qWait(pauseMs);
    }
}

void RealInputTest::boxKeepsTheKeyboardAfterAClickBehindIt() {
    ReleaseWindows(windows_);
    windows_ = std::make_unique<WindowSet>(toolkit::Platform{message_box::Show, [] {}});
    windows_->Start();
    QTRY_VERIFY(ShownAlone(windows_->form1()));
    QVERIFY(ClickUntil(*input_, windows_->form1()->ui().toNominalEffective,
                       [this] { return windows_->form2() && ShownAlone(windows_->form2()); }));
    Form2* form2 = windows_->form2();
    auto* rate = form2->ui().rate;
    QVERIFY(ClickUntil(*input_, rate, [rate] { return QApplication::focusWidget() == rate; }));

    // The comma opens the box, whose loop runs until it is answered: the rest
    // happens inside it.
    bool boxCame = false;
    bool boxStayedAfterTheClick = false;
    QTimer behindTheBox;
    connect(&behindTheBox, &QTimer::timeout, this, [&] {
        QMessageBox* box = OpenBox();
        if (!box || !box->windowHandle()->isExposed() || boxCame) return;
        boxCame = true;
        behindTheBox.stop();
        QTest::qWait(100);
        // A blank spot of the converter, well away from the box in the middle.
        Click(*input_, form2, BlankSpotOf(form2));
        QTest::qWait(300);
        boxStayedAfterTheClick = OpenBox() == box;
        input_->Key(QStringLiteral("Return"));
    });
    behindTheBox.start(10);
    QVERIFY(input_->Type(QStringLiteral("1,")));
    QTRY_VERIFY(boxCame);
    QVERIFY(boxStayedAfterTheClick);
    QTRY_VERIFY_WITH_TIMEOUT(!OpenBox(), 3000);  // Return reached the box
    QCOMPARE(rate->text(), QStringLiteral("1"));
}

QTEST_MAIN(RealInputTest)
#include "real_input_test.moc"
