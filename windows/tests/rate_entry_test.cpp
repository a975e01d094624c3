// The rate field's guard: by every road text arrives, what "calcola" computes
// is what the field shows, or the user is told why not. No comma and no other
// decimal separator gets in, nor digits of other scripts, raised or lowered
// digits, marks on a number or the replacement character; signs that look
// like "-" and "+" stay and are read as such; invisible characters are
// removed; nothing is cut at the limit; the user is told once.
#include "rate_entry.h"
#include "rates.h"
#include "test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTest>
#include <QTimer>
#include <QWindow>

using namespace test_support;

namespace {

QString Text(std::string_view utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }

// Every road: typing, the keyboard's and the mouse's pastes, a drop, an input
// method, and the assistive technologies' edits.
QStringList AllRoutes() { return QStringList{QStringLiteral("typed")} + kPasteRoutes + kAccessibleRoutes; }

// What arrives, and what the field and "calcola" then give in Form2, nominal,
// monthly (12). A typed text goes in one key at a time, so a refused character
// alone is left out; typedField and typedTold say what that leaves.
struct Arrival {
    QString name;
    QString text;
    QString field;
    QStringList told;  // on arrival
    QString result;    // after "calcola"; none when it asks for the rate instead
    bool typeable = true;
    QString typedField = {};
    QStringList typedTold = {};
    QString typedResult = {};
};

QString Monthly(const char* percent) { return QString::fromLatin1(percent) + QStringLiteral("   effettivo   mensile"); }

QString CodePointName(const char* family, QChar character) {
    return QStringLiteral("%1 U+%2").arg(QLatin1String(family)).arg(character.unicode(), 4, 16, QLatin1Char('0'));
}

QList<Arrival> Arrivals() {
    const QString comma = messages::kUsePoint;
    const QString marks = messages::kNoMarksOnNumbers;
    const QString raised = messages::kUseFullSizeDigits;
    const QString unreadable = messages::kUnreadableCharacter;
    const QString digits = messages::kUseLatinDigits;
    const QString tooLong = messages::kTooLong;
    QList<Arrival> arrivals = {
        {"point", QStringLiteral("5.5"), QStringLiteral("5.5"), {}, Monthly("0,46%")},
        {"blanks, letters and signs",
         QStringLiteral(" 5.5 tasso\tx "),
         QStringLiteral(" 5.5 tasso\tx "),
         {},
         Monthly("0,46%"),
         false},
        {"signs and exponent", QStringLiteral("-1e3+"), QStringLiteral("-1e3+"), {}, Monthly("-83,33%")},
        {"tab and line feed stay", QStringLiteral("5.5\t\n"), QStringLiteral("5.5\t\n"), {}, Monthly("0,46%"), false},
        {"left-to-right marks around", QStringLiteral("\u200e5.5\u200e"), QStringLiteral("5.5"), {}, Monthly("0,46%")},
        {"zero-width joiner before", QStringLiteral("\u200d5"), QStringLiteral("5"), {}, Monthly("0,42%")},
        {"NUL before", QString(QChar(0)) + QStringLiteral("5.5"), QStringLiteral("5.5"), {}, Monthly("0,46%")},
        {"right-to-left mark inside", QStringLiteral("5\u200f.5"), QStringLiteral("5.5"), {}, Monthly("0,46%")},
        {"BOM, isolates, zero-width space, soft hyphen, controls",
         QStringLiteral("\ufeff\u20665\u200b.\u00ad5\u2069\u0001\u007f\r") + QString::fromUcs4(U"\U000E0041"),
         QStringLiteral("5.5"),
         {},
         Monthly("0,46%"),
         false},
        {"comma among letters", QStringLiteral("tasso: 5,5 %"), QString(), {comma}, QString(), false},
        {"fullwidth digits",
         QStringLiteral("\uff15.\uff15"),
         QString(),
         {digits},
         QString(),
         true,
         QStringLiteral("."),
         {digits, digits},
         Monthly("0,00%")},
        {"Arabic-Indic digits",
         QStringLiteral("\u0665.\u06f5"),
         QString(),
         {digits},
         QString(),
         true,
         QStringLiteral("."),
         {digits, digits},
         Monthly("0,00%")},
        {"mathematical bold digit",
         QStringLiteral("5.") + QString::fromUcs4(U"\U0001D7D3"),
         QString(),
         {digits},
         QString(),
         true,
         QStringLiteral("5."),
         {digits},
         Monthly("0,42%")},
        {"at the limit",
         QStringLiteral("5.5") + QString(rate_entry::kMaxLength - 3, QLatin1Char(' ')),
         QStringLiteral("5.5") + QString(rate_entry::kMaxLength - 3, QLatin1Char(' ')),
         {},
         Monthly("0,46%"),
         false},
        {"40 000 characters",
         QStringLiteral("5.5") + QString(40000 - 3, QLatin1Char('0')),
         QString(),
         {tooLong},
         QString(),
         false},
        {"point, a million zeros, 5e1000001",
         QStringLiteral("0.") + QString(1000000, QLatin1Char('0')) + QStringLiteral("5e1000001"),
         QString(),
         {tooLong},
         QString(),
         false},
        {"1, a million blanks, 2",
         QStringLiteral("1") + QString(1000000, QLatin1Char(' ')) + QStringLiteral("2"),
         QString(),
         {tooLong},
         QString(),
         false},
        {"comma early in a long text",
         QStringLiteral("2,") + QString(40000, QLatin1Char('1')),
         QString(),
         {comma},
         QString(),
         false},
        // Marks on letters are ordinary text, as the letters are.
        {"accented letters after the number",
         QStringLiteral("5.5 piu\u0300 e\u0301"),
         QStringLiteral("5.5 piu\u0300 e\u0301"),
         {},
         Monthly("0,46%")},
        {"minus sign in the exponent",
         QStringLiteral("25e\u22121"),
         QStringLiteral("25e\u22121"),
         {},
         Monthly("0,21%")},
        {"minus sign after the number", QStringLiteral("5\u22123"), QStringLiteral("5\u22123"), {}, Monthly("0,42%")},
        {"acute accent on a digit",
         QStringLiteral("1\u0301.5"),
         QString(),
         {marks},
         QString(),
         true,
         QStringLiteral("1.5"),
         {marks},
         Monthly("0,13%")},
        {"keycap on a digit",
         QStringLiteral("5\u20e3.5"),
         QString(),
         {marks},
         QString(),
         true,
         QStringLiteral("5.5"),
         {marks},
         Monthly("0,46%")},
        {"emoji keycap, its variation selector a mark too",
         QStringLiteral("5\ufe0f\u20e3"),
         QString(),
         {marks},
         QString(),
         false},
        {"dot below the point, behind an invisible mark",
         QStringLiteral("5.\u200e\u0323") + QStringLiteral("5"),
         QString(),
         {marks},
         QString(),
         true,
         QStringLiteral("5.5"),
         {marks},
         Monthly("0,46%")},
        {"macron on a minus sign",
         QStringLiteral("\u2212\u03045"),
         QString(),
         {marks},
         QString(),
         true,
         QStringLiteral("\u22125"),
         {marks},
         Monthly("-0,42%")},
        {"superscript two", QStringLiteral("\u00b2"), QString(), {raised}, QString()},
        {"subscript digit inside",
         QStringLiteral("5\u2085.5"),
         QString(),
         {raised},
         QString(),
         true,
         QStringLiteral("5.5"),
         {raised},
         Monthly("0,46%")},
        {"superscript minus",
         QStringLiteral("\u207b5"),
         QString(),
         {raised},
         QString(),
         true,
         QStringLiteral("5"),
         {raised},
         Monthly("0,42%")},
        {"replacement character",
         QStringLiteral("5.\ufffd5"),
         QString(),
         {unreadable},
         QString(),
         true,
         QStringLiteral("5.5"),
         {unreadable},
         Monthly("0,46%")},
    };
    // The comma and every other decimal separator: refused whole, or left out when typed.
    for (const char16_t separator : rate_entry::kRefusedSeparators) {
        const QString text = QStringLiteral("5") + QChar(separator) + QStringLiteral("5");
        arrivals.push_back({CodePointName("separator", text.at(1)),
                            text,
                            QString(),
                            {comma},
                            QString(),
                            true,
                            QStringLiteral("55"),
                            {comma},
                            Monthly("4,58%")});
    }
    // The signs as they look: the field keeps them, and they are read as signs.
    for (const calc::SignLookAlike& lookAlike : calc::kSignLookAlikes) {
        const QString text = Text(lookAlike.utf8) + QStringLiteral("5.5");
        arrivals.push_back(
            {CodePointName("sign", text.at(0)), text, text, {}, Monthly(lookAlike.sign == '-' ? "-0,46%" : "0,46%")});
    }
    return arrivals;
}

// Picks the monthly frequency, and annual as the new one in Form3, and clicks "calcola".
void Calculate(const converter::ConverterWindow* converter) {
    const QList<QComboBox*> dropDowns = DropDowns(converter);
    dropDowns.front()->setCurrentIndex(0);
    if (dropDowns.size() > 1) dropDowns.back()->setCurrentIndex(5);
    converter->ui().calculate->click();
}

}  // namespace

