/*
 * Paints toolbar icons for a fixed set of command ids, plus a scalable application image, with
 * QPainter rather than from image files. image accepts only the listed commands and creates a
 * transparent, antialiased Size-by-Size image. It then hands the painter to draw, whose case for
 * each command combines the sheet, rows and strike helpers with the shared colours. icon wraps
 * that image in a QIcon; any other command gives a null image and an empty icon. draw uses fixed
 * coordinates that are not scaled by Size.
 */
#include "qt/ToolBarIcons.h"

#include <QPainter>
#include <QPainterPath>

#include "ports/CommandIds.h"

namespace dw {

namespace {

// Colours shared by the drawings.
const QColor kInk(40, 40, 48);
const QColor kPaper(255, 255, 255);
const QColor kBlue(30, 100, 200);
const QColor kRed(200, 40, 40);
const QColor kGreen(40, 150, 60);
const QColor kAmber(230, 160, 30);

// A sheet of paper with a folded corner and a few text lines.
void sheet(QPainter& p, QRectF r, const QColor& fill = kPaper, int lines = 3) {
    // The corner is cut 4 units along each side, and two extra lines draw the crease of the fold.
    const qreal fold = 4;
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(QPen(kInk, 1));
    p.setBrush(fill);
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
    p.setPen(QPen(QColor(120, 120, 130), 1));
    // Text lines every 2.5 units from 5.5 below the top, stopping before one would come within 1.5
    // of the bottom. e.g. QRectF(2.5, 1.5, 10, 13) has bottom 14.5, so lines at 7, 9.5 and 12 are
    // all drawn.
    for (int i = 0; i < lines; ++i) {
        const qreal y = r.top() + 5.5 + i * 2.5;
        if (y > r.bottom() - 1.5) break;
        p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
    }
}

// Rows of a list; marked rows are drawn highlighted.
void rows(QPainter& p, QRectF r, const bool* marked, int count) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawRect(r);
    const qreal h = (r.height() - 2) / count;
    for (int i = 0; i < count; ++i) {
        const QRectF row(r.left() + 1.5, r.top() + 1.5 + i * h, r.width() - 3, h - 1);
        if (marked[i]) p.fillRect(row, kBlue);
        p.setPen(QPen(marked[i] ? kPaper : QColor(120, 120, 130), 1));
        const qreal y = row.center().y();
        p.drawLine(QPointF(row.left() + 1.5, y), QPointF(row.right() - 1.5, y));
    }
}

// A thick stroke with round ends, used for crosses, handles and the pencil.
void strike(QPainter& p, QPointF a, QPointF b, const QColor& c, qreal width) {
    p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(a, b);
}

// Commands without a case draw nothing, leaving the image transparent.
void draw(QPainter& p, std::uint16_t command) {
    switch (command) {
        case cmd::ListDuplicates: {  // two equal sheets, one behind the other
            sheet(p, QRectF(2.5, 1.5, 10, 13));
            sheet(p, QRectF(7.5, 5.5, 10, 13));
            break;
        }
        case cmd::ListIdentical: {  // two equal sheets joined by an equals sign
            sheet(p, QRectF(0.5, 3.5, 8, 12), kPaper, 2);
            sheet(p, QRectF(11.5, 3.5, 8, 12), kPaper, 2);
            // Two bars under the gap between the sheets form the equals sign.
            p.fillRect(QRectF(7, 16.5, 6, 1.5), kBlue);
            p.fillRect(QRectF(7, 19, 6, 1), kBlue);
            break;
        }
        case cmd::ListByName: {  // a list with an A over a Z
            const bool none[5] = {};
            rows(p, QRectF(7.5, 1.5, 11, 17), none, 5);
            // The family is only requested; Qt falls back to another font when it is missing.
            QFont f("DejaVu Sans");
            f.setPixelSize(8);
            f.setBold(true);
            p.setFont(f);
            p.setPen(kBlue);
            p.drawText(QRectF(0, 0, 8, 10), Qt::AlignCenter, "A");
            p.drawText(QRectF(0, 10, 8, 10), Qt::AlignCenter, "Z");
            break;
        }
        case cmd::VersionInfo: {  // an "i" in a blue disc
            p.setPen(QPen(kInk, 1));
            p.setBrush(kBlue);
            p.drawEllipse(QRectF(1.5, 1.5, 17, 17));
            // Stem and dot of the i.
            p.fillRect(QRectF(9, 8, 2.5, 7), kPaper);
            p.fillRect(QRectF(9, 4.5, 2.5, 2.2), kPaper);
            break;
        }
        case cmd::DeleteFile: {  // a sheet crossed out in red
            sheet(p, QRectF(3.5, 1.5, 12, 16));
            strike(p, QPointF(4, 7), QPointF(17, 19), kRed, 2.6);
            strike(p, QPointF(17, 7), QPointF(4, 19), kRed, 2.6);
            break;
        }
        case cmd::Logging: {  // a log book with a pencil
            p.setPen(QPen(kInk, 1));
            p.setBrush(QColor(210, 190, 140));
            p.drawRect(QRectF(2.5, 2.5, 12, 15));
            p.setBrush(kPaper);
            p.drawRect(QRectF(4.5, 4.5, 8, 11));
            p.setPen(QPen(QColor(120, 120, 130), 1));
            for (qreal y = 7; y < 15; y += 2.5) p.drawLine(QPointF(5.5, y), QPointF(11.5, y));
            // Amber pencil body, then a short ink stroke for its tip.
            strike(p, QPointF(10, 17), QPointF(18, 6), kAmber, 3);
            strike(p, QPointF(10, 17), QPointF(11, 15.6), kInk, 1.5);
            break;
        }
        case cmd::SelectAll: {  // every row highlighted
            const bool all[5] = {true, true, true, true, true};
            rows(p, QRectF(1.5, 1.5, 17, 17), all, 5);
            break;
        }
        case cmd::HideUnselected: {  // unselected rows crossed out
            const bool some[4] = {true, false, true, false};
            rows(p, QRectF(1.5, 1.5, 13, 17), some, 4);
            strike(p, QPointF(12, 9), QPointF(19, 16), kRed, 2);
            strike(p, QPointF(19, 9), QPointF(12, 16), kRed, 2);
            break;
        }
        case cmd::HideSelected: {  // selected rows crossed out
            const bool some[4] = {true, false, true, false};
            rows(p, QRectF(1.5, 1.5, 13, 17), some, 4);
            p.setPen(QPen(kInk, 1));
            p.setBrush(kBlue);
            p.drawRect(QRectF(11.5, 8.5, 8, 8));
            strike(p, QPointF(13, 10), QPointF(18, 15), kPaper, 1.6);
            strike(p, QPointF(18, 10), QPointF(13, 15), kPaper, 1.6);
            break;
        }
        case cmd::FindAndSelect: {  // a magnifying glass over a row
            const bool one[3] = {false, true, false};
            rows(p, QRectF(1.5, 1.5, 13, 12), one, 3);
            p.setPen(QPen(kInk, 2));
            p.setBrush(QColor(200, 225, 255, 200));
            p.drawEllipse(QRectF(7, 7, 8, 8));
            strike(p, QPointF(14, 14), QPointF(18.5, 18.5), kInk, 2.6);
            break;
        }
        default: break;
    }
}

}  // namespace

