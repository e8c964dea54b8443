#pragma once
#include <string>

namespace dw {

// The desktop's clipboard as the core sees it: plain text only.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    // Replaces the clipboard's contents with UTF-8 text; false when the
    // clipboard could not take it (it then keeps what it had).
    virtual bool setText(std::string text) = 0;
};

}  // namespace dw
