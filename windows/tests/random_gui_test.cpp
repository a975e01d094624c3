// Seeded random use of the real windows: clicks and keys through the window
// system, typed and pasted text, switches between windows, assistive press
// actions and text edits, and real message boxes answered at random. After
// every event the windows must still be sound, and each rate field hold what
// it shows: no comma or other refused character, nothing invisible, nothing
// beyond the limit.
//
//   RANDOM_GUI_SEED      the seed to replay (a failure prints it); else one from the clock
//   RANDOM_GUI_EVENTS    how many events at most, 4000 unless told
//   RANDOM_GUI_SECONDS   how long at most, 25 s unless told
#include "form1.h"
#include "form2.h"
#include "form3.h"
#include "message_box.h"
#include "rate_entry.h"
#include "test_support.h"
#include "toolkit.h"
#include "windowset.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <array>
#include <deque>
#include <memory>

using namespace test_support;

namespace {

const QStringList kNames = {"mensile", "bimestrale", "trimestrale", "quadrimestrale", "semestrale", "annuale"};

QRegularExpression ResultPattern() {
    const QString point = QRegularExpression::escape(QLocale::system().decimalPoint());
    const QString name = QStringLiteral("(") + kNames.join(QLatin1Char('|')) + QStringLiteral(")");
    return QRegularExpression(QStringLiteral("^-?\\d+") + point + QStringLiteral("\\d\\d%(   (effettivo|nominale)   ") +
                              name + QStringLiteral("|  effettivo  ") + name + QStringLiteral(")$"));
}

int EnvironmentNumber(const char* name, int otherwise) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : otherwise;
}

// What the user could see of the program, to tell whether a handler ran.
struct Snapshot {
    QList<QWidget*> shown;
    QStringList texts;

    // A switch under way may still end, hiding its old window; no other change is allowed.
    bool allows(const Snapshot& later) const {
        for (QWidget* window : later.shown) {
            if (!shown.contains(window)) return false;
        }
        return !later.shown.isEmpty() && later.texts == texts;
    }
};

class RandomUser : public QObject {
public:
    RandomUser(quint32 seed, int maxEvents, int maxMs)
        : random_(seed), maxEvents_(maxEvents), maxMs_(maxMs), resultPattern_(ResultPattern()) {}

    // Runs until the events or the time are used up, or a check fails.
    void run() {
        QApplication::instance()->installEventFilter(this);
        Restart();
        clock_.start();
        QTimer::singleShot(1, this, [this] { Tick(); });
        loop_.exec();
        TearDown();
        QApplication::instance()->removeEventFilter(this);
    }

    const QString& failure() const { return failure_; }
    int events() const { return events_; }
    int restarts() const { return restarts_ - 1; }
    int boxesAnswered() const { return boxesAnswered_; }
    QString lastEvents() const {
        QStringList lines(history_.begin(), history_.end());
        return lines.join(QLatin1Char('\n'));
    }

protected:
    // The moment a window is hidden, another one must be on screen already.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide && !tearingDown_ && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow() && watched->objectName().startsWith(QLatin1String("Form")) &&
            OnScreen() == 0) {
            Fail(watched->objectName() + QStringLiteral(" went with no other window on screen"));
        }
        return false;
    }

