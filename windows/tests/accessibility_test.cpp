// What assistive technologies are told: the result spoken after each
// "calcola" without the focus moving, Return and Enter pressing the focused
// push button, the legend as one named group, what each frequency entry
// means, and the first visit to a rate field.
#include "test_support.h"

#include "captions.h"

#include <QAccessible>
#include <QAccessibleEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <vector>

using namespace test_support;

namespace {

struct HeardEvent {
    QAccessible::Event type;
    QObject* object;
    QString spoken;       // what a screen reader speaks of it without a move of the focus
    QString description;  // of a change of description
};

// Qt hands events to a plain function: what it heard is kept here, one test at a time.
std::vector<HeardEvent>& Heard() {
    static std::vector<HeardEvent> heard;
    return heard;
}

// A notification is spoken by its label, a text, or else by its name.
QString NotificationText(QAccessibleInterface* notification) {
    const auto labels = notification->relations(QAccessible::Label);
    if (labels.isEmpty()) return notification->text(QAccessible::Name);
    QAccessibleInterface* label = labels.first().first;
    QAccessibleTextInterface* text = label->textInterface();
    return text ? text->text(0, text->characterCount()) : label->text(QAccessible::Name);
}

void Hear(QAccessibleEvent* event) {
    HeardEvent heard{event->type(), event->object(), {}, {}};
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (event->type() == QAccessible::Announcement) {
        heard.spoken = static_cast<QAccessibleAnnouncementEvent*>(event)->message();
    }
    // A new description of the focused control is spoken too, the same again is not; before 6.8
    // Qt sends it without its text.
    if (event->type() == QAccessible::DescriptionChanged) {
        heard.description = event->accessibleInterface()->text(QAccessible::Description);
        const auto before = std::find_if(Heard().rbegin(), Heard().rend(), [&heard](const HeardEvent& earlier) {
            return earlier.type == QAccessible::DescriptionChanged && earlier.object == heard.object;
        });
        const bool isNew = before == Heard().rend() || before->description != heard.description;
        if (isNew && !heard.description.isEmpty() && heard.object == QApplication::focusWidget())
            heard.spoken = heard.description;
    }
#endif
    if (event->type() == QAccessible::ObjectShow) {
        // A notification is spoken as it is shown.
        QAccessibleInterface* shown = event->accessibleInterface();
        if (shown && shown->role() == QAccessible::Notification) heard.spoken = NotificationText(shown);
    }
    if (qEnvironmentVariableIsSet("HEAR_DEBUG"))
        qDebug() << event->type() << event->object() << heard.spoken
                 << (event->accessibleInterface() ? event->accessibleInterface()->role() : QAccessible::NoRole);
    Heard().push_back(heard);
}

QStringList SpokenLines() {
    QStringList lines;
    for (const HeardEvent& heard : Heard()) {
        if (!heard.spoken.isNull()) lines << heard.spoken;
    }
    return lines;
}

const QStringList kLegend = {"12 = mensile",       "6 = bimestrale", "4 = trimestrale",
                             "3 = quadrimestrale", "2 = semestrale", "1 = annuale"};
const QStringList kFrequencyNames = {"mensile", "bimestrale", "trimestrale", "quadrimestrale", "semestrale", "annuale"};

QString Description(QWidget* control) {
    return QAccessible::queryAccessibleInterface(control)->text(QAccessible::Description);
}

}  // namespace

class AccessibilityTest : public QObject, protected WindowsFixture {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void resultIsSpokenAtEachPress_data();
    void resultIsSpokenAtEachPress();
    void messageIsLeftToTheMessageBox_data();
    void messageIsLeftToTheMessageBox();
    void calculateButtonTellsTheResultAgain();
    void returnPressesTheFocusedButton_data();
    void returnPressesTheFocusedButton();
    void heldReturnPressesOnce();
    void returnElsewherePressesNothing_data();
    void returnElsewherePressesNothing();
    void legendIsOneNamedGroupOfItsLines_data();
    void legendIsOneNamedGroupOfItsLines();
    void optionsAreNamedByTheirGroup();
    void entriesAreDescribedByTheirFrequency();
    void firstVisitToARateFieldIsAFocus_data();
    void firstVisitToARateFieldIsAFocus();

private:
    // Opens the window named form, active, as the keyboard finds it.
    FormWindow* OpenActive(const QString& form);
    // Opens the converter named form with a rate and a frequency in every drop-down.
    converter::ConverterWindow* ConverterReadyToCalculate(const QString& form);
    // The window shown, the requests to end, the messages, the result and the rate.
    QString Outcome(QWidget* window) const;