class RateEntryTest : public StartedWindowsTest {
    Q_OBJECT

private slots:
    void calculatesWhatTheFieldShows_data();
    void calculatesWhatTheFieldShows();
    void refusedTextLeavesTheFieldAsItWas_data();
    void refusedTextLeavesTheFieldAsItWas();
    void refusalsInTurnAreEachToldOnce_data();
    void refusalsInTurnAreEachToldOnce();
    void commaShowsTheRealMessageBox();
    void typingStopsAtTheLimit_data();
    void typingStopsAtTheLimit();
    void calculateRechecksTheRate_data();
    void calculateRechecksTheRate();
};

void RateEntryTest::calculatesWhatTheFieldShows_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("arriving");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("told");  // on arrival, then by "calcola"
    QTest::addColumn<QString>("result");
    const QString askForRate = Text(calc::kAskForRate);
    for (const Arrival& arrival : Arrivals()) {
        for (const QString& route : AllRoutes()) {
            const bool typed = route == QLatin1String("typed");
            if (typed && !arrival.typeable) continue;
            const bool typedDiffers = typed && !arrival.typedTold.isEmpty();
            const QString field = typedDiffers ? arrival.typedField : arrival.field;
            QStringList told = typedDiffers ? arrival.typedTold : arrival.told;
            const QString result = typedDiffers ? arrival.typedResult : arrival.result;
            if (result.isEmpty()) told << askForRate;
            QTest::addRow("%s, %s", qPrintable(arrival.name), qPrintable(route))
                << "Form2" << route << arrival.text << field << told << result;
        }
    }
    // Form3 has the same field: monthly to annual.
    const QString comma = messages::kUsePoint;
    for (const QString& route : kAccessibleRoutes) {
        QTest::addRow("Form3 comma, %s", qPrintable(route)) << "Form3" << route << "5,5"
                                                            << "" << QStringList{comma, askForRate} << "";
    }
    QTest::addRow("Form3 Arabic decimal separator, typed")
        << "Form3"
        << "typed"
        << "5\u066b5"
        << "55" << QStringList{comma} << "19130,05%  effettivo  annuale";
    QTest::addRow("Form3 minus sign, drop") << "Form3"
                                            << "drop"
                                            << "\u22125"
                                            << "\u22125" << QStringList{} << "-45,96%  effettivo  annuale";
    QTest::addRow("Form3 keycap, input method") << "Form3"
                                                << "input method"
                                                << "5\u20e3"
                                                << "" << QStringList{messages::kNoMarksOnNumbers, askForRate} << "";
    QTest::addRow("Form3 right-to-left marks, paste()") << "Form3"
                                                        << "paste()"
                                                        << "\u200f5.5\u200f"
                                                        << "5.5" << QStringList{} << "90,12%  effettivo  annuale";
}

