// The windows under a real Wayland compositor (sway, as scripts/under-sway.sh
// starts it) driven by real input: pointer clicks and keys go through the
// compositor from the virtual pointer and keyboard of the virtual_input helper.
// Skipped elsewhere.
#include "form1.h"
#include "form2.h"
#include "test_support.h"
#include "toolkit.h"
#include "windowset.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>

using namespace test_support;

namespace {

// The helper's pointer and keyboard, one command at a time.
class VirtualInput {
public:
    bool Start() {
        helper_.start(QCoreApplication::applicationDirPath() + QStringLiteral("/wayland/virtual_input"), {});
        return helper_.waitForStarted() && helper_.waitForReadyRead(5000) && helper_.readLine().startsWith("ready");
    }
    ~VirtualInput() {
        helper_.write("quit\n");
        if (!helper_.waitForFinished(2000)) helper_.kill();
    }

    bool Send(const QString& command) {
        helper_.write(command.toUtf8() + '\n');
        return helper_.waitForReadyRead(5000) && helper_.readLine().trimmed() == "ok";
    }

    // A window alone on the output fills it from its top-left corner, as sway
    // tiles it with no borders: a point of the window is a point of the output.
    bool Click(QWidget* control) {
        const QPoint at = control->mapTo(control->window(), control->rect().center());
        return Send(QStringLiteral("move %1 %2").arg(at.x()).arg(at.y())) && Send(QStringLiteral("click"));
    }
    // A click that comes before its window takes input is lost, as a person's
    // would be, and is given again: a window the compositor has just mapped
    // may not take the pointer yet.
    template <class Done>
    bool ClickUntil(QWidget* control, Done done) {
        constexpr int kAttempts = 3;
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            if (!Click(control)) return false;
            if (QTest::qWaitFor(done, 2000)) return true;
        }
        return false;
    }
    bool ClickAt(QPoint at) {
        return Send(QStringLiteral("move %1 %2").arg(at.x()).arg(at.y())) && Send(QStringLiteral("click"));
    }

private:
    QProcess helper_;
};

QMessageBox* OpenBox() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) return box;
    }
    return nullptr;
}

// The window, shown alone and filling the output, is ready for clicks.
bool AloneOnTheOutput(QWidget* window) {
    return VisibleWindowsNow() == QList<QWidget*>{window} && window->windowHandle()->isExposed() &&
           window->size() == window->screen()->size();
}

}  // namespace

class RealInputTest : public QObject, protected WindowsFixture {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void clicksSwitchBackAndForth_data();
    void clicksSwitchBackAndForth();
    void boxKeepsTheKeyboardAfterAClickBehindIt();

private:
    std::unique_ptr<VirtualInput> input_;
};

void RealInputTest::initTestCase() {
    if (QGuiApplication::platformName() != QLatin1String("wayland") || qEnvironmentVariableIsEmpty("SWAYSOCK")) {
        QSKIP("needs sway, as scripts/under-sway.sh starts it");
    }
    input_ = std::make_unique<VirtualInput>();
    QVERIFY2(input_->Start(), "virtual_input did not start");
}

void RealInputTest::init() {
    MakeWindows();
    windows_->Start();
    QTRY_VERIFY(AloneOnTheOutput(windows_->form1()));
}

void RealInputTest::cleanup() { RemoveWindows(); }

void RealInputTest::clicksSwitchBackAndForth_data() {
    QTest::addColumn<int>("pauseMs");  // after the window clicked has come
    QTest::newRow("at once") << 0;
    QTest::newRow("25 ms") << 25;
}

void RealInputTest::clicksSwitchBackAndForth() {
    QFETCH(int, pauseMs);
    Form1* menu = windows_->form1();
    for (int round = 0; round < 20; ++round) {
        QVERIFY(input_->ClickUntil(Control(menu, form1::kToNominalEffective),
                                   [this] { return windows_->form2() && AloneOnTheOutput(windows_->form2()); }));
        QTest::qWait(pauseMs);
        QVERIFY(
            input_->ClickUntil(Control(windows_->form2(), form2::kBack), [menu] { return AloneOnTheOutput(menu); }));
        QTest::qWait(pauseMs);
    }
}

void RealInputTest::boxKeepsTheKeyboardAfterAClickBehindIt() {
    ReleaseWindows(windows_);
    windows_ = std::make_unique<WindowSet>(toolkit::Platform{toolkit::ShowMessageBox, [] {}});
    windows_->Start();
    QTRY_VERIFY(AloneOnTheOutput(windows_->form1()));
    QVERIFY(input_->ClickUntil(Control(windows_->form1(), form1::kToNominalEffective),
                               [this] { return windows_->form2() && AloneOnTheOutput(windows_->form2()); }));
    Form2* form2 = windows_->form2();
    auto* rate = Control<QLineEdit>(form2, form2::kRate);
    QVERIFY(input_->ClickUntil(rate, [rate] { return QApplication::focusWidget() == rate; }));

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
        input_->ClickAt(QPoint(40, form2->height() - 40));
        QTest::qWait(300);
        boxStayedAfterTheClick = OpenBox() == box;
        input_->Send(QStringLiteral("key Return"));
    });
    behindTheBox.start(10);
    QVERIFY(input_->Send(QStringLiteral("type 1,")));
    QTRY_VERIFY(boxCame);
    QVERIFY(boxStayedAfterTheClick);
    QTRY_VERIFY_WITH_TIMEOUT(!OpenBox(), 3000);  // Return reached the box
    QCOMPARE(rate->text(), QStringLiteral("1"));
}

QTEST_MAIN(RealInputTest)
#include "real_input_test.moc"
