/*
 * Checks that each file kind's painted icon and the icon a KindIcons object hands out agree pixel
 * for pixel. Pixels equal to the transparency key must come out fully transparent, and every other
 * pixel must keep its painted colour at full opacity. The static keyOut is also tested on its own,
 * showing that only an exact match with the key is cleared.
 */
#include "qt/KindIcons.h"

#include <gtest/gtest.h>

#include <QImage>

namespace dw {
namespace {

// Every kind the loop below checks; the two comparisons after the loop pick pairs from these.
constexpr FileKind kKinds[] = {FileKind::Directory, FileKind::Program, FileKind::Document,
                               FileKind::Other};

TEST(KindIcons, PureBlueBecomesTransparentAndEverythingElseIsDrawnAsPainted) {
    const KindIcons icons;
    for (FileKind kind : kKinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        const QImage painted = KindIcons::paint(kind);
        const QImage ready = icons.image(kind).convertToFormat(QImage::Format_ARGB32);
        // Both images must be 16 by 15, or the pixel loop would read outside one of them.
        ASSERT_EQ(painted.size(), QSize(16, 15));
        ASSERT_EQ(ready.size(), QSize(16, 15));
        int transparent = 0;
        int opaque = 0;
        for (int y = 0; y < 15; ++y) {
            for (int x = 0; x < 16; ++x) {
                const QRgb p = painted.pixel(x, y);
                const QRgb r = ready.pixel(x, y);
                if (p == KindIcons::TransparencyKey) {
                    EXPECT_EQ(qAlpha(r), 0) << x << "," << y;
                    ++transparent;
                } else {
                    // OR-ing in 0xFF000000 compares the painted colour with its alpha forced
                    // opaque, so the check holds whatever alpha the painted format stores.
                    EXPECT_EQ(r, p | 0xFF000000u) << x << "," << y;
                    ++opaque;
                }
            }
        }
        // A picture with a real shape: neither empty nor a filled block.
        EXPECT_GT(opaque, 80);
        EXPECT_GT(transparent, 10);
        // Painting twice must give equal images, so paint keeps no state between calls.
        EXPECT_EQ(KindIcons::paint(kind), painted) << "the same picture every time";
    }
    EXPECT_NE(KindIcons::paint(FileKind::Document), KindIcons::paint(FileKind::Other));
    EXPECT_NE(KindIcons::paint(FileKind::Directory), KindIcons::paint(FileKind::Program));
}

TEST(KindIcons, OnlyExactlyPureBlueIsTheKey) {
    QImage image(3, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(0, 0, 255));
    // Off by one in blue (254) or in red (1) must survive untouched, so keyOut matches the whole
    // colour rather than a near range.
    image.setPixel(1, 0, qRgb(0, 0, 254));
    image.setPixel(2, 0, qRgb(1, 0, 255));
    const QImage keyed = KindIcons::keyOut(image).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(keyed.pixel(0, 0)), 0);
    EXPECT_EQ(keyed.pixel(1, 0), qRgb(0, 0, 254));
    EXPECT_EQ(keyed.pixel(2, 0), qRgb(1, 0, 255));
}

}  // namespace
}  // namespace dw