void RateEntryTest::calculatesWhatTheFieldShows() {
    QFETCH(QString, form);
    QFETCH(QString, route);
    QFETCH(QString, arriving);
    QFETCH(QString, field);
    QFETCH(QStringList, told);
    QFETCH(QString, result);
    if (!PasteRouteAvailable(route)) QSKIP("this platform has no selection to paste with the middle button");
    auto* converter = OpenConverter(*windows_, form);
    auto* rate = converter->ui().rate;
    rate->setFocus();
    Paste(rate, route, arriving);
    QTest::qWait(10);  // a message is told once the field has undone the edit
    const QString held = rate->text();
    Calculate(converter);
    QTest::qWait(10);
    QCOMPARE(held, field);
    QCOMPARE(recorder_->messages, told);
    QCOMPARE(converter->ui().result->text(), InRegionalSettings(result));
}

void RateEntryTest::refusedTextLeavesTheFieldAsItWas_data() {
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("arriving");
    QTest::addColumn<QString>("message");
    const struct {
        const char* name;
        QString text;
        QString message;
    } refused[] = {
        {"comma", QStringLiteral("5,5"), messages::kUsePoint},
        {"only a comma", QStringLiteral(","), messages::kUsePoint},
        {"Arabic decimal separator", QStringLiteral("5\u066b5"), messages::kUsePoint},
        {"fullwidth digit", QStringLiteral("\uff15"), messages::kUseLatinDigits},
        {"superscript two", QStringLiteral("\u00b2"), messages::kUseFullSizeDigits},
        {"keycap on a digit", QStringLiteral("5\u20e3"), messages::kNoMarksOnNumbers},
        {"replacement character", QStringLiteral("\ufffd"), messages::kUnreadableCharacter},
        {"one past the limit", QString(rate_entry::kMaxLength + 1, QLatin1Char('1')), messages::kTooLong},
    };
    for (const auto& text : refused) {
        for (const QString& route : kPasteRoutes + kAccessibleRoutes) {
            QTest::addRow("%s, %s", text.name, qPrintable(route)) << route << text.text << text.message;
        }
    }
}

