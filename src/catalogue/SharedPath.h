#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dw {

// A directory path shared by every entry found in that directory, so that a
// million entries do not carry a million copies of their paths. Reference
// counted without atomics: the catalogue lives on one thread.
class SharedPath {
public:
    SharedPath() = default;
    explicit SharedPath(std::string text);
    SharedPath(const SharedPath& other) noexcept;
    SharedPath(SharedPath&& other) noexcept;
    SharedPath& operator=(SharedPath other) noexcept;
    ~SharedPath();

    const std::string& text() const;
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
        std::size_t hash;
        std::string text;
    };
    Node* node_ = nullptr;
};

}  // namespace dw
