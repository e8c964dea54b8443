#pragma once
#include <QColor>
#include <QImage>
#include <QSize>
#include <array>

#include "catalogue/FileEntry.h"

namespace dw {

// The four small pictures drawn in front of a name: a folder, a program
// window, a written page and a blank page. Each is painted on pure blue, and
// pure blue then becomes transparent, so the pictures can never use that
// colour themselves and every other pixel is drawn as painted.
class KindIcons {
public:
    static constexpr int Width = 16;
    static constexpr int Height = 15;
    static constexpr QRgb TransparencyKey = 0xFF0000FFu;  // pure blue

    KindIcons();

    // Ready to draw: transparent wherever the picture was pure blue.
    const QImage& image(FileKind kind) const { return images_[index(kind)]; }
    static QSize size() { return {Width, Height}; }

    // The picture as painted, on its pure blue background.
    static QImage paint(FileKind kind);
    // Every pure blue pixel becomes fully transparent; all others stay opaque.
    static QImage keyOut(const QImage& picture);

private:
    static std::size_t index(FileKind kind) { return static_cast<std::size_t>(kind) & 3u; }

    std::array<QImage, 4> images_;
};

}  // namespace dw