// The field held "7": a refused text
// changes nothing, leaves nothing behind to undo into the field, and is told once.
void RateEntryTest::refusedTextLeavesTheFieldAsItWas() {
    QFETCH(QString, route);
    QFETCH(QString, arriving);
    QFETCH(QString, message);
    if (!PasteRouteAvailable(route)) QSKIP("this platform has no selection to paste with the middle button");
    for (const char* form : {"Form2", "Form3"}) {
        recorder_->messages.clear();
        const converter::Controls& ui = OpenConverter(*windows_, QString::fromLatin1(form))->ui();
        QLineEdit* rate = ui.rate;
        rate->setFocus();
        QTest::keyClick(rate, '7');
        Paste(rate, route, arriving);
        QCOMPARE(rate->text(), QStringLiteral("7"));
        QTRY_COMPARE(recorder_->messages, QStringList{message});
        QTest::qWait(20);
        QCOMPARE(recorder_->messages, QStringList{message});
        QTest::keyClick(rate, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(rate_entry::Holds(rate->text()));
        ui.back->click();
    }
}

void RateEntryTest::refusalsInTurnAreEachToldOnce_data() {
    QTest::addColumn<QString>("route");
    QTest::addColumn<QStringList>("arriving");
    QTest::addColumn<QStringList>("told");
    QTest::addColumn<QString>("field");
    // Qt cuts an arrival past twice the limit, and says so, before the whole is refused.
    const QString cut = QStringLiteral("1") + QString(100000, QLatin1Char(' '));
    const QString comma = messages::kUsePoint;
    const QString tooLong = messages::kTooLong;
    for (const QString& route : {QStringLiteral("paste()"), QStringLiteral("input method"),
                                 QStringLiteral("accessible value"), QStringLiteral("accessible insert")}) {
        QTest::addRow("comma, then a cut text, %s", qPrintable(route))
            << route << QStringList{QStringLiteral("5,5"), cut} << QStringList{comma, tooLong} << "7";
        QTest::addRow("cut text, then a comma, %s", qPrintable(route))
            << route << QStringList{cut, QStringLiteral("5,5")} << QStringList{tooLong, comma} << "7";
        // The value is the whole text; the other roads add to it.
        QTest::addRow("comma twice, then a 5, %s", qPrintable(route))
            << route << QStringList{QStringLiteral("5,5"), QStringLiteral(","), QStringLiteral("5")}
            << QStringList{comma, comma} << (route == QLatin1String("accessible value") ? "5" : "75");
    }
}

// The field held "7": each refused arrival, one after another, is told once,
// and none is told again with the next.
void RateEntryTest::refusalsInTurnAreEachToldOnce() {
    QFETCH(QString, route);
    QFETCH(QStringList, arriving);
    QFETCH(QStringList, told);
    QFETCH(QString, field);
    auto* rate = Control<QLineEdit>(OpenConverter(*windows_, QStringLiteral("Form2")), converter::kRate);
    rate->setFocus();
    QTest::keyClick(rate, '7');
    for (const QString& text : arriving) {
        Paste(rate, route, text);
        QTest::qWait(10);
    }
    QCOMPARE(recorder_->messages, told);
    QCOMPARE(rate->text(), field);
}

void RateEntryTest::commaShowsTheRealMessageBox() {
    MakeWindowsWithRealMessageBoxes();
    windows_->Start();
    Form2& form2 = OpenForm2();

    QString caption, text;
    int boxes = 0;
    bool hadIcon = true;
    int buttons = 0;
    QWindow* transientParent = nullptr;
    QString description;
    bool messageLabelsTheBox = false;
    QPointer<QMessageBox> answered;  // on Wayland, the box goes a frame or two after its OK
    const auto answer = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box == answered) return;
        answered = box;
        ++boxes;
        transientParent = box->windowHandle()->transientParent();
        caption = box->windowTitle();
        text = box->text();
        hadIcon = box->icon() != QMessageBox::NoIcon;
        buttons = static_cast<int>(box->buttons().size());
        QAccessibleInterface* boxInterface = QAccessible::queryAccessibleInterface(box);
        description = boxInterface->text(QAccessible::Description);
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (label->text() != text) continue;
            for (const auto& [target, relation] :
                 QAccessible::queryAccessibleInterface(label)->relations(QAccessible::Labelled)) {
                messageLabelsTheBox |= target == boxInterface;
            }
        }
        box->button(QMessageBox::Ok)->click();
    };
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, answer);
    timer.start(10);
    QTest::keyClicks(form2.ui().rate, QStringLiteral("1,5"));
    timer.stop();

    QCOMPARE(boxes, 1);
    QCOMPARE(caption, QStringLiteral("Brivatto"));
    QCOMPARE(text, QStringLiteral("i numeri decimali vanno inseriti con il punto e non con la virgola"));
    QVERIFY(!hadIcon);
    QCOMPARE(buttons, 1);
    // A transient child of the window whose handler opened it, placed over it.
    QCOMPARE(transientParent, form2.windowHandle());
    // Screen readers speak the message once, as the box's description: its
    // label is the box's, not a label of its own to be spoken besides.
    QCOMPARE(description, text);
    QVERIFY(messageLabelsTheBox);
    QCOMPARE(form2.ui().rate->text(), QStringLiteral("15"));
}