private:
    // A box answered on Wayland goes only between two of its frames: hidden
    // meanwhile, its loop still runs, and the windows it belongs to must stay.
    static bool BoxStillRunning() {
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::any_of(windows.begin(), windows.end(),
                           [](const QWidget* window) { return qobject_cast<const QMessageBox*>(window); });
    }

    void TearDown() {
        tearingDown_ = true;
        waiting_ = true;  // no events meanwhile
        ReleaseWindows(windows_);
        waiting_ = false;
        tearingDown_ = false;
    }

    void Restart() {
        TearDown();
        windows_ = std::make_unique<WindowSet>(toolkit::Platform{message_box::Show, [this] {
                                                                     if (message_box::AnyOpen()) {
                                                                         Fail(QStringLiteral("end ran behind a box"));
                                                                     }
                                                                     restartWanted_ = true;
                                                                 }});
        windows_->Start();
        restartWanted_ = false;
        startingUp_ = true;
        ++restarts_;
    }

    void Tick() {
        // A timer does not fire again while its own handler runs: a fresh one
        // keeps the events coming inside the loop of a box this event opens.
        // Not of 0 ms: that is a posted event, which a box opened by another
        // posted event holds back.
        QTimer::singleShot(1, this, [this] { Tick(); });
        const QList<QMessageBox*> boxes = OpenMessageBoxes();
        // Once the run is over, every box is answered so that its loop returns,
        // including one opened later by a click still on its way, such as the
        // delayed click of an assistive press. So is one such a click opens
        // while the windows are removed for a restart: on Wayland they go
        // only between two frames, and the click can land meanwhile.
        if (finished_ || tearingDown_) {
            for (QMessageBox* box : boxes) box->done(QMessageBox::Ok);
            return;
        }
        // The user acts again once the last event is handled, or when a box waits for an answer.
        if ((waiting_ || acting_ > 0) && boxes.isEmpty()) return;
        if (events_ >= maxEvents_ || clock_.elapsed() >= maxMs_) return Finish();
        if (acting_ == 0 && boxes.isEmpty() && !BoxStillRunning() && restartWanted_) {
            Log(QStringLiteral("restart after end"));
            Restart();
        }
        ++events_;
        ++acting_;
        if (boxes.isEmpty()) {
            ActWithoutBox();
        } else {
            ActBehindBox(boxes.front());
        }
        --acting_;
        if (!finished_) Check();
    }

    // ------------------------------------------------------------ events

    QWidget* ShownWindow() const {
        const QList<QWidget*> shown = VisibleWindowsNow();
        return shown.isEmpty() ? nullptr : shown.back();
    }

    // The rate field of window, if it is a converter.
    static QLineEdit* RateOf(QWidget* window) {
        const auto* converter = dynamic_cast<const converter::ConverterWindow*>(window);
        return converter ? converter->ui().rate : nullptr;
    }

    int Pick(int count) { return static_cast<int>(random_.bounded(count)); }

    // Digits, signs and letters, with the refused separators, digits of other
    // scripts, signs as they look, raised and lowered digits, marks, the
    // replacement character and characters that show nothing.
    QString RandomText() {
        static const QString alphabet =
            QStringLiteral("0123456789012345.,-+ ea") + QStringLiteral("\u066b\u066c\u060c\uff0c\ufe50\ufe51") +
            QStringLiteral("\uff15\u0665\u06f5") + QStringLiteral("\u2212\u2013\uff0b\ufe62") +
            QStringLiteral("\u00b2\u2085\u207b\u0301\u20e3\ufe0f\ufffd") +
            QStringLiteral("\u200e\u200f\u200d\u200b\ufeff\u2066\u00ad\t\r\u0001") + QChar(0);
        QString text;
        const int length = 1 + Pick(6);
        for (int i = 0; i < length; ++i) text += alphabet.at(Pick(static_cast<int>(alphabet.size())));
        return text;
    }

    // Now and then a text as long as the limit, or longer.
    QString RandomLongOrShortText() {
        if (Pick(3) != 0) return RandomText();
        return RandomText() + QString(Pick(rate_entry::kMaxLength + 8000), QLatin1Char('7'));
    }

    void ActWithoutBox() {
        QWidget* window = ShownWindow();
        if (!window) return Log(QStringLiteral("no window to act on"));
        const int choice = Pick(100);
        if (choice < 30) return ClickButton(window);
        if (choice < 42) return TypeRate(window);
        if (choice < 56) return PasteRate(window);
        if (choice < 62) return EditRateAccessibly(window);
        if (choice < 68) return PickFrequency(window);
        if (choice < 74) return PressKey(window);
        if (choice < 84) return PressByAccessibility(window);
        return ClickAnywhere(window);
    }

    void ActBehindBox(QMessageBox* box) {
        WatchBox(box);
        QWidget* window = ShownWindow();
        const int choice = Pick(100);
        if (choice < 30 || !window) {
            Log(QStringLiteral("OK on the box \"%1\"").arg(box->text()));
            ++boxesAnswered_;
            box->button(QMessageBox::Ok)->click();
            return;
        }
        if (choice < 65) return PressByAccessibility(window);
        if (choice < 80) return ClickButton(window);
        if (choice < 90) return PressKey(window);
        TypeRate(window);
    }

    QList<QPushButton*> Buttons(QWidget* window) const {
        QList<QPushButton*> buttons;
        for (QPushButton* button : window->findChildren<QPushButton*>()) {
            if (button->isVisibleTo(window) && !button->objectName().isEmpty()) buttons << button;
        }
        return buttons;
    }

    // A click through the window system, held back by a modal box as a real one is.
    void ClickAt(QWidget* window, QWidget* control, QPoint inControl, const QString& what) {
        Log(QStringLiteral("click %1/%2").arg(window->objectName(), what));
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, control->mapTo(window, inControl));
    }

    // "end" less often than the others, so that a run is more than many short ones.
    QPushButton* PickButton(QWidget* window) {
        const QList<QPushButton*> buttons = Buttons(window);
        QPushButton* button = nullptr;
        for (int attempt = 0; attempt < 4 && !buttons.isEmpty(); ++attempt) {
            button = buttons.at(Pick(static_cast<int>(buttons.size())));
            if (button != EndButton(*static_cast<FormWindow*>(window))) break;
        }
        return button;
    }

    void ClickButton(QWidget* window) {
        QPushButton* button = PickButton(window);
        if (!button) return;
        ClickAt(window, button, button->rect().center(), button->objectName());
    }

    void ClickAnywhere(QWidget* window) {
        const QPoint at(Pick(qMax(1, window->width())), Pick(qMax(1, window->height())));
        ClickAt(window, window, at, QStringLiteral("(%1,%2)").arg(at.x()).arg(at.y()));
    }

    void PressKey(QWidget* window) {
        static const QList<Qt::Key> keys = {Qt::Key_Tab,  Qt::Key_Backtab, Qt::Key_Space,  Qt::Key_Return,
                                            Qt::Key_Down, Qt::Key_Up,      Qt::Key_Escape, Qt::Key_Backspace};
        const Qt::Key key = keys.at(Pick(static_cast<int>(keys.size())));
        Log(QStringLiteral("key %1 in %2").arg(QKeySequence(key).toString(), window->objectName()));
        QTest::keyClick(window->windowHandle(), key);
    }

    void TypeRate(QWidget* window) {
        QLineEdit* rate = RateOf(window);
        if (!rate) return ClickButton(window);
        const QString text = RandomText();
        Log(QStringLiteral("type \"%1\" into %2/Text2").arg(Printable(text), window->objectName()));
        if (!message_box::AnyOpen()) rate->setFocus();
        for (QChar character : text) {
            TypeText(window->windowHandle(), QString(character));
            if (finished_) return;
        }
    }

    void PasteRate(QWidget* window) {
        QLineEdit* rate = RateOf(window);
        if (!rate) return ClickButton(window);
        rate->setFocus();
        const QString text = RandomLongOrShortText();
        QStringList routes = kPasteRoutes;
        routes.removeIf([](const QString& route) { return !PasteRouteAvailable(route); });
        const QString& route = routes.at(Pick(static_cast<int>(routes.size())));
        Log(QStringLiteral("paste \"%1\" (%2 chars) into %3/Text2 by %4")
                .arg(Printable(text.left(12)))
                .arg(text.size())
                .arg(window->objectName(), route));
        Paste(rate, route, text);
    }

    // As voice dictation or a screen reader's text editing would, with no box open.
    void EditRateAccessibly(QWidget* window) {
        QLineEdit* rate = RateOf(window);
        if (!rate) return ClickButton(window);
        const QString text = RandomLongOrShortText();
        const QString& route = kAccessibleRoutes.at(Pick(static_cast<int>(kAccessibleRoutes.size())));
        Log(QStringLiteral("%1 \"%2\" (%3 chars) into %4/Text2")
                .arg(route, Printable(text.left(12)))
                .arg(text.size())
                .arg(window->objectName()));
        EditAccessibly(rate, route, text);
    }

    static QString Printable(const QString& text) {
        QString shown;
        for (QChar character : text) {
            shown += character.isPrint() ? QString(character)
                                         : QStringLiteral("\\u%1").arg(character.unicode(), 4, 16, QLatin1Char('0'));
        }
        return shown;
    }

    void PickFrequency(QWidget* window) {
        QList<QComboBox*> dropDowns = window->findChildren<QComboBox*>();
        if (dropDowns.isEmpty()) return ClickButton(window);
        QComboBox* dropDown = dropDowns.at(Pick(static_cast<int>(dropDowns.size())));
        const int index = Pick(7) - 1;
        Log(QStringLiteral("pick %1 in %2/%3").arg(index).arg(window->objectName(), dropDown->objectName()));
        dropDown->setCurrentIndex(index);
    }

    void PressByAccessibility(QWidget* window) {
        QPushButton* button = PickButton(window);
        if (!button) return;
        Log(QStringLiteral("assistive press on %1/%2").arg(window->objectName(), button->objectName()));
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
        if (accessible && accessible->actionInterface()) {
            accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        }
    }

    // ------------------------------------------------------------ checks

    Snapshot TakeSnapshot() const {
        Snapshot snapshot{VisibleWindowsNow(), {}};
        for (const converter::ConverterWindow* converter : Converters()) {
            if (!converter) continue;
            snapshot.texts << converter->ui().result->text() << converter->ui().rate->text();
        }
        return snapshot;
    }

    // The converters, none where not made yet.
    std::array<const converter::ConverterWindow*, 2> Converters() const {
        return {windows_->form2(), windows_->form3()};
    }

    // Whatever happens while a box is open, nothing behind it changes.
    void WatchBox(QMessageBox* box) {
        if (box != watchedBox_) {
            watchedBox_ = box;
            behindBox_ = TakeSnapshot();
        }
    }

    void Check() {
        const QList<QMessageBox*> boxes = OpenMessageBoxes();
        if (boxes.size() > 1) return Fail(QStringLiteral("%1 message boxes open").arg(boxes.size()));
        if (!boxes.isEmpty() && boxes.front() == watchedBox_ && !behindBox_.allows(TakeSnapshot())) {
            return Fail(QStringLiteral("a handler ran behind the message box"));
        }
        for (const converter::ConverterWindow* converter : Converters()) {
            if (!converter) continue;
            const QString rate = converter->ui().rate->text();
            if (!rate_entry::Holds(rate)) {
                return Fail(
                    converter->objectName() +
                    QStringLiteral("/Text2 holds \"%1\" (%2 chars)").arg(Printable(rate.left(40))).arg(rate.size()));
            }
            const QString result = converter->ui().result->text();
            if (!result.isEmpty() && !resultPattern_.match(result).hasMatch()) {
                return Fail(converter->objectName() + QStringLiteral("/Label1 reads \"") + result + QLatin1Char('"'));
            }
        }
        CheckWindows();
    }

    static int OnScreen() {
        int onScreen = 0;
        for (QWidget* window : VisibleWindowsNow()) onScreen += window->windowHandle()->isExposed() ? 1 : 0;
        return onScreen;
    }

    void CheckWindows() {
        const int onScreen = OnScreen();
        if (onScreen > 0) startingUp_ = false;
        if (onScreen == 0 && !startingUp_) return Fail(QStringLiteral("no window on screen"));
        // A switch ends once the new window is on screen: wait for that, without new events.
        waiting_ = true;
        const bool one = QTest::qWaitFor([] { return VisibleWindowsNow().size() == 1; }, 1000);
        waiting_ = false;
        if (!one) Fail(QStringLiteral("%1 windows shown").arg(VisibleWindowsNow().size()));
    }

    // ------------------------------------------------------------ bookkeeping

    void Log(const QString& event) {
        history_.push_back(QStringLiteral("#%1 %2").arg(events_).arg(event));
        if (history_.size() > 25) history_.pop_front();
    }

    void Fail(const QString& what) {
        if (failure_.isEmpty()) failure_ = QStringLiteral("after event #%1: %2").arg(events_).arg(what);
        Finish();
    }

    // Ends the run; the next tick answers the boxes still open.
    void Finish() {
        finished_ = true;
        loop_.quit();
    }

    QRandomGenerator random_;
    const int maxEvents_;
    const int maxMs_;
    const QRegularExpression resultPattern_;
    std::unique_ptr<WindowSet> windows_;
    QEventLoop loop_;
    QElapsedTimer clock_;
    std::deque<QString> history_;
    QString failure_;
    QPointer<QMessageBox> watchedBox_;
    Snapshot behindBox_;
    int events_ = 0;
    int restarts_ = 0;
    int boxesAnswered_ = 0;
    bool restartWanted_ = false;
    bool startingUp_ = true;
    int acting_ = 0;  // events under way, one inside the other while a box is open
    bool waiting_ = false;
    bool tearingDown_ = false;
    bool finished_ = false;
};

}  // namespace

class RandomGuiTest : public QObject {
    Q_OBJECT

private slots:
    void randomUseLeavesTheWindowsSound();
};

void RandomGuiTest::randomUseLeavesTheWindowsSound() {
    const auto seed = static_cast<quint32>(
        EnvironmentNumber("RANDOM_GUI_SEED", static_cast<int>(QDateTime::currentMSecsSinceEpoch() & 0x7fffffff)));
    qInfo("RANDOM_GUI_SEED=%u", seed);  // before the run, should it crash
    RandomUser user(seed, EnvironmentNumber("RANDOM_GUI_EVENTS", 4000),
                    1000 * EnvironmentNumber("RANDOM_GUI_SECONDS", 25));
    user.run();
    qInfo("seed %u: %d events, %d restarts, %d boxes answered", seed, user.events(), user.restarts(),
          user.boxesAnswered());
    QVERIFY2(user.failure().isEmpty(), qPrintable(QStringLiteral("RANDOM_GUI_SEED=%1 %2\nlast events:\n%3")
                                                      .arg(seed)
                                                      .arg(user.failure(), user.lastEvents())));
}

QTEST_MAIN(RandomGuiTest)
#include "random_gui_test.moc"