// Lists the same commands as draw; a command added to draw only gets a null image here, and one
// added here only gets a blank transparent image.
QImage ToolBarIcons::image(std::uint16_t command) {
    switch (command) {
        case cmd::ListDuplicates:
        case cmd::ListIdentical:
        case cmd::ListByName:
        case cmd::VersionInfo:
        case cmd::DeleteFile:
        case cmd::Logging:
        case cmd::SelectAll:
        case cmd::HideUnselected:
        case cmd::HideSelected:
        case cmd::FindAndSelect: break;
        default: return {};
    }
    QImage img(Size, Size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    draw(p, command);
    return img;
}

QIcon ToolBarIcons::icon(std::uint16_t command) {
    const QImage img = image(command);
    if (img.isNull()) return {};
    QIcon icon(QPixmap::fromImage(img));
    return icon;
}

// Drawn in a 64-unit space scaled to size, so every size shows the same picture; e.g. size 32
// halves every coordinate. The gradient centre at (26, 26) makes the platter lighter toward the
// upper left.
QImage ToolBarIcons::appImage(int size) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(size / 64.0, size / 64.0);
    // A disk platter with two equal sheets on it: clean-up of duplicates.
    QRadialGradient g(QPointF(26, 26), 36);
    g.setColorAt(0, QColor(120, 170, 235));
    g.setColorAt(1, QColor(30, 80, 170));
    p.setPen(QPen(QColor(20, 40, 90), 2));
    p.setBrush(g);
    p.drawEllipse(QRectF(3, 3, 58, 58));
    p.setBrush(QColor(230, 235, 245));
    // The hub of the platter, drawn before the sheets so they lie over it.
    p.drawEllipse(QRectF(27, 27, 10, 10));
    sheet(p, QRectF(14, 12, 20, 26));
    sheet(p, QRectF(30, 24, 20, 26));
    return img;
}

}  // namespace dw