void RateEntryTest::typingStopsAtTheLimit_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("result");  // for the rate 12 the field holds
    QTest::newRow("nominal-effective") << "Form2"
                                       << "1,00%   effettivo   mensile";
    QTest::newRow("frequency") << "Form3"
                               << "289,60%  effettivo  annuale";
}

// At the limit a key adds nothing and tells nothing, as in any entry; the
// limit is the drop-downs' edit fields' own.
void RateEntryTest::typingStopsAtTheLimit() {
    QFETCH(QString, form);
    QFETCH(QString, result);
    auto* converter = OpenConverter(*windows_, form);
    auto* rate = converter->ui().rate;
    QCOMPARE(rate_entry::kMaxLength, 32767);
    QCOMPARE(rate_entry::kMaxLength, DropDowns(converter).front()->lineEdit()->maxLength());

    // Blanks are read past: a 9 beyond the limit would make the rate 129.
    const QString full = QStringLiteral("12") + QString(rate_entry::kMaxLength - 2, QLatin1Char(' '));
    Paste(rate, QStringLiteral("paste()"), full);
    TypeText(rate, QStringLiteral("9 "));
    QTest::qWait(10);
    QCOMPARE(rate->text(), full);
    QVERIFY(recorder_->messages.isEmpty());

    Calculate(converter);
    QCOMPARE(converter->ui().result->text(), InRegionalSettings(result));
}

void RateEntryTest::calculateRechecksTheRate_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("message");
    for (const char* form : {"Form2", "Form3"}) {
        QTest::addRow("%s comma", form) << form << "5,5" << messages::kUsePoint;
        QTest::addRow("%s fullwidth comma", form) << form << "5\uff0c5" << messages::kUsePoint;
        QTest::addRow("%s Arabic-Indic digit", form) << form << "\u0665" << messages::kUseLatinDigits;
        QTest::addRow("%s superscript digit", form) << form << "1\u00b9" << messages::kUseFullSizeDigits;
        QTest::addRow("%s acute accent on a digit", form) << form << "1\u0301" << messages::kNoMarksOnNumbers;
        QTest::addRow("%s replacement character", form) << form << "\ufffd" << messages::kUnreadableCharacter;
    }
}

// Should a text the guard refuses ever stand in the field, "calcola" tells
// why instead of computing a number the user did not see.
void RateEntryTest::calculateRechecksTheRate() {
    QFETCH(QString, form);
    QFETCH(QString, rate);
    QFETCH(QString, message);
    auto* converter = OpenConverter(*windows_, form);
    auto* field = converter->ui().rate;
    field->setValidator(nullptr);
    {
        const QSignalBlocker unguarded(field);
        field->setText(rate);
    }
    Calculate(converter);
    QTest::qWait(10);
    QCOMPARE(recorder_->messages, QStringList{message});
    QVERIFY(converter->ui().result->text().isEmpty());
}

QTEST_MAIN(RateEntryTest)
#include "rate_entry_test.moc"
