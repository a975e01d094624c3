// The rate field's guard: the comma never gets in by any road, the user
// is told once, and everything else goes in as it came.
#include "rate_entry.h"
#include "test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace test_support;

namespace {

// The rate field of the converter named form, after typing typed into it and bringing text in by route.
QLineEdit* TypeThenPaste(WindowSet& windows, const QString& form, const QString& typed, const QString& route,
                         const QString& text) {
    auto* rate = Control<QLineEdit>(OpenConverter(windows, form), converter::kRate);
    QTest::keyClicks(rate, typed);
    Paste(rate, route, text);
    return rate;
}

}  // namespace

class RateEntryTest : public QObject, protected WindowsFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void commaIsRefusedWithOneMessage_data();
    void commaIsRefusedWithOneMessage();
    void pasteWithoutCommaGoesInUnchanged_data();
    void pasteWithoutCommaGoesInUnchanged();
    void commaShowsTheRealMessageBox();
    void rateFieldHoldsQtsDefaultLimit_data();
    void rateFieldHoldsQtsDefaultLimit();
};

void RateEntryTest::init() {
    MakeWindows();
    windows_->Start();
}

void RateEntryTest::cleanup() { RemoveWindows(); }

void RateEntryTest::commaIsRefusedWithOneMessage_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("kept");  // after "7" was typed
    for (const char* form : {"Form2", "Form3"}) {
        // Typed, the comma alone is filtered out; the digits around it go in.
        QTest::addRow("%s typed", form) << form << "typed"
                                        << "5,5"
                                        << "755";
        for (const QString& route : kPasteRoutes) {
            QTest::addRow("%s %s", form, qPrintable(route)) << form << route << "5,5"
                                                            << "7";
        }
        QTest::addRow("%s only a comma", form) << form << "Ctrl+V"
                                               << ","
                                               << "7";
        QTest::addRow("%s comma among letters", form) << form << "paste()"
                                                      << "tasso: 5,5 %"
                                                      << "7";
        QTest::addRow("%s comma early in a long paste", form)
            << form << "paste()" << QStringLiteral("2,") + QString(40000, QLatin1Char('1')) << "7";
    }
}

void RateEntryTest::commaIsRefusedWithOneMessage() {
    QFETCH(QString, form);
    QFETCH(QString, route);
    QFETCH(QString, pasted);
    QFETCH(QString, kept);
    if (!PasteRouteAvailable(route)) QSKIP("this platform has no selection to paste with the middle button");
    QLineEdit* rate = TypeThenPaste(*windows_, form, QStringLiteral("7"), route, pasted);
    QCOMPARE(rate->text(), kept);
    QTRY_COMPARE(recorder_->messages, QStringList{rate_entry::kUsePointMessage});
    QTest::qWait(20);
    QCOMPARE(recorder_->messages, QStringList{rate_entry::kUsePointMessage});

    // The refused paste leaves nothing behind to undo into the field.
    QTest::keyClick(rate, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(!rate->text().contains(QLatin1Char(',')));
}

void RateEntryTest::pasteWithoutCommaGoesInUnchanged_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("pasted");
    for (const char* form : {"Form2", "Form3"}) {
        for (const QString& route : kPasteRoutes)
            QTest::addRow("%s %s", form, qPrintable(route)) << form << route << "5.5";
        QTest::addRow("%s blanks and letters", form) << form << "Ctrl+V"
                                                     << " 5.5 tasso\tx ";
        QTest::addRow("%s signs and exponent", form) << form << "drop"
                                                     << "-1e3+";
    }
}

void RateEntryTest::pasteWithoutCommaGoesInUnchanged() {
    QFETCH(QString, form);
    QFETCH(QString, route);
    QFETCH(QString, pasted);
    if (!PasteRouteAvailable(route)) QSKIP("this platform has no selection to paste with the middle button");
    QLineEdit* rate = TypeThenPaste(*windows_, form, QStringLiteral("1"), route, pasted);
    QCOMPARE(rate->text(), QStringLiteral("1") + pasted);
    QTest::qWait(20);
    QVERIFY(recorder_->messages.isEmpty());
}

void RateEntryTest::commaShowsTheRealMessageBox() {
    windows_.reset();
    windows_ = std::make_unique<WindowSet>(toolkit::Platform{toolkit::ShowMessageBox, [] {}});
    windows_->Start();
    Form2& form2 = OpenForm2();

    QString caption, text;
    int boxes = 0;
    bool hadIcon = true;
    int buttons = 0;
    const auto answer = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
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
    timer.start(10);
    QTest::keyClicks(Control<QLineEdit>(&form2, form2::kRate), QStringLiteral("1,5"));
    timer.stop();

    QCOMPARE(boxes, 1);
    QCOMPARE(caption, QStringLiteral("Brivatto"));
    QCOMPARE(text, QStringLiteral("i numeri decimali vanno inseriti con il punto e non con la virgola"));
    QVERIFY(!hadIcon);
    QCOMPARE(buttons, 1);
    QCOMPARE(Control<QLineEdit>(&form2, form2::kRate)->text(), QStringLiteral("15"));
}

void RateEntryTest::rateFieldHoldsQtsDefaultLimit_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("result");  // for the rate 12 the field keeps
    QTest::newRow("nominal-effective") << "Form2"
                                       << "1,00%   effettivo   mensile";
    QTest::newRow("frequency") << "Form3"
                               << "12,00%  effettivo  annuale";
}

void RateEntryTest::rateFieldHoldsQtsDefaultLimit() {
    QFETCH(QString, form);
    QFETCH(QString, result);
    QWidget* converter = OpenConverter(*windows_, form);
    auto* rate = Control<QLineEdit>(converter, converter::kRate);
    QCOMPARE(rate->maxLength(), 32767);
    QCOMPARE(rate->maxLength(), Control<QComboBox>(converter, form3::kCurrentFrequency)->lineEdit()->maxLength());

    // Blanks are read past: a 9 beyond the limit would make the rate 129.
    const QString pasted = QStringLiteral("12") + QString(32765, QLatin1Char(' ')) + QStringLiteral("9");
    Paste(rate, QStringLiteral("paste()"), pasted);
    QCOMPARE(rate->text().size(), 32767);
    QCOMPARE(rate->text(), pasted.left(32767));
    QVERIFY(recorder_->messages.isEmpty());

    // Form2's one drop-down has the name of Form3's first.
    Pick(Control<QComboBox>(converter, form3::kCurrentFrequency), form == QLatin1String("Form2") ? 0 : 5);
    if (auto* next = converter->findChild<QComboBox*>(Name(form3::kNewFrequency))) Pick(next, 5);
    Control<QPushButton>(converter, CalculateButton(converter))->click();
    QCOMPARE(Control<QLabel>(converter, converter::kResult)->text(), InRegionalSettings(result));
}

QTEST_MAIN(RateEntryTest)
#include "rate_entry_test.moc"
