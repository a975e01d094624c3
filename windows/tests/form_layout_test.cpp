// The controls built from each window's layout table: where they stand,
// their tab order and first focus, their accessible names, and how the
// drop-downs and options answer the keyboard.
#include "test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <QTest>

#include "colours.h"

#include <algorithm>

using namespace test_support;

class FormLayoutTest : public QObject, protected WindowsFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void controlsStandWhereTheLayoutSays_data();
    void controlsStandWhereTheLayoutSays();
    void tabFollowsTheTabPositions_data();
    void tabFollowsTheTabPositions();
    void windowOpensOnItsLowestTabPosition_data();
    void windowOpensOnItsLowestTabPosition();
    void everyFocusableControlHasAnAccessibleName();
    void optionsAndEntriesWorkFromTheKeyboard();
    void typedFrequencyIsNotASelection();
    void resultCanBeSelectedButTakesNoFocus();
    void dropDownsShowAnArrowAndOpenOnAClick_data();
    void dropDownsShowAnArrowAndOpenOnAClick();
    void mismatchedTableEndsTheProgram_data();
    void mismatchedTableEndsTheProgram();
};

void FormLayoutTest::init() {
    MakeWindows();
    windows_->Start();
}

void FormLayoutTest::cleanup() {
    RemoveWindows();
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setPalette(QApplication::style()->standardPalette());
}

void FormLayoutTest::controlsStandWhereTheLayoutSays_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<ControlOf>("control");
    QTest::addColumn<QRect>("pixels");  // twips / 15, relative to the parent
    QTest::newRow("menu button") << "Form1" << Member<Form1>(&form1::Controls::toNominalEffective)
                                 << QRect(416, 56, 169, 81);
    QTest::newRow("menu credits") << "Form1" << Member<Form1>(&form1::Controls::credits) << QRect(24, 680, 537, 25);
    QTest::newRow("option in its group box")
        << "Form2" << Member<Form2>(&form2::Controls::effective) << QRect(16, 64, 97, 25);
    QTest::newRow("legend line in its group box") << "Form2" << Named("Label2(5)") << QRect(8, 144, 129, 17);
    QTest::newRow("frequency drop-down") << "Form3" << Member<Form3>(&form3::Controls::newFrequency)
                                         << QRect(336, 208, 145, 21);
    QTest::newRow("frequency legend first line") << "Form3" << Named("Label2(6)") << QRect(8, 24, 129, 17);
}

void FormLayoutTest::controlsStandWhereTheLayoutSays() {
    QFETCH(QString, window);
    QFETCH(ControlOf, control);
    QFETCH(QRect, pixels);
    QCOMPARE(control(Open(window))->geometry(), pixels);
}

void FormLayoutTest::tabFollowsTheTabPositions_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("sequence");
    // By objectName, as outside scripts and assistive technologies see the controls.
    QTest::newRow("menu") << "Form1" << QStringList{"Command1", "Command2", "Command3", "Command1"};
    // Only the selected option ("Nominale") is in the tab order.
    QTest::newRow("nominal-effective") << "Form2" << QStringList{"Command2", "Command1", "Combo1",   "Option1",
                                                                 "Text2",    "Command3", "Command4", "Command2"};
    QTest::newRow("frequency") << "Form3" << QStringList{"Command3", "Text2",    "Combo1",  "Combo2",
                                                         "Command4", "Command1", "Command2"};
}

void FormLayoutTest::tabFollowsTheTabPositions() {
    QFETCH(QString, window);
    QFETCH(QStringList, sequence);
    FormWindow* form = &Open(window);
    QApplication::setActiveWindow(form);
    QVERIFY(QTest::qWaitForWindowActive(form));
    Control(form, sequence.front())->setFocus();
    for (const QString& name : sequence.mid(1)) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        // A drop-down's focus sits in its edit field.
        if (qobject_cast<QLineEdit*>(focused) && qobject_cast<QComboBox*>(focused->parentWidget())) {
            focused = focused->parentWidget();
        }
        QCOMPARE(focused ? focused->objectName() : QString(), name);
    }
}

