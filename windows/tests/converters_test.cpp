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

class ConvertersTest : public StartedWindowsTest {
    Q_OBJECT

private slots:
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

void ConvertersTest::regionalSettingsArePinned() {
    const QString expected = qEnvironmentVariable("EXPECTED_DECIMAL_POINT");
    if (expected.isEmpty()) QSKIP("run by CTest with pinned regional settings");
    QCOMPARE(QLocale::system().decimalPoint(), expected);
}

void ConvertersTest::roadOfOneRequest() {
    Form2& form2 = OpenForm2();
    QTest::keyClicks(form2.ui().rate, QStringLiteral("12"));
    QVERIFY(form2.ui().nominal->isChecked());
    Pick(form2.ui().frequency, 0);
    QCOMPARE(form2.ui().frequency->currentText(), QStringLiteral("12"));
    QTest::mouseClick(form2.ui().calculate, Qt::LeftButton);
    QCOMPARE(form2.ui().result->text(), InRegionalSettings(QStringLiteral("1,00%   effettivo   mensile")));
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
    Type(form2.ui().rate, rate);
    QTest::mouseClick(nominal ? form2.ui().nominal : form2.ui().effective, Qt::LeftButton);
    Pick(form2.ui().frequency, entry);
    form2.ui().calculate->click();
    QCOMPARE(form2.ui().result->text(), InRegionalSettings(result));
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
    Type(form3.ui().rate, rate);
    Pick(form3.ui().currentFrequency, current);
    Pick(form3.ui().newFrequency, next);
    form3.ui().calculate->click();
    QCOMPARE(form3.ui().result->text(), InRegionalSettings(result));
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
    auto* converter = OpenConverter(*windows_, form);
    const QList<QComboBox*> dropDowns = DropDowns(converter);

    Type(converter->ui().rate, QStringLiteral("6"));
    for (QComboBox* dropDown : dropDowns) dropDown->setCurrentIndex(1);
    converter->ui().calculate->click();
    const QString previous = converter->ui().result->text();
    QVERIFY(!previous.isEmpty());

    Type(converter->ui().rate, rate);
    for (int i = 0; i < entries.size(); ++i) dropDowns[i]->setCurrentIndex(entries[i]);
    converter->ui().calculate->click();
    QCOMPARE(recorder_->messages, QStringList{message});
    QCOMPARE(converter->ui().result->text(), previous);
}

void ConvertersTest::clearEmptiesInputsButKeepsTheOption() {
    Form2& form2 = OpenForm2();
    Type(form2.ui().rate, QStringLiteral("3"));
    QTest::mouseClick(form2.ui().effective, Qt::LeftButton);
    Pick(form2.ui().frequency, 2);
    form2.ui().calculate->click();
    QVERIFY(!form2.ui().result->text().isEmpty());

    form2.ui().clear->click();
    QCOMPARE(form2.ui().rate->text(), QString());
    QCOMPARE(form2.ui().frequency->currentIndex(), -1);
    QCOMPARE(form2.ui().frequency->currentText(), QString());
    QCOMPARE(form2.ui().result->text(), QString());
    QVERIFY(form2.ui().effective->isChecked());

    form2.ui().calculate->click();
    QCOMPARE(recorder_->messages, QStringList{QStringLiteral("inserisci il tasso")});
}

void ConvertersTest::clearEmptiesBothDropDowns() {
    Form3& form3 = OpenForm3();
    Type(form3.ui().rate, QStringLiteral("2"));
    Pick(form3.ui().currentFrequency, 0);
    Pick(form3.ui().newFrequency, 5);
    form3.ui().clear->click();
    for (QComboBox* dropDown : {form3.ui().currentFrequency, form3.ui().newFrequency}) {
        QCOMPARE(dropDown->currentIndex(), -1);
        QCOMPARE(dropDown->currentText(), QString());
    }
    form3.ui().calculate->click();
    QCOMPARE(recorder_->messages, QStringList{QStringLiteral("inserisci il tasso")});
}

void ConvertersTest::switchingOptionLeavesTheResult() {
    Form2& form2 = OpenForm2();
    Type(form2.ui().rate, QStringLiteral("12"));
    Pick(form2.ui().frequency, 0);
    form2.ui().calculate->click();
    const QString effective = form2.ui().result->text();
    QTest::mouseClick(form2.ui().effective, Qt::LeftButton);
    QVERIFY(form2.ui().effective->isChecked());
    QVERIFY(!form2.ui().nominal->isChecked());
    QCOMPARE(form2.ui().result->text(), effective);
    form2.ui().calculate->click();
    QCOMPARE(form2.ui().result->text(), InRegionalSettings(QStringLiteral("144,00%   nominale   mensile")));
}

void ConvertersTest::enterAndEscapePressNoButton() {
    Form2& form2 = OpenForm2();
    Type(form2.ui().rate, QStringLiteral("12"));
    Pick(form2.ui().frequency, 0);
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QTest::keyClick(form2.ui().rate, key);
    }
    QCOMPARE(form2.ui().result->text(), QString());
    QCOMPARE(VisibleWindows(), QList<QWidget*>{&form2});
    QCOMPARE(recorder_->endRequests, 0);
    QVERIFY(recorder_->messages.isEmpty());
}

QTEST_MAIN(ConvertersTest)
#include "converters_test.moc"
