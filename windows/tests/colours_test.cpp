// The colours: WCAG contrast ratios, and a text colour that reads on each fill.
#include "colours.h"

#include <QColor>
#include <QTest>

#include <cmath>

// Tests colours::ContrastRatio first against known values rounded to two decimals and then against
// the formula worked out here for the whole range of greys. colours::ReadableTextColour is tested
// by its choice: it keeps the given text colour if that reads on the fill, and otherwise takes
// black or white. The checks work on plain colour values, so the program runs without an
// application object.
class ColoursTest : public QObject {
    Q_OBJECT

private slots:
    void contrastRatioFollowsWcag_data();
    void contrastRatioFollowsWcag();
    void contrastRatioIsExactForEveryGrey();
    void readableTextColourKeepsAReadablePair_data();
    void readableTextColourKeepsAReadablePair();
};

void ColoursTest::contrastRatioFollowsWcag_data() {
    QTest::addColumn<QColor>("first");
    QTest::addColumn<QColor>("second");
    QTest::addColumn<double>("ratio");
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("either order") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
    QTest::newRow("same colour") << QColor("#6f6f6f") << QColor("#6f6f6f") << 1.0;
    // Just under and just over the 4.5:1 line on white.
    QTest::newRow("#777777 on white") << QColor("#777777") << QColor(Qt::white) << 4.48;
    QTest::newRow("#767676 on white") << QColor("#767676") << QColor(Qt::white) << 4.54;
    // 10 / 255 = 0.0392 lies just under the 0.03928 limit, so it is divided by 12.92 to 0.00304,
    // and (0.00304 + 0.05) / 0.05 = 1.06.
    QTest::newRow("dark channel on the linear part") << QColor("#0a0a0a") << QColor(Qt::black) << 1.06;
}

void ColoursTest::contrastRatioFollowsWcag() {
    QFETCH(QColor, first);
    QFETCH(QColor, second);
    QFETCH(double, ratio);
    // Half a unit of the second decimal, the precision to which the expected ratios are written.
    QVERIFY2(qAbs(colours::ContrastRatio(first, second) - ratio) < 0.005,
             qPrintable(QString::number(colours::ContrastRatio(first, second))));
}

void ColoursTest::contrastRatioIsExactForEveryGrey() {
    // Against the formula with the math library's pow, for each 8-bit grey on black and on white.
    const auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    for (int level = 0; level < 256; ++level) {
        const QColor grey(level, level, level);
        // The three channels of a grey are equal and their weights add up to 1, so the luminance
        // is simply the linear value of one channel.
        const double luminance = linear(grey.redF());
        // Black has luminance 0 and white 1, which leaves 0.05 and 1.05 as the other side of the
        // two ratios.
        const double onBlack = (luminance + 0.05) / 0.05;
        const double onWhite = 1.05 / (luminance + 0.05);
        // Dividing by the expected ratio makes the tolerance relative, equally strict near 1 and
        // near 21.
        QVERIFY2(qAbs(colours::ContrastRatio(grey, Qt::black) / onBlack - 1) < 1e-13, qPrintable(grey.name()));
        QVERIFY2(qAbs(colours::ContrastRatio(grey, Qt::white) / onWhite - 1) < 1e-13, qPrintable(grey.name()));
    }
}

void ColoursTest::readableTextColourKeepsAReadablePair_data() {
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<QColor>("paired");
    QTest::addColumn<QColor>("drawn");
    QTest::newRow("readable pair kept") << QColor("#6f6f6f") << QColor(Qt::white) << QColor(Qt::white);
    // Black would contrast more strongly here, but a pair that already reads must not be replaced.
    QTest::newRow("coloured pair kept") << QColor("#ffffdc") << QColor("#00008b") << QColor("#00008b");
    QTest::newRow("dark on dark: white") << QColor("#3f3f36") << QColor(Qt::black) << QColor(Qt::white);
    QTest::newRow("light on pale: black") << QColor("#ffffdc") << QColor("#f0f0f0") << QColor(Qt::black);
    // On #777777 white reaches 4.48:1 and black 4.69:1, so black wins narrowly.
    QTest::newRow("mid grey: the better of the two") << QColor("#777777") << QColor("#888888") << QColor(Qt::black);
}

void ColoursTest::readableTextColourKeepsAReadablePair() {
    QFETCH(QColor, fill);
    QFETCH(QColor, paired);
    QFETCH(QColor, drawn);
    QCOMPARE(colours::ReadableTextColour(fill, paired), drawn);
}

QTEST_APPLESS_MAIN(ColoursTest)
#include "colours_test.moc"