void FormLayoutTest::windowOpensOnItsLowestTabPosition_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<ControlOf>("focused");
    QTest::newRow("menu on its first button") << "Form1" << Member<Form1>(&form1::Controls::toNominalEffective);
    QTest::newRow("nominal-effective on end") << "Form2" << Member<Form2>(&form2::Controls::end);
    QTest::newRow("frequency on back to menu") << "Form3" << Member<Form3>(&form3::Controls::back);
}

void FormLayoutTest::windowOpensOnItsLowestTabPosition() {
    QFETCH(QString, window);
    QFETCH(ControlOf, focused);
    FormWindow& form = Open(window);
    QCOMPARE(form.focusWidget(), focused(form));
}

void FormLayoutTest::everyFocusableControlHasAnAccessibleName() {
    for (QWidget* window : QList<QWidget*>{windows_->form1(), &OpenForm2(), &OpenForm3()}) {
        for (QWidget* control : window->findChildren<QWidget*>()) {
            if (control->objectName().isEmpty() || control->focusPolicy() == Qt::NoFocus) continue;
            const auto* button = qobject_cast<QAbstractButton*>(control);
            const QString name =
                control->accessibleName().isEmpty() && button ? button->text() : control->accessibleName();
            QVERIFY2(!name.isEmpty(), qPrintable(control->objectName()));
        }
    }
    Form3* form3 = windows_->form3();
    QCOMPARE(form3->ui().rate->accessibleName(), QStringLiteral("Tasso effettivo in percentuale"));
    QCOMPARE(form3->ui().newFrequency->accessibleName(), QStringLiteral("frequenza nuova"));
}

void FormLayoutTest::optionsAndEntriesWorkFromTheKeyboard() {
    Form2& form2 = OpenForm2();
    QApplication::setActiveWindow(&form2);
    QVERIFY(QTest::qWaitForWindowActive(&form2));
    form2.ui().nominal->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QVERIFY(form2.ui().effective->isChecked());
    QCOMPARE(QApplication::focusWidget(), form2.ui().effective);

    auto* dropDown = form2.ui().frequency;
    dropDown->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(dropDown->currentIndex(), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(dropDown->currentIndex(), 1);

    form2.ui().rate->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3"));
    form2.ui().calculate->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(form2.ui().result->text(), InRegionalSettings(QStringLiteral("18,00%   nominale   bimestrale")));
}

void FormLayoutTest::typedFrequencyIsNotASelection() {
    Form2& form2 = OpenForm2();
    auto* dropDown = form2.ui().frequency;
    Pick(dropDown, 1);
    Type(form2.ui().rate, QStringLiteral("12"));
    dropDown->lineEdit()->selectAll();
    QTest::keyClicks(dropDown->lineEdit(), QStringLiteral("12"));
    QCOMPARE(dropDown->currentIndex(), -1);
    QCOMPARE(dropDown->currentText(), QStringLiteral("12"));

    QTest::keyClick(dropDown->lineEdit(), Qt::Key_Return);
    form2.ui().rate->setFocus();  // editing ends
    QCOMPARE(dropDown->currentIndex(), -1);
    QCOMPARE(dropDown->count(), 6);

    QTest::mouseClick(form2.ui().calculate, Qt::LeftButton);
    QCOMPARE(recorder_->messages, QStringList{QStringLiteral("scegliere frequenza")});
}

void FormLayoutTest::resultCanBeSelectedButTakesNoFocus() {
    auto* result = OpenForm3().ui().result;
    QVERIFY(result->textInteractionFlags() & Qt::TextSelectableByMouse);
    QCOMPARE(result->focusPolicy(), Qt::NoFocus);
    QVERIFY(!Control(windows_->form3(), "Frame3")->isVisibleTo(windows_->form3()));
}

void FormLayoutTest::dropDownsShowAnArrowAndOpenOnAClick_data() {
    QTest::addColumn<QString>("style");
    for (const char* style :
         {"Fusion", "Windows", "Adwaita", "Adwaita-Dark", "Adwaita-HighContrast", "Adwaita-HighContrastInverse"}) {
        QTest::newRow(style) << style;
    }
}

// Under each style the machine has: as the active window shows it, the
// arrow's area has a pixel of 3:1 against the edit field, and a press in the
// middle of the field opens the list.
void FormLayoutTest::dropDownsShowAnArrowAndOpenOnAClick() {
    QFETCH(QString, style);
    if (!QStyleFactory::keys().contains(style, Qt::CaseInsensitive)) QSKIP("style not installed on this machine");
    QApplication::setStyle(style);
    QApplication::setPalette(QApplication::style()->standardPalette());
    for (const char* name : {"Form2", "Form3"}) {
        QWidget* window = &Open(QString::fromLatin1(name));
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        for (auto* dropDown : window->findChildren<QComboBox*>()) {
            const QString where = window->objectName() + QLatin1Char('/') + dropDown->objectName();
            dropDown->lineEdit()->clear();
            const QImage drawn = dropDown->grab().toImage();
            QStyleOptionComboBox option;
            option.initFrom(dropDown);
            option.editable = true;
            option.frame = true;
            const QRect arrow =
                dropDown->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, dropDown);
            // The grab is in device pixels.
            const qreal ratio = drawn.devicePixelRatio();
            const QRect arrowPixels = QRectF(QRectF(arrow).topLeft() * ratio, QSizeF(arrow.size()) * ratio).toRect();
            const QColor field =
                drawn.pixelColor((QPointF(dropDown->lineEdit()->geometry().center()) * ratio).toPoint());
            double best = 1;
            for (int y = arrowPixels.top(); y <= arrowPixels.bottom(); ++y) {
                for (int x = arrowPixels.left(); x <= arrowPixels.right(); ++x) {
                    best = std::max(best, colours::ContrastRatio(drawn.pixelColor(x, y), field));
                }
            }
            QVERIFY2(best >= 3, qPrintable(QStringLiteral("%1: arrow %2:1").arg(where).arg(best)));
            // A style that draws its own drop-downs keeps them.
            if (style == QLatin1String("Fusion")) QCOMPARE(dropDown->style(), QApplication::style());

            QTest::mouseClick(dropDown->lineEdit(), Qt::LeftButton, {}, dropDown->lineEdit()->rect().center());
            QTRY_VERIFY2(dropDown->view()->isVisible(), qPrintable(where));
            dropDown->hidePopup();
            QTRY_VERIFY(!dropDown->view()->isVisible());
        }
    }
}

