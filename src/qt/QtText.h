#pragma once
#include <QKeySequence>
#include <QString>
#include <string_view>

#include "text/StringTable.h"

namespace dw {

// Texts of the core are UTF-8 byte strings; bytes that do not decode show as
// U+FFFD (the original bytes stay in the core for every file operation).
inline QString qtext(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline QString qtext(strings::Id id) { return qtext(strings::text(id)); }

// A key of the command table ("Del", "Ctrl+A"): written in Qt's portable form,
// whatever the user's language.
inline QKeySequence qkey(std::string_view key) {
    return QKeySequence(qtext(key), QKeySequence::PortableText);
}

}  // namespace dw