    QAccessible::UpdateHandler previousHandler_ = nullptr;
};

// Qt sends its events only while an assistive technology listens.
void AccessibilityTest::initTestCase() {
    QVERIFY2(QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000),
             "accessibility is off: run on the accessibility bus (with_screen_reader_bus.sh)");
}

void AccessibilityTest::init() {
    MakeWindows();
    windows_->Start();
    Heard().clear();
    previousHandler_ = QAccessible::installUpdateHandler(Hear);
}

void AccessibilityTest::cleanup() {
    RemoveWindows();
    QAccessible::installUpdateHandler(previousHandler_);
}

FormWindow* AccessibilityTest::OpenActive(const QString& form) {
    FormWindow& window = Open(form);
    QApplication::setActiveWindow(&window);
    if (!QTest::qWaitForWindowActive(&window)) qFatal("%s is not active", qPrintable(form));
    return &window;
}

converter::ConverterWindow* AccessibilityTest::ConverterReadyToCalculate(const QString& form) {
    auto* converter = static_cast<converter::ConverterWindow*>(OpenActive(form));
    Type(converter->ui().rate, QStringLiteral("5.5"));
    for (QComboBox* dropDown : converter->findChildren<QComboBox*>()) dropDown->setCurrentIndex(0);
    return converter;
}

QString AccessibilityTest::Outcome(QWidget* window) const {
    QStringList outcome = {VisibleWindows().value(0)->objectName(), QString::number(recorder_->endRequests),
                           recorder_->messages.join(QLatin1Char('|'))};
    if (auto* result = window->findChild<captions::ResultLabel*>()) outcome << result->text();
    if (const auto* converter = dynamic_cast<const converter::ConverterWindow*>(window)) {
        outcome << converter->ui().rate->text();
    }
    return outcome.join(QLatin1Char('/'));
}

void AccessibilityTest::resultIsSpokenAtEachPress_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("line");
    QTest::newRow("nominal-effective") << "Form2"
                                       << "0,46%   effettivo   mensile";
    QTest::newRow("frequency") << "Form3"
                               << "5,50%  effettivo  mensile";
}

void AccessibilityTest::resultIsSpokenAtEachPress() {
    QFETCH(QString, form);
    QFETCH(QString, line);
    converter::ConverterWindow* converter = ConverterReadyToCalculate(form);
    auto* calculate = converter->ui().calculate;
    calculate->setFocus();
    Heard().clear();
    for (int press = 0; press < 3; ++press) QTest::keyClick(calculate, Qt::Key_Space);
    const QString expected = InRegionalSettings(line);
    QCOMPARE(SpokenLines(), QStringList(3, expected));
    QCOMPARE(QApplication::focusWidget(), calculate);

    Type(converter->ui().rate, QStringLiteral("12"));
    Heard().clear();
    calculate->click();
    QCOMPARE(SpokenLines(), QStringList{converter->ui().result->text()});
    QVERIFY(SpokenLines().constFirst() != expected);
}

void AccessibilityTest::messageIsLeftToTheMessageBox_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty rate") << "Form2"
                                << ""
                                << "inserisci il tasso";
    QTest::newRow("root of a negative") << "Form3"
                                        << "-150"
                                        << "risultato non calcolabile con il tasso inserito";
}

void AccessibilityTest::messageIsLeftToTheMessageBox() {
    QFETCH(QString, form);
    QFETCH(QString, rate);
    QFETCH(QString, message);
    converter::ConverterWindow* converter = ConverterReadyToCalculate(form);
    auto* calculate = converter->ui().calculate;
    calculate->click();
    Type(converter->ui().rate, rate);
    if (auto* form3 = dynamic_cast<Form3*>(converter)) {
        form3->ui().currentFrequency->setCurrentIndex(3);
        form3->ui().newFrequency->setCurrentIndex(4);
    }
    Heard().clear();
    calculate->click();
    QCOMPARE(recorder_->messages, QStringList{message});
    QCOMPARE(SpokenLines(), QStringList());
}

void AccessibilityTest::calculateButtonTellsTheResultAgain() {
    converter::ConverterWindow* converter = ConverterReadyToCalculate(QStringLiteral("Form2"));
    auto* calculate = converter->ui().calculate;
    QCOMPARE(Description(calculate), QString());
    calculate->click();
    QCOMPARE(Description(calculate), InRegionalSettings(QStringLiteral("0,46%   effettivo   mensile")));
    QCOMPARE(QAccessible::queryAccessibleInterface(calculate)->text(QAccessible::Name), QStringLiteral("calcola"));
    // A message leaves the result where it is, and so its description.
    Type(converter->ui().rate, QString());
    calculate->click();
    QCOMPARE(Description(calculate), InRegionalSettings(QStringLiteral("0,46%   effettivo   mensile")));
    converter->ui().clear->click();
    QCOMPARE(Description(calculate), QString());
}

