// The writing half of the prepared pictures, apart from the reading one, so
// that only the build's preparation links it, not the program.
#include "prepared_picture.h"

#include <QIODevice>
#include <QImage>

#include <algorithm>
#include <array>
#include <span>

namespace prepared_picture {
namespace {

// Whether each column of a band of a picture holds anything not fully transparent.
std::vector<bool> VisibleColumns(const QImage& pixels, const QRect& band) {
    std::vector<bool> visible(std::size_t(pixels.width()), false);
    for (int y = band.top(); y <= band.bottom(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            if (qAlpha(row[x]) != 0) visible[std::size_t(x)] = true;
        }
    }
    return visible;
}

constexpr int kBandRows = 16;
// A gap at least this wide splits a band in two pieces.
constexpr int kGapColumns = 16;

// The parts of a band that hold something, split at wide transparent gaps.
void AddVisibleParts(const QImage& pixels, const QRect& band, std::vector<QRect>& pieces) {
    const std::vector<bool> visible = VisibleColumns(pixels, band);
    int left = -1;
    int right = -1;
    for (int x = 0; x <= pixels.width(); ++x) {
        const bool atEnd = x == pixels.width();
        if (!atEnd && !visible[std::size_t(x)]) continue;
        if (left >= 0 && (atEnd || x - right > kGapColumns)) {
            // From an even column, so that a copy at twice the density starts on a whole logical pixel.
            const int evenLeft = left - left % 2;
            pieces.emplace_back(evenLeft, band.top(), right - evenLeft + 1, band.height());
            left = -1;
        }
        if (atEnd) break;
        if (left < 0) left = x;
        right = x;
    }
}

std::vector<QRect> Pieces(const QImage& pixels, Cut cut) {
    if (cut == Cut::Whole) return {pixels.rect()};
    std::vector<QRect> pieces;
    for (int top = 0; top < pixels.height(); top += kBandRows) {
        AddVisibleParts(pixels, QRect(0, top, pixels.width(), std::min(kBandRows, pixels.height() - top)), pieces);
    }
    return pieces;
}

bool WriteNumbers(QIODevice& into, std::span<const quint32> numbers) {
    const auto bytes = qint64(numbers.size_bytes());
    return into.write(reinterpret_cast<const char*>(numbers.data()), bytes) == bytes;
}

}  // namespace

bool Write(const QImage& picture, Cut cut, QIODevice& into) {
    const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const std::vector<QRect> pieces = Pieces(pixels, cut);
    const std::array header = {quint32(pixels.width()), quint32(pixels.height()), quint32(pieces.size())};
    bool written = WriteNumbers(into, header);
    for (const QRect& piece : pieces) {
        const std::array box = {quint32(piece.left()), quint32(piece.top()), quint32(piece.width()),
                                quint32(piece.height())};
        written = written && WriteNumbers(into, box);
        for (int y = piece.top(); written && y <= piece.bottom(); ++y) {
            const auto rowBytes = qint64(piece.width()) * 4;
            const auto* row = reinterpret_cast<const char*>(pixels.constScanLine(y)) + qint64(piece.left()) * 4;
            written = into.write(row, rowBytes) == rowBytes;
        }
    }
    return written;
}

}  // namespace prepared_picture
