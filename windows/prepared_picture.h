// Pictures prepared at build time in the form the windows draw them, so that
// the program never decodes a PNG: three 32-bit numbers (width, height,
// pieces), then each piece as four (left, top, width, height) and its rows,
// premultiplied. NAME.argb32 holds a picture at one device pixel a pixel,
// NAME@2x.argb32 its copy at twice the density.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QSize>
#include <QString>

#include <cstddef>
#include <vector>

class QImage;
class QIODevice;

namespace prepared_picture {

// How a picture is stored: whole, or in bands of rows, each cut to the parts
// that are not fully transparent. A window's picture is mostly transparent
// background: in bands it takes about two fifths of the memory.
enum class Cut { Whole, Bands };

// Writes picture prepared; false if it could not be written. For the build.
bool Write(const QImage& picture, Cut cut, QIODevice& into);

// A piece of a picture: where it is drawn, and its pixels at the picture's density.
struct Piece {
    QRectF place;  // logical pixels
    QPixmap pixels;
};

// A picture as read: its logical size, its density and its pieces. Empty
// when the data was not a whole prepared picture.
struct Picture {
    QSize size;
    qreal ratio = 1;
    std::vector<Piece> pieces;

    bool isEmpty() const { return size.isEmpty(); }
};

// The picture held by data, drawn from where it lies: not a pixel is
// copied, so the data must outlive every pixmap made of it.
Picture Read(const uchar* data, std::size_t size, int ratio);

// The prepared picture NAME of the resources, at ratio 1 or 2.
Picture FromResources(const QString& name, int ratio);

// The picture as dense as ratio, or denser: the copy at twice the density on
// a screen scaled above 1.
Picture AtDensity(const QString& name, qreal ratio);

// The picture's device pixels in one pixmap. Its device pixel ratio is left
// at 1, as setting it would copy the pixels.
QPixmap WholePixmap(const Picture& picture);

// The window icon in both densities, 48 and 96 device pixels.
QIcon WindowIcon();

}  // namespace prepared_picture
