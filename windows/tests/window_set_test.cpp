// The window set: the menu at start, each converter loaded once and kept,
// a window always on screen through a switch, handlers that wait for a
// message box, and ending the program from every window.
#include "test_support.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace test_support;

class WindowSetTest : public StartedWindowsTest {
    Q_OBJECT

private slots:
    void startsOnTheMaximisedMenu();
    void menuLeadsToEachConverterAndBack_data();
    void menuLeadsToEachConverterAndBack();
    void typedRateSurvivesTheMenu();
    void switchKeepsAWindowOnScreen_data();
    void switchKeepsAWindowOnScreen();
    void backAndForthQuicklyLeavesOneWindow_data();
    void backAndForthQuicklyLeavesOneWindow();
    void windowThatIsNeverExposedStillReplacesTheOld();
    void accessiblePressWaitsForTheMessageBox_data();
    void accessiblePressWaitsForTheMessageBox();
    void endingStopsTheProcess_data();
    void endingStopsTheProcess();
};

void WindowSetTest::startsOnTheMaximisedMenu() {
    QCOMPARE(VisibleWindows(), QList<QWidget*>{windows_->form1()});
    QTRY_VERIFY(FillsItsScreen(windows_->form1()));
    QCOMPARE(windows_->form1()->windowTitle(), QStringLiteral("menù"));
    QCOMPARE(windows_->form1()->focusWidget(), windows_->form1()->ui().toNominalEffective);
    QVERIFY(!windows_->form2());
    QVERIFY(!windows_->form3());
    QCOMPARE(windows_->form1()->ui().credits->text(), QStringLiteral("lavoro svolto da: la squadra di Brivatto"));
}

void WindowSetTest::menuLeadsToEachConverterAndBack_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("backCaption");
    QTest::newRow("nominal-effective") << "Form2"
                                       << "torna al menù";
    QTest::newRow("frequency") << "Form3"
                               << "torna al menu";
}

void WindowSetTest::menuLeadsToEachConverterAndBack() {
    QFETCH(QString, form);
    QFETCH(QString, backCaption);
    Form1* menu = windows_->form1();
    converter::ConverterWindow* converter = nullptr;
    for (int round = 0; round < 2; ++round) {
        MenuButtonTo(*menu, form)->click();
        QList<QWidget*> visible = VisibleWindows();
        QCOMPARE(visible.size(), 1);
        if (!converter) converter = dynamic_cast<converter::ConverterWindow*>(visible.front());
        QCOMPARE(visible.front(), converter);  // loaded once, kept
        QVERIFY(converter != static_cast<QWidget*>(menu));
        QCOMPARE(converter->windowTitle(), QStringLiteral("convertitore"));
        QTRY_VERIFY(FillsItsScreen(converter));

        auto* back = converter->ui().back;
        QCOMPARE(back->text(), backCaption);
        back->click();
        QCOMPARE(VisibleWindows(), QList<QWidget*>{menu});
    }
}

void WindowSetTest::typedRateSurvivesTheMenu() {
    Form2& form2 = OpenForm2();
    Type(form2.ui().rate, QStringLiteral("7.25"));
    Pick(form2.ui().frequency, 3);
    form2.ui().calculate->click();
    const QString result = form2.ui().result->text();
    form2.ui().back->click();
    QTRY_VERIFY(!form2.isVisible());

    QCOMPARE(&OpenForm2(), &form2);
    QCOMPARE(form2.ui().rate->text(), QStringLiteral("7.25"));
    QCOMPARE(form2.ui().frequency->currentIndex(), 3);
    QCOMPARE(form2.ui().result->text(), result);
}

void WindowSetTest::switchKeepsAWindowOnScreen_data() {
    QTest::addColumn<QString>("form");
    QTest::newRow("nominal-effective") << "Form2";
    QTest::newRow("frequency") << "Form3";
}

void WindowSetTest::switchKeepsAWindowOnScreen() {
    QFETCH(QString, form);
    Form1* menu = windows_->form1();
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    for (int round = 0; round < 2; ++round) {  // loading the converter, then showing it again
        MenuButtonTo(*menu, form)->click();
        QVERIFY2(WindowsOnScreen() >= 1, "the menu went before the converter came");
        const QList<QWidget*> shown = VisibleWindows();
        QCOMPARE(shown.size(), 1);
        auto* converter = dynamic_cast<converter::ConverterWindow*>(shown.front());
        QVERIFY(converter);
        QCOMPARE(converter->objectName(), form);
        QVERIFY(converter->windowHandle()->isExposed());

        converter->ui().back->click();
        QVERIFY2(WindowsOnScreen() >= 1, "the converter went before the menu came");
        QCOMPARE(VisibleWindows(), QList<QWidget*>{menu});
        QVERIFY(menu->windowHandle()->isExposed());
    }
}

void WindowSetTest::backAndForthQuicklyLeavesOneWindow_data() {
    QTest::addColumn<int>("pauseMs");  // between two clicks
    QTest::newRow("ten a second") << 100;
    QTest::newRow("no pause at all") << 0;
}

