#pragma once
#include <string>

#include "ports/Clipboard.h"

namespace dw {

// The application's QClipboard, plain text.
class QtClipboard : public Clipboard {
public:
    bool setText(std::string text) override;
};

}  // namespace dw
