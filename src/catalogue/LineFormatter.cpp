/*
 * Turns an entry into display text, either for one cell or for a whole line of the shown columns.
 * Both go through appendRawText for the plain column texts. The line also pads the name and
 * version on the right and the size on the left to fixed widths, and switches to a per-cell
 * escaped form when a name, path or version needs escaping. Case follows the lowercase option and
 * is applied to the finished cell or line.
 */
#include "catalogue/LineFormatter.h"

#include "platform/DosAttributes.h"
#include "ports/Options.h"
#include "text/LineEscape.h"
#include "text/TextFormat.h"

namespace dw {

namespace {

constexpr std::size_t NameWidth = 12;
constexpr std::size_t VersionWidth = 10;
constexpr std::size_t SizeWidth = 11;

}  // namespace

LineFormatter::LineFormatter(const NationalSettings& settings, std::uint16_t options)
    : settings_(settings) {
    setOptions(options);
}

void LineFormatter::setOptions(std::uint16_t options) {
    // Only these two bits are read; the national settings stay as they were set.
    twentyFourHour_ = (options & option::Hour24) != 0;
    lowercase_ = (options & option::Lowercase) != 0;
}

void LineFormatter::appendAttributeText(std::string& out, std::uint8_t attributes) {
    const auto mark = [&](std::uint8_t bit, char letter) {
        return (attributes & bit) != 0 ? letter : ' ';
    };
    // Always five characters in this fixed order, so the column keeps its width.
    const char letters[] = {mark(attr::Hidden, 'H'), mark(attr::System, 'S'),
                            mark(attr::ReadOnly, 'R'), mark(attr::Archive, 'A'),
                            mark(attr::Directory, 'D')};
    out.append(letters, sizeof letters);
}

void LineFormatter::appendRawText(const FileEntry& entry, ColumnId column, std::string& out) const {
    switch (column) {
        case ColumnId::Filename:
            out += entry.name();
            break;
        case ColumnId::Version:
            out += entry.versionText();
            break;
        case ColumnId::Size:
            appendNumber(out, "%lu", entry.size(), settings_);
            break;
        case ColumnId::Date:
            appendDate(out, entry.date(), settings_);
            break;
        case ColumnId::Time:
            // The flag passed is the inverse of twentyFourHour_.
            appendTime(out, entry.time(), !twentyFourHour_, settings_);
            break;
        case ColumnId::Attr:
            appendAttributeText(out, entry.attributes());
            break;
        case ColumnId::Path:
            out += entry.path();
            break;
    }
}

void LineFormatter::columnText(const FileEntry& entry, ColumnId column, std::string& out) const {
    out.clear();
    appendRawText(entry, column, out);
    convertCase(out, lowercase_ ? LetterCase::Lower : LetterCase::Upper);
}

std::string LineFormatter::columnText(const FileEntry& entry, ColumnId column) const {
    std::string out;
    columnText(entry, column, out);
    return out;
}

void LineFormatter::lineText(const FileEntry& entry, std::uint16_t columnMask,
                             std::string& out) const {
    out.clear();
    appendLineText(entry, columnMask, out);
}

void LineFormatter::appendLineText(const FileEntry& entry, std::uint16_t columnMask,
                                   std::string& out) const {
    // One field that needs escaping sends the whole line through the escaped form, so a line is
    // never partly escaped.
    if (LineEscape::needed(entry.name()) || LineEscape::needed(entry.path()) ||
        LineEscape::needed(entry.versionText())) {
        appendEscapedLineText(entry, columnMask, out);
        return;
    }
    // Remembered so that the case conversion at the end touches only what this call appended, not
    // the earlier content of out.
    const std::size_t lineStart = out.size();
    for (const ColumnTable::Column& column : ColumnTable::columns) {
        if (!ColumnTable::isShown(column.id, columnMask)) continue;
        // Every shown column, the first one included, starts with one space.
        out += ' ';
        switch (column.id) {
            case ColumnId::Filename:
                // Padded to 12 characters but never cut, so a longer name pushes the later columns
                // to the right.
                appendPaddedRight(out, entry.name(), NameWidth);
                break;
            case ColumnId::Version:
                appendPaddedRight(out, entry.versionText(), VersionWidth);
                break;
            case ColumnId::Size: {
                // The number is written in place and the padding slipped in
                // before it, so the line needs no second buffer.
                const std::size_t start = out.size();
                appendNumber(out, "%lu", entry.size(), settings_);
                // The length is counted in characters by characterCount, not in bytes. "1,234"
                // counts 5, so 6 spaces go in front to right-align it in 11; a number of 11 or
                // more characters gets none.
                const std::size_t length = characterCount(std::string_view(out).substr(start));
                if (length < SizeWidth) out.insert(start, SizeWidth - length, ' ');
                break;
            }
            default:
                // Date, time, attributes and path are written as they are, with no padding.
                appendRawText(entry, column.id, out);
                break;
        }
    }
    convertCase(out, lineStart, lowercase_ ? LetterCase::Lower : LetterCase::Upper);
}

void LineFormatter::appendEscapedLineText(const FileEntry& entry, std::uint16_t columnMask,
                                          std::string& out) const {
    // Each cell is case-converted before it is escaped, so that the escapes
    // themselves ("\n", "\x1b") keep their case whatever the display case.
    std::string cell;
    for (const ColumnTable::Column& column : ColumnTable::columns) {
        if (!ColumnTable::isShown(column.id, columnMask)) continue;
        out += ' ';
        // columnText clears cell and fills it already case-converted, so this form needs no
        // conversion of the whole line afterwards.
        columnText(entry, column.id, cell);
        switch (column.id) {
            case ColumnId::Filename:
                appendPaddedRight(out, LineEscape::escaped(cell), NameWidth);
                break;
            case ColumnId::Version:
                appendPaddedRight(out, LineEscape::escaped(cell), VersionWidth);
                break;
            case ColumnId::Size: {
                const std::size_t length = characterCount(cell);
                // The same right-alignment as in the plain line, but here the padding is appended
                // before the cell, since the number is already in its own buffer.
                if (length < SizeWidth) out.append(SizeWidth - length, ' ');
                out += cell;
                break;
            }
            case ColumnId::Path:
                // The path is escaped but not padded.
                LineEscape::appendEscaped(out, cell);
                break;
            default:
                out += cell;
                break;
        }
    }
}

std::string LineFormatter::lineText(const FileEntry& entry, std::uint16_t columnMask) const {
    std::string out;
    lineText(entry, columnMask, out);
    return out;
}

}  // namespace dw