void FormLayoutTest::mismatchedTableEndsTheProgram_data() {
    QTest::addColumn<QString>("mismatch");
    QTest::addColumn<QString>("told");  // nothing: the child binds its controls and goes on
    QTest::newRow("none") << "none"
                          << "";
    QTest::newRow("missing name") << "missing name"
                                  << "No control Text9 in the table bound as a QLineEdit";
    QTest::newRow("wrong kind") << "wrong kind"
                                << "Text3 in Form9 is a QLineEdit, bound as a QComboBox";
    QTest::newRow("missing label") << "missing label"
                                   << "No control Label9 in the table bound as a QLabel";
    QTest::newRow("label not a label") << "label not a label"
                                       << "Text3 in Form9 is a QLineEdit, bound as a QLabel";
    QTest::newRow("missing group") << "missing group"
                                   << "No control Frame9 in the table bound as a QGroupBox";
}

// At once, with the control named, rather than later through a null pointer.
void FormLayoutTest::mismatchedTableEndsTheProgram() {
    QFETCH(QString, mismatch);
    QFETCH(QString, told);
    QProcess child;
    // The helper is built next to this test, wherever the build tree lies.
    child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/mismatched_table_child"), {mismatch});
    QVERIFY(child.waitForFinished(20000));
    const QString errors = QString::fromUtf8(child.readAllStandardError());
    if (told.isEmpty()) {
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(child.readAllStandardOutput(), QByteArray("bound\n"));
    } else {
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QVERIFY2(errors.contains(told), qPrintable(errors));
    }
}

QTEST_MAIN(FormLayoutTest)
#include "form_layout_test.moc"
