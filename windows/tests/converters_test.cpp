// The two converters from input to answer: results in the user's regional
// settings, messages that leave the result alone, and clearing.
#include "test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace test_support;

class ConvertersTest : public QObject, protected WindowsFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void regionalSettingsArePinned();
    void roadOfOneRequest();
    void nominalEffectiveResults_data();
    void nominalEffectiveResults();
    void frequencyResults_data();
    void frequencyResults();
    void messagesLeaveTheResultAlone_data();
    void messagesLeaveTheResultAlone();
    void clearEmptiesInputsButKeepsTheOption();
    void clearEmptiesBothDropDowns();
    void switchingOptionLeavesTheResult();
    void enterAndEscapePressNoButton();
};

void ConvertersTest::init() {
    MakeWindows();
    windows_->Start();
}

void ConvertersTest::cleanup() { RemoveWindows(); }

void ConvertersTest::regionalSettingsArePinned() {
    const QString expected = qEnvironmentVariable("EXPECTED_DECIMAL_POINT");
    if (expected.isEmpty()) QSKIP("run by CTest with pinned regional settings");
    QCOMPARE(QLocale::system().decimalPoint(), expected);
}

void ConvertersTest::roadOfOneRequest() {
    Form2& form2 = OpenForm2();
    QTest::keyClicks(Control<QLineEdit>(&form2, form2::kRate), QStringLiteral("12"));
    QVERIFY(Control<QRadioButton>(&form2, form2::kNominal)->isChecked());
    Pick(Control<QComboBox>(&form2, form2::kFrequency), 0);
    QCOMPARE(Control<QComboBox>(&form2, form2::kFrequency)->currentText(), QStringLiteral("12"));
    QTest::mouseClick(Control<QPushButton>(&form2, form2::kCalculate), Qt::LeftButton);
    QCOMPARE(Control<QLabel>(&form2, form2::kResult)->text(),
             InRegionalSettings(QStringLiteral("1,00%   effettivo   mensile")));
    QVERIFY(recorder_->messages.isEmpty());
}

void ConvertersTest::nominalEffectiveResults_data() {
    QTest::addColumn<QString>("rate");
    QTest::addColumn<bool>("nominal");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("result");
    QTest::newRow("effective 3 quarterly") << "3" << false << 2 << "12,00%   nominale   trimestrale";
    QTest::newRow("nominal -6 half-yearly") << "-6" << true << 4 << "-3,00%   effettivo   semestrale";
}

void ConvertersTest::nominalEffectiveResults() {
    QFETCH(QString, rate);
    QFETCH(bool, nominal);
    QFETCH(int, entry);
    QFETCH(QString, result);
    Form2& form2 = OpenForm2();
    Type(&form2, form2::kRate, rate);
    QTest::mouseClick(Control<QRadioButton>(&form2, nominal ? form2::kNominal : form2::kEffective), Qt::LeftButton);
    Pick(Control<QComboBox>(&form2, form2::kFrequency), entry);
    Control<QPushButton>(&form2, form2::kCalculate)->click();
    QCOMPARE(Control<QLabel>(&form2, form2::kResult)->text(), InRegionalSettings(result));
}

void ConvertersTest::frequencyResults_data() {
    QTest::addColumn<QString>("rate");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("next");
    QTest::addColumn<QString>("result");
    QTest::newRow("monthly 1 to yearly") << "1" << 0 << 5 << "12,68%  effettivo  annuale";
    QTest::newRow("half-yearly 10 to quarterly") << "10" << 4 << 2 << "4,88%  effettivo  trimestrale";
}

void ConvertersTest::frequencyResults() {
    QFETCH(QString, rate);
    QFETCH(int, current);
    QFETCH(int, next);
    QFETCH(QString, result);
    Form3& form3 = OpenForm3();
    Type(&form3, form3::kRate, rate);
    Pick(Control<QComboBox>(&form3, form3::kCurrentFrequency), current);
    Pick(Control<QComboBox>(&form3, form3::kNewFrequency), next);
    Control<QPushButton>(&form3, form3::kCalculate)->click();
    QCOMPARE(Control<QLabel>(&form3, form3::kResult)->text(), InRegionalSettings(result));
}

void ConvertersTest::messagesLeaveTheResultAlone_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QList<int>>("entries");  // -1: left without a selection
    QTest::addColumn<QString>("message");
    QTest::newRow("nominal-effective, empty rate") << "Form2"
                                                   << "" << QList<int>{0} << "inserisci il tasso";
    QTest::newRow("nominal-effective, no frequency") << "Form2"
                                                     << "12" << QList<int>{-1} << "scegliere frequenza";
    QTest::newRow("frequency, no new frequency") << "Form3"
                                                 << "1" << QList<int>{0, -1} << "scegliere frequenza";
    QTest::newRow("frequency, no current frequency") << "Form3"
                                                     << "5" << QList<int>{-1, 0} << "scegliere frequenza";
    QTest::newRow("frequency, root of a negative")
        << "Form3"
        << "-150" << QList<int>{3, 4} << "risultato non calcolabile con il tasso inserito";
}

