// The design's units, on plain numbers: no window and no screen.
#include "twips.h"

#include <QTest>

namespace {

// Pinned at compile time too: the layout's arithmetic is constant where its inputs are.
static_assert(twips::Pixels(4680) == 312);
static_assert(twips::LayoutScale(1.5).PixelRect(4680, 240, 2415, 1815) == QRect(468, 24, 242, 182));
static_assert(twips::DesktopScale(18, 0, 96) == twips::LayoutScale(2));

}  // namespace

class TwipsTest : public QObject {
    Q_OBJECT

private slots:
    void pixelsDropTheRemainder_data();
    void pixelsDropTheRemainder();
    void scaledRoundsHalfAwayFromZero_data();
    void scaledRoundsHalfAwayFromZero();
    void desktopScaleGrowsOnlyWithALargerFont_data();
    void desktopScaleGrowsOnlyWithALargerFont();
};

void TwipsTest::pixelsDropTheRemainder_data() {
    QTest::addColumn<int>("twips");
    QTest::addColumn<int>("pixels");
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("just short of a pixel") << 14 << 0;
    QTest::newRow("one pixel") << 15 << 1;
    QTest::newRow("a window's width") << 11400 << 760;
    QTest::newRow("a remainder") << 2415 << 161;
}

void TwipsTest::pixelsDropTheRemainder() {
    QFETCH(int, twips);
    QFETCH(int, pixels);
    QCOMPARE(twips::Pixels(twips), pixels);
    QCOMPARE(twips::LayoutScale().Pixels(twips), pixels);
}

void TwipsTest::scaledRoundsHalfAwayFromZero_data() {
    QTest::addColumn<double>("factor");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<int>("scaled");
    QTest::newRow("at 1, as designed") << 1.0 << 161 << 161;
    QTest::newRow("down to the nearest") << 1.25 << 9 << 11;  // 11.25
    QTest::newRow("half goes up") << 1.5 << 5 << 8;           // 7.5
    QTest::newRow("half below zero goes down") << 1.5 << -5 << -8;
    QTest::newRow("shrunk") << 0.8 << 161 << 129;  // 128.8
    QTest::newRow("no factor is taken as 1") << 0.0 << 161 << 161;
    QTest::newRow("a negative factor is taken as 1") << -2.0 << 161 << 161;
}

void TwipsTest::scaledRoundsHalfAwayFromZero() {
    QFETCH(double, factor);
    QFETCH(int, pixels);
    QFETCH(int, scaled);
    const twips::LayoutScale scale(factor);
    QCOMPARE(scale.Scaled(pixels), scaled);
    QCOMPARE(scale.Scaled(QSize(pixels, pixels)), QSize(scaled, scaled));
    QCOMPARE(scale.Scaled(QRect(pixels, pixels, pixels, pixels)), QRect(scaled, scaled, scaled, scaled));
}

void TwipsTest::desktopScaleGrowsOnlyWithALargerFont_data() {
    QTest::addColumn<double>("pointSize");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<double>("logicalDpi");
    QTest::addColumn<double>("factor");
    QTest::newRow("Qt's default 9 points") << 9.0 << -1 << 96.0 << 1.0;
    QTest::newRow("a smaller font never shrinks") << 7.5 << -1 << 96.0 << 1.0;
    QTest::newRow("a large desktop font") << 16.0 << -1 << 96.0 << 16.0 / 9;
    QTest::newRow("points win over pixels") << 12.0 << 40 << 96.0 << 12.0 / 9;
    QTest::newRow("pixels at the screen's dpi") << -1.0 << 24 << 96.0 << 2.0;
    QTest::newRow("pixels on a denser screen") << -1.0 << 24 << 192.0 << 1.0;
    QTest::newRow("pixels with no dpi") << -1.0 << 24 << 0.0 << 1.0;
    QTest::newRow("no size at all") << -1.0 << -1 << 96.0 << 1.0;
}

void TwipsTest::desktopScaleGrowsOnlyWithALargerFont() {
    QFETCH(double, pointSize);
    QFETCH(int, pixelSize);
    QFETCH(double, logicalDpi);
    QFETCH(double, factor);
    QCOMPARE(twips::DesktopScale(pointSize, pixelSize, logicalDpi).factor(), factor);
}

QTEST_APPLESS_MAIN(TwipsTest)
#include "twips_test.moc"
