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
    node_ = new Node{1, h, std::move(text)};
}

SharedPath::SharedPath(const SharedPath& other) noexcept : node_(other.node_) {
    if (node_ != nullptr) ++node_->references;
}

SharedPath::SharedPath(SharedPath&& other) noexcept : node_(std::exchange(other.node_, nullptr)) {}

SharedPath& SharedPath::operator=(SharedPath other) noexcept {
    std::swap(node_, other.node_);
    return *this;
}

SharedPath::~SharedPath() {
    if (node_ != nullptr && --node_->references == 0) delete node_;
}

const std::string& SharedPath::text() const { return node_ != nullptr ? node_->text : emptyText(); }

std::size_t SharedPath::hash() const {
    return node_ != nullptr ? node_->hash : std::hash<std::string_view>{}(std::string_view{});
}

}  // namespace dw