void ConvertersTest::messagesLeaveTheResultAlone() {
    QFETCH(QString, form);
    QFETCH(QString, rate);
    QFETCH(QList<int>, entries);
    QFETCH(QString, message);
    QWidget* converter = OpenConverter(*windows_, form);
    const std::string_view calculate = CalculateButton(converter);
    // Form2's one drop-down has the name of Form3's first.
    const QList<QComboBox*> dropDowns = {Control<QComboBox>(converter, form3::kCurrentFrequency),
                                         converter->findChild<QComboBox*>(Name(form3::kNewFrequency))};

    Type(converter, converter::kRate, QStringLiteral("6"));
    for (QComboBox* dropDown : dropDowns) {
        if (dropDown) dropDown->setCurrentIndex(1);
    }
    Control<QPushButton>(converter, calculate)->click();
    const QString previous = Control<QLabel>(converter, converter::kResult)->text();
    QVERIFY(!previous.isEmpty());

    Type(converter, converter::kRate, rate);
    for (int i = 0; i < entries.size(); ++i) dropDowns[i]->setCurrentIndex(entries[i]);
    Control<QPushButton>(converter, calculate)->click();
    QCOMPARE(recorder_->messages, QStringList{message});
    QCOMPARE(Control<QLabel>(converter, converter::kResult)->text(), previous);
}

void ConvertersTest::clearEmptiesInputsButKeepsTheOption() {
    Form2& form2 = OpenForm2();
    Type(&form2, form2::kRate, QStringLiteral("3"));
    QTest::mouseClick(Control<QRadioButton>(&form2, form2::kEffective), Qt::LeftButton);
    Pick(Control<QComboBox>(&form2, form2::kFrequency), 2);
    Control<QPushButton>(&form2, form2::kCalculate)->click();
    QVERIFY(!Control<QLabel>(&form2, form2::kResult)->text().isEmpty());

    Control<QPushButton>(&form2, form2::kClear)->click();
    QCOMPARE(Control<QLineEdit>(&form2, form2::kRate)->text(), QString());
    QCOMPARE(Control<QComboBox>(&form2, form2::kFrequency)->currentIndex(), -1);
    QCOMPARE(Control<QComboBox>(&form2, form2::kFrequency)->currentText(), QString());
    QCOMPARE(Control<QLabel>(&form2, form2::kResult)->text(), QString());
    QVERIFY(Control<QRadioButton>(&form2, form2::kEffective)->isChecked());

    Control<QPushButton>(&form2, form2::kCalculate)->click();
    QCOMPARE(recorder_->messages, QStringList{QStringLiteral("inserisci il tasso")});
}

void ConvertersTest::clearEmptiesBothDropDowns() {
    Form3& form3 = OpenForm3();
    Type(&form3, form3::kRate, QStringLiteral("2"));
    Pick(Control<QComboBox>(&form3, form3::kCurrentFrequency), 0);
    Pick(Control<QComboBox>(&form3, form3::kNewFrequency), 5);
    Control<QPushButton>(&form3, form3::kClear)->click();
    for (std::string_view name : {form3::kCurrentFrequency, form3::kNewFrequency}) {
        QCOMPARE(Control<QComboBox>(&form3, name)->currentIndex(), -1);
        QCOMPARE(Control<QComboBox>(&form3, name)->currentText(), QString());
    }
    Control<QPushButton>(&form3, form3::kCalculate)->click();
    QCOMPARE(recorder_->messages, QStringList{QStringLiteral("inserisci il tasso")});
}

void ConvertersTest::switchingOptionLeavesTheResult() {
    Form2& form2 = OpenForm2();
    Type(&form2, form2::kRate, QStringLiteral("12"));
    Pick(Control<QComboBox>(&form2, form2::kFrequency), 0);
    Control<QPushButton>(&form2, form2::kCalculate)->click();
    const QString effective = Control<QLabel>(&form2, form2::kResult)->text();
    QTest::mouseClick(Control<QRadioButton>(&form2, form2::kEffective), Qt::LeftButton);
    QVERIFY(Control<QRadioButton>(&form2, form2::kEffective)->isChecked());
    QVERIFY(!Control<QRadioButton>(&form2, form2::kNominal)->isChecked());
    QCOMPARE(Control<QLabel>(&form2, form2::kResult)->text(), effective);
    Control<QPushButton>(&form2, form2::kCalculate)->click();
    QCOMPARE(Control<QLabel>(&form2, form2::kResult)->text(),
             InRegionalSettings(QStringLiteral("144,00%   nominale   mensile")));
}

void ConvertersTest::enterAndEscapePressNoButton() {
    Form2& form2 = OpenForm2();
    Type(&form2, form2::kRate, QStringLiteral("12"));
    Pick(Control<QComboBox>(&form2, form2::kFrequency), 0);
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QTest::keyClick(Control(&form2, form2::kRate), key);
    }
    QCOMPARE(Control<QLabel>(&form2, form2::kResult)->text(), QString());
    QCOMPARE(VisibleWindows(), QList<QWidget*>{&form2});
    QCOMPARE(recorder_->endRequests, 0);
    QVERIFY(recorder_->messages.isEmpty());
}

QTEST_MAIN(ConvertersTest)
#include "converters_test.moc"
