#include "fileops/ClipboardText.h"

namespace dw {

std::string clipboardText(const ListBox& list, const LineFormatter& formatter,
                          std::uint16_t columnMask) {
    const std::size_t count = list.count();
    const bool withSelection = list.selectedCount() > 0;
    const std::size_t lines = withSelection ? list.selectedCount() : count;
    std::string text;
    bool reserved = false;
    for (std::size_t line = 0; line < count; ++line) {
        if (withSelection && !list.isSelected(line)) continue;
        const FileEntry* entry = list.entryAt(line);
        if (entry == nullptr) continue;
        formatter.appendLineText(*entry, columnMask, text);
        text.push_back('\n');
        if (!reserved) {
            // Lines have the same fixed widths but for long names and paths:
            // a guess from the first line spares most of the regrowing on a
            // list of a million lines.
            reserved = true;
            text.reserve(text.size() * lines + text.size() * lines / 4);
        }
    }
    return text;
}

}  // namespace dw
