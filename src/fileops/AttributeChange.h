#pragma once
#include <cstdint>
#include <string>

#include "platform/FileServices.h"

namespace dw {

// Writes a whole attribute byte to one file through the file services, and
// says in words why it could not. The entry itself is changed, never what a
// symbolic link points to.
class AttributeChange {
public:
    explicit AttributeChange(FileServices& services) : services_(services) {}

    // Sets read-only, hidden, system and archive as the byte says (the
    // directory bit is ignored). 0 on success, else the errno; reason() then
    // holds the text for the user.
    int apply(const std::string& path, std::uint8_t attributes);
    const std::string& reason() const { return reason_; }

private:
    int refuse(int error, std::string reason);

    FileServices& services_;
    std::string reason_;
};

}  // namespace dw
