#pragma once
#include <QIcon>
#include <QImage>
#include <cstdint>

namespace dw {

// The tool bar's 20 by 20 pictures, drawn by the program itself so that they
// stay crisp and consistent: one outline weight, one palette.
class ToolBarIcons {
public:
    static constexpr int Size = 20;
    // The picture of a command's button; a null image for an id without one.
    static QImage image(std::uint16_t command);
    static QIcon icon(std::uint16_t command);
    // The program's own icon at any size.
    static QImage appImage(int size);
};

}  // namespace dw
