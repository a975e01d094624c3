/*
 * Turns the bytes of a prepared picture into pixmaps that use those bytes in place. Read walks the
 * data once, front to back, through a bounded cursor, and gives an empty Picture as soon as
 * anything does not fit. FromResources finds the data by name and density, and AtDensity chooses
 * the density. WholePixmap joins the pieces again where a single pixmap is needed, as for the
 * window icon.
 */
#include "prepared_picture.h"

#include <QImage>
#include <QPainter>
#include <QResource>

#include <array>
#include <cstring>
#include <span>

namespace prepared_picture {
namespace {

// The 32-bit numbers and rows of a prepared picture, read in turn, never past its end.
class PreparedData {
public:
    PreparedData(const uchar* data, std::size_t size) : data_(data), size_(size) {}

    bool Read(std::span<quint32> numbers) {
        const uchar* at = Take(numbers.size_bytes());
        if (at) std::memcpy(numbers.data(), at, numbers.size_bytes());
        return at != nullptr;
    }
    // Compares with what is left rather than adding to offset_, so a huge request cannot wrap
    // round; a refused one leaves the position as it was.
    const uchar* Take(std::size_t bytes) {
        if (size_ - offset_ < bytes) return nullptr;
        const uchar* at = data_ + offset_;
        offset_ += bytes;
        return at;
    }
    bool AtEnd() const { return offset_ == size_; }

private:
    const uchar* data_;
    std::size_t size_;
    std::size_t offset_ = 0;
};

// With both sides at most 16384, a piece takes at most 2^30 bytes, so the size computed in Read
// cannot overflow, nor can the conversions to int.
constexpr quint32 kLargestSide = 1 << 14;

}  // namespace

Picture Read(const uchar* data, std::size_t size, int ratio) {
    PreparedData prepared(data, size);
    std::array<quint32, 3> header{};  // width, height, pieces
    if (!prepared.Read(header)) return {};
    const auto [width, height, pieceCount] = header;
    if (width > kLargestSide || height > kLargestSide) return {};
    const QRect whole(0, 0, int(width), int(height));
    if (whole.width() % ratio != 0 || whole.height() % ratio != 0) return {};
    Picture picture{whole.size() / ratio, qreal(ratio), {}};
    for (quint32 piece = 0; piece < pieceCount; ++piece) {
        std::array<quint32, 4> box{};  // left, top, width, height
        // Each number is bounded before it becomes an int; whole.contains below catches the sums.
        // In a picture 100 wide, left 90 with width 20 passes here but is refused there.
        if (!prepared.Read(box) || box[0] > width || box[1] > height || box[2] > width || box[3] > height) return {};
        const QRect place{int(box[0]), int(box[1]), int(box[2]), int(box[3])};
        const uchar* pixels = prepared.Take(std::size_t{box[2]} * box[3] * 4);
        if (!pixels || !whole.contains(place) || place.left() % ratio != 0 || place.top() % ratio != 0 ||
            reinterpret_cast<quintptr>(pixels) % 4 != 0) {
            return {};
        }
        // Its device pixel ratio is left at 1: setting it would copy the pixels.
        const QPixmap drawn = QPixmap::fromImage(QImage(
            pixels, place.width(), place.height(), qsizetype(place.width()) * 4, QImage::Format_ARGB32_Premultiplied));
        // Only left and top must divide by ratio: at ratio 2, left 32 and width 101 become 16 and
        // 50.5, hence the QRectF.
        picture.pieces.push_back({QRectF(QPointF(place.topLeft()) / ratio, QSizeF(place.size()) / ratio), drawn});
    }
    if (!prepared.AtEnd()) return {};
    return picture;
}

Picture FromResources(const QString& name, int ratio) {
    // Uncompressed in the resources, drawn from there.
    const QResource prepared(name + (ratio == 2 ? QStringLiteral("@2x.argb32") : QStringLiteral(".argb32")));
    // Compressed data would reach Read still compressed, so it counts as no picture.
    if (!prepared.isValid() || prepared.compressionAlgorithm() != QResource::NoCompression) return {};
    return Read(prepared.data(), static_cast<std::size_t>(prepared.size()), ratio);
}

Picture AtDensity(const QString& name, qreal ratio) {
    // A ratio of 1.25 already takes the denser copy; if that one is missing or malformed, the
    // plain one serves.
    if (ratio > 1) {
        Picture picture = FromResources(name, 2);
        if (!picture.isEmpty()) return picture;
    }
    return FromResources(name, 1);
}

QPixmap WholePixmap(const Picture& picture) {
    // A single piece covering everything is returned as it is, still using the prepared data;
    // otherwise the pieces are painted into a new pixmap.
    if (picture.pieces.size() == 1 && picture.pieces.front().place == QRectF(QPointF(0, 0), QSizeF(picture.size))) {
        return picture.pieces.front().pixels;
    }
    QPixmap whole((QSizeF(picture.size) * picture.ratio).toSize());
    whole.fill(Qt::transparent);
    QPainter painter(&whole);
    for (const Piece& piece : picture.pieces) {
        painter.drawPixmap(QRectF(piece.place.topLeft() * picture.ratio, piece.place.size() * picture.ratio),
                           piece.pixels, QRectF(piece.pixels.rect()));
    }
    return whole;
}

QIcon WindowIcon() {
    // QIcon gives each screen the one it needs; loading files, it would ask
    // every image plugin about each of them.
    QIcon icon;
    for (const int ratio : {1, 2})
        icon.addPixmap(WholePixmap(FromResources(QStringLiteral(":/assets/icon-48"), ratio)));
    return icon;
}

}  // namespace prepared_picture