void WindowSetTest::backAndForthQuicklyLeavesOneWindow() {
    QFETCH(int, pauseMs);
    QVERIFY(QTest::qWaitForWindowExposed(windows_->form1()));
    // The old window and the new one. On Wayland an old window goes only
    // between two of its frames, so the one left a switch earlier may still be
    // on its way out.
    const qsizetype kMostShown = wayland_hiding::HidingRacesFrames() ? 3 : 2;
    // Each click goes to a window the user can see at that moment.
    struct Step {
        const char* window;
        const char* button;
        ControlOf control;
    };
    const Step toForm2{"Form1", "to nominal-effective", Member<Form1>(&form1::Controls::toNominalEffective)};
    const Step toForm3{"Form1", "to frequency change", Member<Form1>(&form1::Controls::toFrequencyChange)};
    const Step back2{"Form2", "back", Member<Form2>(&form2::Controls::back)};
    const Step back3{"Form3", "back", Member<Form3>(&form3::Controls::back)};
    for (const Step& road : {toForm2, back2, toForm3, back3, toForm2, back2, toForm2, back2, toForm3, back3}) {
        const QByteArray where = road.window + QByteArray(" ") + road.button;
        const char* step = where.constData();
        bool clicked = false;
        for (QWidget* shown : VisibleWindowsNow()) {
            if (clicked || shown->objectName() != QLatin1String(road.window)) continue;
            qobject_cast<QPushButton*>(road.control(*static_cast<FormWindow*>(shown)))->click();
            clicked = true;
        }
        QVERIFY2(clicked, qPrintable(road.window + QStringLiteral(" is not shown")));
        QVERIFY2(WindowsOnScreen() >= 1, step);
        QVERIFY2(VisibleWindowsNow().size() <= kMostShown, step);
        QTest::qWait(pauseMs);
        QVERIFY2(WindowsOnScreen() >= 1, step);
    }
    QCOMPARE(VisibleWindows(), QList<QWidget*>{windows_->form1()});
    QTest::qWait(400);  // past any bound still running
    QCOMPARE(VisibleWindowsNow(), QList<QWidget*>{windows_->form1()});
}

void WindowSetTest::windowThatIsNeverExposedStillReplacesTheOld() {
    // A window that does not come on screen, as on another workspace: it
    // never hears of being exposed.
    struct SwallowExpose : QObject {
        bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::Expose; }
    } swallow;
    auto* converter = OpenConverter(*windows_, QStringLiteral("Form2"));
    converter->ui().back->click();
    QCOMPARE(VisibleWindows(), QList<QWidget*>{windows_->form1()});
    QTest::qWait(50);  // the unexpose event of the hidden converter is delivered
    QVERIFY(!converter->windowHandle()->isExposed());

    QApplication::instance()->installEventFilter(&swallow);
    QElapsedTimer clock;
    clock.start();
    windows_->form1()->ui().toNominalEffective->click();
    QCOMPARE(VisibleWindowsNow().size(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(VisibleWindowsNow(), QList<QWidget*>{converter}, 2000);
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed()) + QStringLiteral(" ms")));
    QApplication::instance()->removeEventFilter(&swallow);
}

void WindowSetTest::accessiblePressWaitsForTheMessageBox_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("pressed");
    for (const char* form : {"Form2", "Form3"}) {
        QTest::addRow("%s calcola", form) << form << "calcola";
        QTest::addRow("%s back to the menu", form) << form << "back";
        QTest::addRow("%s end", form) << form << "end";
        QTest::addRow("%s pulisci", form) << form << "pulisci";
    }
}

void WindowSetTest::accessiblePressWaitsForTheMessageBox() {
    QFETCH(QString, form);
    QFETCH(QString, pressed);
    MakeWindowsWithRealMessageBoxes();
    windows_->Start();
    auto* converter = OpenConverter(*windows_, form);
    Type(converter->ui().rate, QStringLiteral("5"));  // no frequency picked: calcola asks for one
    const converter::Controls& ui = converter->ui();
    QPushButton* button = pressed == QLatin1String("calcola") ? ui.calculate
                          : pressed == QLatin1String("back")  ? ui.back
                          : pressed == QLatin1String("end")   ? ui.end
                                                              : ui.clear;
    QAccessibleInterface* target = QAccessible::queryAccessibleInterface(button);
    QVERIFY(target && target->actionInterface());

    QList<int> boxesSeen;
    QList<QWidget*> windowsSeen;
    QString rateSeen;
    QTimer::singleShot(20, this, [&] {
        target->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTest::qWait(400);  // the press takes effect after 100 ms
        boxesSeen << static_cast<int>(OpenMessageBoxes().size());
        windowsSeen = VisibleWindowsNow();
        rateSeen = converter->ui().rate->text();
        for (QMessageBox* box : OpenMessageBoxes()) box->button(QMessageBox::Ok)->click();
    });
    QTimer unstick;  // a stuck test fails instead of hanging
    unstick.setSingleShot(true);
    connect(&unstick, &QTimer::timeout, this, [] {
        for (QMessageBox* box : OpenMessageBoxes()) box->button(QMessageBox::Ok)->click();
    });
    unstick.start(5000);
    converter->ui().calculate->click();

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
        QTRY_COMPARE(recorder_->endRequests, 1);
    } else if (pressed == QLatin1String("back")) {
        QTRY_COMPARE(VisibleWindowsNow(), QList<QWidget*>{windows_->form1()});
    } else if (pressed == QLatin1String("pulisci")) {
        QTRY_COMPARE(converter->ui().rate->text(), QString());
    }
}

void WindowSetTest::endingStopsTheProcess_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("closeEventExpected");
    for (const char* window : {"Form1", "Form2", "Form3"}) {
        QTest::addRow("%s end button", window) << window << "end" << false;
        QTest::addRow("%s close control", window) << window << "close" << true;
    }
}

void WindowSetTest::endingStopsTheProcess() {
    QFETCH(QString, window);
    QFETCH(QString, action);
    QFETCH(bool, closeEventExpected);
    QProcess child;
    // The helper is built next to this test, wherever the build tree lies.
    child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/ending_child"), {window, action});
    QVERIFY(child.waitForFinished(20000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    QCOMPARE(child.readAllStandardOutput().contains("close event"), closeEventExpected);
}

QTEST_MAIN(WindowSetTest)
#include "window_set_test.moc"
