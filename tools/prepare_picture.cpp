// Writes a window's PNG picture in the form the window draws it at one
// device pixel a pixel (see prepared_picture::Write), so that the
// program can paint its windows without decoding their pictures. Run by the
// build:
//   prepare_picture IN.png OUT.argb32 whole|bands
#include "prepared_picture.h"

#include <QFile>
#include <QImage>

#include <cstdio>
#include <string_view>

int main(int argc, char* argv[]) {
    if (argc != 4 || (std::string_view(argv[3]) != "whole" && std::string_view(argv[3]) != "bands")) {
        std::fprintf(stderr, "usage: %s IN.png OUT.argb32 whole|bands\n", argv[0]);
        return 2;
    }
    const auto cut = std::string_view(argv[3]) == "bands" ? prepared_picture::Cut::Bands : prepared_picture::Cut::Whole;
    const QImage image(QString::fromLocal8Bit(argv[1]), "png");
    QFile out(QString::fromLocal8Bit(argv[2]));
    if (image.isNull() || !out.open(QIODevice::WriteOnly) || !prepared_picture::Write(image, cut, out)) {
        std::fprintf(stderr, "%s: could not prepare %s as %s\n", argv[0], argv[1], argv[2]);
        return 1;
    }
    return 0;
}
