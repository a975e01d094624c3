// The prepared pictures: what is written is read back pixel for pixel, cut
// at wide transparent gaps, and data that is not a whole picture is refused.
#include "prepared_picture.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <cstring>

namespace {

// Two opaque blocks on one band with a transparent gap between them, wider
// than the gap that splits a band, and a fully transparent band under them.
QImage TwoBlocksWithAGap() {
    QImage image(96, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(QRect(2, 2, 20, 10), QColor(200, 30, 30));
    painter.fillRect(QRect(60, 4, 30, 8), QColor(30, 30, 200, 128));
    return image;
}

QByteArray Prepared(const QImage& image, prepared_picture::Cut cut) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!prepared_picture::Write(image, cut, buffer)) qFatal("the picture could not be written");
    return bytes;
}

// 32-bit aligned, as the resources are: the pieces are drawn from where they lie.
struct AlignedCopy {
    explicit AlignedCopy(const QByteArray& bytes) : words((bytes.size() + 3) / 4) {
        // An empty array may have no storage at all, and memcpy takes no null pointer.
        if (!bytes.isEmpty()) std::memcpy(words.data(), bytes.constData(), std::size_t(bytes.size()));
        size = std::size_t(bytes.size());
    }
    const uchar* data() const { return reinterpret_cast<const uchar*>(words.data()); }
    std::vector<quint32> words;
    std::size_t size = 0;
};

}  // namespace

class PreparedPictureTest : public QObject {
    Q_OBJECT

private slots:
    void readsBackWhatWasWritten_data();
    void readsBackWhatWasWritten();
    void refusesWhatIsNotAWholePicture_data();
    void refusesWhatIsNotAWholePicture();
};

void PreparedPictureTest::readsBackWhatWasWritten_data() {
    QTest::addColumn<int>("cut");
    QTest::addColumn<int>("pieces");
    QTest::newRow("whole") << int(prepared_picture::Cut::Whole) << 1;
    // The gap splits the top band in two; the empty band has none.
    QTest::newRow("bands") << int(prepared_picture::Cut::Bands) << 2;
}

void PreparedPictureTest::readsBackWhatWasWritten() {
    QFETCH(int, cut);
    QFETCH(int, pieces);
    const QImage image = TwoBlocksWithAGap();
    const AlignedCopy data(Prepared(image, prepared_picture::Cut(cut)));
    const prepared_picture::Picture picture = prepared_picture::Read(data.data(), data.size, 1);
    QCOMPARE(picture.size, image.size());
    QCOMPARE(int(picture.pieces.size()), pieces);
    QCOMPARE(prepared_picture::WholePixmap(picture).toImage().convertToFormat(image.format()), image);

    // Read as the copy at twice the density, the same pixels make half the logical size.
    const prepared_picture::Picture dense = prepared_picture::Read(data.data(), data.size, 2);
    QCOMPARE(dense.size, image.size() / 2);
    QCOMPARE(dense.ratio, 2.0);
}

void PreparedPictureTest::refusesWhatIsNotAWholePicture_data() {
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray good = Prepared(TwoBlocksWithAGap(), prepared_picture::Cut::Bands);
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("header cut short") << good.left(8);
    QTest::newRow("last row cut short") << good.chopped(4);
    QTest::newRow("bytes after the end") << good + QByteArray(4, '\0');
    QByteArray wide = good;
    const quint32 huge = 1u << 20;
    std::memcpy(wide.data(), &huge, sizeof huge);
    QTest::newRow("wider than any picture") << wide;
    QByteArray outside = good;
    const quint32 left = 90;  // the first piece's left edge, past the picture's right edge with its width
    std::memcpy(outside.data() + 12, &left, sizeof left);
    QTest::newRow("a piece outside the picture") << outside;
    QByteArray tooMany = good;
    const quint32 pieces = 3;
    std::memcpy(tooMany.data() + 8, &pieces, sizeof pieces);
    QTest::newRow("more pieces than written") << tooMany;
}

void PreparedPictureTest::refusesWhatIsNotAWholePicture() {
    QFETCH(QByteArray, bytes);
    const AlignedCopy data(bytes);
    const prepared_picture::Picture picture = prepared_picture::Read(data.data(), data.size, 1);
    QVERIFY(picture.isEmpty());
    QVERIFY(picture.pieces.empty());
}

QTEST_MAIN(PreparedPictureTest)
#include "prepared_picture_test.moc"
