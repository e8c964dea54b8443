/*
 * Implements the reference-counted shared path. Each constructor allocates one Node holding the
 * count, the top length, a hash computed once, the text and the directory's identity. Copies share
 * that node by raising its count, and the last destructor deletes it. A default or moved-from
 * SharedPath has no node, and each accessor answers for that case with empty text, a zero top, an
 * unknown identity and the hash of an empty view.
 */
#include "catalogue/SharedPath.h"

#include <functional>
#include <utility>

namespace dw {

namespace {
const std::string& emptyText() {
    static const std::string empty;
    return empty;
}
}  // namespace

SharedPath::SharedPath(std::string text) {
    const std::size_t h = std::hash<std::string_view>{}(text);
    const auto top = static_cast<std::uint32_t>(text.size());
    // The count starts at 1 for this holder. A device and inode of zero mark "no identity", which
    // identity() reports as unknown.
    node_ = new Node{1, top, h, std::move(text), 0, 0};
}

SharedPath::SharedPath(std::string text, std::size_t topLength, const ObjectIdentity& identity) {
    const std::size_t h = std::hash<std::string_view>{}(text);
    // A top that is not a leading part of the text cannot be told apart from
    // the rest: the whole text counts as the user's path.
    const auto top = static_cast<std::uint32_t>(
        topLength > 0 && topLength <= text.size() ? topLength : text.size());
    node_ = new Node{1, top, h, std::move(text), identity.device, identity.inode};
}

SharedPath::SharedPath(const SharedPath& other) noexcept : node_(other.node_) {
    if (node_ != nullptr) ++node_->references;
}

SharedPath::SharedPath(SharedPath&& other) noexcept : node_(std::exchange(other.node_, nullptr)) {}

// Taking the argument by value means it is already a copy or a move. The swap hands us its node,
// and its destructor then releases our old one, so self-assignment needs no special case.
SharedPath& SharedPath::operator=(SharedPath other) noexcept {
    std::swap(node_, other.node_);
    return *this;
}

SharedPath::~SharedPath() {
    if (node_ != nullptr && --node_->references == 0) delete node_;
}

const std::string& SharedPath::text() const { return node_ != nullptr ? node_->text : emptyText(); }

std::size_t SharedPath::topLength() const {
    return node_ != nullptr ? node_->topLength : 0;
}

ObjectIdentity SharedPath::identity() const {
    if (node_ == nullptr || node_->inode == 0) return {};
    return {node_->device, node_->inode, ObjectIdentity::typeOf(S_IFDIR)};
}

std::size_t SharedPath::hash() const {
    return node_ != nullptr ? node_->hash : std::hash<std::string_view>{}(std::string_view{});
}

}  // namespace dw
