/*
 * Paints the four small kind pictures with rectangle fills and lines, then turns their pure blue
 * background transparent. The constructor paints each kind once through paint, keys it out through
 * keyOut and keeps the result, so drawing a line only reads a prepared image. paint draws on a 16
 * by 15 RGB32 image filled with TransparencyKey. keyOut then maps exactly that colour to
 * transparent.
 */
#include "qt/KindIcons.h"

#include <QPainter>

namespace dw {

namespace {

// None of these may be pure blue: that is the transparency key.
const QColor kOutline(0, 0, 0);
const QColor kPaper(255, 255, 255);
const QColor kFold(192, 192, 192);
const QColor kInk(0, 0, 128);
const QColor kFolderEdge(128, 96, 0);
const QColor kFolderBody(255, 208, 64);
const QColor kFolderTab(232, 176, 32);
const QColor kFolderLight(255, 240, 168);
const QColor kTitleBar(0, 0, 128);
const QColor kGrey(128, 128, 128);

void line(QPainter& p, int x1, int y1, int x2, int y2, const QColor& colour) {
    p.setPen(colour);
    p.drawLine(x1, y1, x2, y2);
}

void paintFolder(QPainter& p) {
    p.fillRect(QRect(1, 2, 6, 2), kFolderEdge);
    p.fillRect(QRect(2, 3, 4, 1), kFolderTab);
    p.fillRect(QRect(1, 4, 14, 10), kFolderEdge);
    p.fillRect(QRect(2, 5, 12, 8), kFolderBody);
    line(p, 2, 5, 13, 5, kFolderLight);
    line(p, 2, 5, 2, 12, kFolderLight);
}

void paintProgram(QPainter& p) {
    p.fillRect(QRect(0, 1, 16, 13), kOutline);
    p.fillRect(QRect(1, 2, 14, 3), kTitleBar);
    p.fillRect(QRect(2, 3, 2, 1), kPaper);
    p.fillRect(QRect(12, 2, 2, 2), kFold);
    p.fillRect(QRect(1, 6, 14, 7), kPaper);
    p.fillRect(QRect(3, 8, 4, 3), kFold);
    line(p, 9, 8, 12, 8, kGrey);
    line(p, 9, 10, 12, 10, kGrey);
}

// A sheet with its top right corner folded over.
void paintPage(QPainter& p) {
    p.fillRect(QRect(3, 1, 6, 13), kPaper);
    p.fillRect(QRect(9, 5, 4, 9), kPaper);
    p.fillRect(QRect(10, 2, 1, 2), kFold);
    p.fillRect(QRect(11, 3, 1, 1), kFold);
    line(p, 2, 0, 2, 14, kOutline);
    line(p, 2, 14, 13, 14, kOutline);
    line(p, 13, 4, 13, 14, kOutline);
    line(p, 2, 0, 9, 0, kOutline);
    line(p, 9, 0, 13, 4, kOutline);
    line(p, 9, 0, 9, 4, kOutline);
    line(p, 9, 4, 13, 4, kOutline);
}

void paintWriting(QPainter& p) {
    line(p, 4, 3, 7, 3, kInk);
    for (int y = 6; y <= 10; y += 2) line(p, 4, y, 11, y, kInk);
    line(p, 4, 12, 8, 12, kInk);
}

}  // namespace

KindIcons::KindIcons() {
    for (FileKind kind :
         {FileKind::Directory, FileKind::Program, FileKind::Document, FileKind::Other}) {
        // index masks the kind to two bits, so the slot always lies within the four-entry array.
        images_[index(kind)] = keyOut(paint(kind));
    }
}

QImage KindIcons::paint(FileKind kind) {
    // RGB32 has no alpha channel; transparency is added only later, by keyOut.
    QImage picture(Width, Height, QImage::Format_RGB32);
    picture.fill(QColor::fromRgb(TransparencyKey));
    QPainter p(&picture);
    // Antialiased edges would blend the colours with the blue background. keyOut removes only the
    // exact key, so blended pixels would stay behind as bluish fringes.
    p.setRenderHint(QPainter::Antialiasing, false);
    switch (kind) {
        case FileKind::Directory:
            paintFolder(p);
            break;
        case FileKind::Program:
            paintProgram(p);
            break;
        case FileKind::Document:
            paintPage(p);
            // A written page is the blank page with lines of ink drawn over it.
            paintWriting(p);
            break;
        case FileKind::Other:
            paintPage(p);
            break;
    }
    p.end();
    return picture;
}

QImage KindIcons::keyOut(const QImage& picture) {
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            // Alpha is forced to full before the test, so the match goes by colour alone. A key
            // pixel becomes 0, fully transparent, and every other pixel is made opaque.
            row[x] = (row[x] | 0xFF000000u) == TransparencyKey ? 0u : (row[x] | 0xFF000000u);
        }
    }
    return out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace dw
