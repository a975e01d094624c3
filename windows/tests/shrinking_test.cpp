// A maximised window that fits has no scroll area; one that is restored and
// made smaller than its layout gets one, and the user does not see it come:
// the focus stays where it was, the view starts at the top-left, and
// maximised again the window shows its controls where they were.
#include "controls.h"
#include "form1.h"
#include "form2.h"
#include "form3.h"
#include "test_support.h"
#include "windowset.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>

using namespace test_support;

class ShrinkingTest : public QObject, protected WindowsFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void shrinkingKeepsFocusAndView_data();
    void shrinkingKeepsFocusAndView();
};

void ShrinkingTest::init() { MakeWindows(); }

void ShrinkingTest::cleanup() { RemoveWindows(); }

void ShrinkingTest::shrinkingKeepsFocusAndView_data() {
    QTest::addColumn<QString>("window");
    for (const char* window : {"Form1", "Form2", "Form3"}) QTest::newRow(window) << window;
}

void ShrinkingTest::shrinkingKeepsFocusAndView() {
    QFETCH(QString, window);
    controls::FormWindow& form = Open(window);
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(form.findChild<QScrollArea*>(QStringLiteral("Scroller")), nullptr);
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused && form.surface()->isAncestorOf(focused));
    QWidget* end = Control(&form, "Command2");
    const QPoint endInWindow = end->mapTo(&form, QPoint(0, 0));

    form.showNormal();
    form.resize(640, 480);
    QTRY_VERIFY(form.findChild<QScrollArea*>(QStringLiteral("Scroller")));
    auto* scroller = form.findChild<QScrollArea*>(QStringLiteral("Scroller"));
    QTRY_VERIFY(scroller->verticalScrollBar()->isVisible());
    QCOMPARE(scroller->geometry(), form.rect());
    QCOMPARE(QApplication::focusWidget(), focused);
    QCOMPARE(scroller->horizontalScrollBar()->value(), 0);
    QCOMPARE(scroller->verticalScrollBar()->value(), 0);

    form.showMaximized();
    QTRY_COMPARE(form.frameGeometry().size(), QSize(1920, 1080));
    QTRY_VERIFY(!scroller->verticalScrollBar()->isVisible());
    QVERIFY(!scroller->horizontalScrollBar()->isVisible());
    QCOMPARE(end->mapTo(&form, QPoint(0, 0)), endInWindow);
}

int main(int argc, char* argv[]) { return RunOnALargeScreen<ShrinkingTest>(argc, argv); }

#include "shrinking_test.moc"