void AccessibilityTest::returnPressesTheFocusedButton_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<ControlOf>("button");
    QTest::addColumn<QString>("outcome");  // see Outcome()
    const QString form2Result = InRegionalSettings(QStringLiteral("0,46%   effettivo   mensile"));
    const QString form3Result = InRegionalSettings(QStringLiteral("5,50%  effettivo  mensile"));
    const struct {
        const char* window;
        const char* name;
        ControlOf button;
        QString outcome;
    } rows[] = {
        {"Form1", "to nominal-effective", Member<Form1>(&form1::Controls::toNominalEffective), "Form2/0/"},
        {"Form1", "to frequency change", Member<Form1>(&form1::Controls::toFrequencyChange), "Form3/0/"},
        {"Form1", "end", Member<Form1>(&form1::Controls::end), "Form1/1/"},
        {"Form2", "calculate", Member<Form2>(&form2::Controls::calculate), "Form2/0//" + form2Result + "/5.5"},
        {"Form2", "clear", Member<Form2>(&form2::Controls::clear), "Form2/0///"},
        {"Form2", "back", Member<Form2>(&form2::Controls::back), "Form1/0///5.5"},
        {"Form2", "end", Member<Form2>(&form2::Controls::end), "Form2/1///5.5"},
        {"Form3", "calculate", Member<Form3>(&form3::Controls::calculate), "Form3/0//" + form3Result + "/5.5"},
        {"Form3", "clear", Member<Form3>(&form3::Controls::clear), "Form3/0///"},
        {"Form3", "back", Member<Form3>(&form3::Controls::back), "Form1/0///5.5"},
        {"Form3", "end", Member<Form3>(&form3::Controls::end), "Form3/1///5.5"},
    };
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{"Space", Qt::Key_Space, Qt::NoModifier},
                {"Return", Qt::Key_Return, Qt::NoModifier},
                {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier}};
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    for (const auto& row : rows) {
        for (const auto& key : keys) {
            QTest::addRow("%s %s, %s", row.window, row.name, key.name)
                << row.window << row.button << row.outcome << int(key.key) << int(key.modifiers);
        }
    }
}

void AccessibilityTest::returnPressesTheFocusedButton() {
    QFETCH(QString, window);
    QFETCH(ControlOf, button);
    QFETCH(QString, outcome);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    FormWindow* form = window == QLatin1String("Form1") ? OpenActive(window) : ConverterReadyToCalculate(window);
    auto* pressed = qobject_cast<QPushButton*>(button(*form));
    pressed->setFocus();
    QTest::keyClick(pressed, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(Outcome(form), outcome);
    QVERIFY(!pressed->isDown());
}

void AccessibilityTest::heldReturnPressesOnce() {
    converter::ConverterWindow* converter = ConverterReadyToCalculate(QStringLiteral("Form3"));
    auto* calculate = converter->ui().calculate;
    calculate->setFocus();
    Heard().clear();
    const auto send = [calculate](QEvent::Type type, bool autoRepeat) {
        QKeyEvent event(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), autoRepeat);
        QApplication::sendEvent(calculate, &event);
    };
    send(QEvent::KeyPress, false);
    for (int repeat = 0; repeat < 3; ++repeat) {
        send(QEvent::KeyRelease, true);
        send(QEvent::KeyPress, true);
    }
    QCOMPARE(SpokenLines(), QStringList());
    send(QEvent::KeyRelease, false);
    QCOMPARE(SpokenLines().size(), 1);
}

void AccessibilityTest::returnElsewherePressesNothing_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<ControlOf>("control");
    QTest::newRow("nominal-effective rate") << "Form2" << Member<Form2>(&form2::Controls::rate);
    QTest::newRow("nominal-effective frequency") << "Form2" << Member<Form2>(&form2::Controls::frequency);
    QTest::newRow("nominal-effective option") << "Form2" << Member<Form2>(&form2::Controls::nominal);
    QTest::newRow("frequency rate") << "Form3" << Member<Form3>(&form3::Controls::rate);
    QTest::newRow("current frequency") << "Form3" << Member<Form3>(&form3::Controls::currentFrequency);
    QTest::newRow("new frequency") << "Form3" << Member<Form3>(&form3::Controls::newFrequency);
}

