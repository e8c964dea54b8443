#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ObjectIdentity.h"

namespace dw {

// A directory path shared by every entry found in that directory, so that a
// million entries do not carry a million copies of their paths. Reference
// counted without atomics: the catalogue lives on one thread.
//
// It also remembers how the scan found the directory, so that a removal can
// find the very same directory again: where the scan's top ends in the text
// (the top was the user's own way to the tree and may pass through links;
// below it every component was a real directory), and the directory's own
// identity.
class SharedPath {
public:
    SharedPath() = default;
    // A directory known by its text alone: the whole text is the user's own
    // path, and no identity was recorded.
    explicit SharedPath(std::string text);
    SharedPath(std::string text, std::size_t topLength, const ObjectIdentity& identity);
    SharedPath(const SharedPath& other) noexcept;
    SharedPath(SharedPath&& other) noexcept;
    SharedPath& operator=(SharedPath other) noexcept;
    ~SharedPath();

    const std::string& text() const;
    // How many leading bytes of text are the scan's top.
    std::size_t topLength() const;
    // The directory as the scan opened it; unknown when not recorded.
    ObjectIdentity identity() const;
    // Hash of the exact bytes, computed once.
    std::size_t hash() const;
    bool empty() const { return node_ == nullptr || text().empty(); }

    // Loops over entries in list order meet their paths in no order at all;
    // these ask for the path's record, and once that has come for its bytes,
    // a few entries ahead.
    void prefetchRecord() const { __builtin_prefetch(node_); }
    void prefetchText() const {
        if (node_ != nullptr) __builtin_prefetch(node_->text.data());
    }

    // Exact byte equality: two paths that differ in case are two directories here.
    friend bool operator==(const SharedPath& a, const SharedPath& b) {
        return a.node_ == b.node_ || (a.hash() == b.hash() && a.text() == b.text());
    }

private:
    struct Node {
        std::uint32_t references;
        std::uint32_t topLength;
        std::size_t hash;
        std::string text;
        std::uint64_t device;
        std::uint64_t inode;
    };
    Node* node_ = nullptr;
};

}  // namespace dw