void AccessibilityTest::returnElsewherePressesNothing() {
    QFETCH(QString, window);
    QFETCH(ControlOf, control);
    converter::ConverterWindow* converter = ConverterReadyToCalculate(window);
    control(*converter)->setFocus();
    QWidget* focused = QApplication::focusWidget();
    const QString before = Outcome(converter);
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) QTest::keyClick(focused, key);
    QCOMPARE(Outcome(converter), before);
    QCOMPARE(SpokenLines(), QStringList());
    QCOMPARE(QApplication::focusWidget(), focused);
}

void AccessibilityTest::legendIsOneNamedGroupOfItsLines_data() {
    QTest::addColumn<QString>("form");
    QTest::newRow("nominal-effective") << "Form2";
    QTest::newRow("frequency") << "Form3";
}

void AccessibilityTest::legendIsOneNamedGroupOfItsLines() {
    QFETCH(QString, form);
    auto* group = Control<QGroupBox>(&Open(form), "Frame2");
    QAccessibleInterface* legend = QAccessible::queryAccessibleInterface(group);
    QCOMPARE(legend->role(), QAccessible::Grouping);
    QCOMPARE(legend->text(QAccessible::Name), QStringLiteral("Legenda frequenze"));
    // A review of the window reads text, found where it is drawn: the title, above the lines.
    QAccessibleTextInterface* title = legend->textInterface();
    QVERIFY(title);
    QCOMPARE(title->text(0, title->characterCount()), QStringLiteral("Legenda frequenze"));
    const QRect firstLetter = title->characterRect(0);
    QVERIFY(QRect(group->mapToGlobal(QPoint(0, 0)), group->size()).contains(firstLetter));
    QVERIFY(firstLetter.bottom() < legend->child(0)->rect().top());
    QStringList lines;
    for (int i = 0; i < legend->childCount(); ++i) lines << legend->child(i)->text(QAccessible::Name);
    QCOMPARE(lines, kLegend);
}

void AccessibilityTest::optionsAreNamedByTheirGroup() {
    Form2& form2 = OpenForm2();
    for (QRadioButton* option : {form2.ui().nominal, form2.ui().effective}) {
        const auto labels = QAccessible::queryAccessibleInterface(option)->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.constFirst().first->text(QAccessible::Name), QStringLiteral("Tassi"));
    }
}

void AccessibilityTest::entriesAreDescribedByTheirFrequency() {
    for (QWidget* converter : QList<QWidget*>{&Open(QStringLiteral("Form2")), &Open(QStringLiteral("Form3"))}) {
        const QList<QComboBox*> dropDowns = converter->findChildren<QComboBox*>();
        QCOMPARE(dropDowns.size(), converter->objectName() == QLatin1String("Form2") ? 1 : 2);
        for (QComboBox* dropDown : dropDowns) {
            QAccessibleInterface* list = QAccessible::queryAccessibleInterface(dropDown->view());
            QStringList texts;
            QStringList names;
            QStringList descriptions;
            for (int row = 0; row < dropDown->count(); ++row) {
                texts << dropDown->itemText(row);
                QAccessibleInterface* entry = list->child(row);
                names << entry->text(QAccessible::Name);
                descriptions << entry->text(QAccessible::Description);
            }
            const QStringList numbers = {"12", "6", "4", "3", "2", "1"};
            QCOMPARE(texts, numbers);
            QCOMPARE(names, numbers);
            QCOMPARE(descriptions, kFrequencyNames);
        }
    }
}

void AccessibilityTest::firstVisitToARateFieldIsAFocus_data() {
    QTest::addColumn<QString>("form");
    QTest::newRow("nominal-effective") << "Form2";
    QTest::newRow("frequency") << "Form3";
}

// A screen reader takes a caret move reported ahead of the focus for the
// focus, and then says nothing of the field.
void AccessibilityTest::firstVisitToARateFieldIsAFocus() {
    QFETCH(QString, form);
    auto* rate = static_cast<converter::ConverterWindow*>(OpenActive(form))->ui().rate;
    Heard().clear();
    while (QApplication::focusWidget() != rate) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QStringList beforeFocus;
    bool focused = false;
    for (const HeardEvent& heard : Heard()) {
        focused = focused || (heard.object == rate && heard.type == QAccessible::Focus);
        if (!focused && heard.object == rate) beforeFocus << QString::number(heard.type, 16);
    }
    QVERIFY(focused);
    QVERIFY2(!beforeFocus.contains(QString::number(QAccessible::TextCaretMoved, 16)),
             qPrintable(beforeFocus.join(' ')));
}

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
