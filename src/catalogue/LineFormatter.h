#pragma once
#include <cstdint>
#include <string>

#include "catalogue/ColumnTable.h"
#include "catalogue/FileEntry.h"
#include "text/NationalSettings.h"

namespace dw {

// Makes the texts of the file list: one cell for the painter, a whole line for
// the clipboard. Both are converted wholly to lower or upper case for display;
// the entry's own name and path stay as they are.
class LineFormatter {
  public:
    LineFormatter() = default;
    LineFormatter(const NationalSettings& settings, std::uint16_t options);

    const NationalSettings& nationalSettings() const { return settings_; }
    void setNationalSettings(const NationalSettings& settings) { settings_ = settings; }

    // Takes the two bits that concern the texts from the whole option word.
    void setOptions(std::uint16_t options);
    bool twentyFourHour() const { return twentyFourHour_; }
    void setTwentyFourHour(bool on) { twentyFourHour_ = on; }
    bool lowercase() const { return lowercase_; }
    void setLowercase(bool on) { lowercase_ = on; }

    // Replaces out with the text of one cell. It is called for every painted
    // cell, so it allocates nothing once out has grown to the longest text.
    void columnText(const FileEntry& entry, ColumnId column, std::string& out) const;
    std::string columnText(const FileEntry& entry, ColumnId column) const;

    // Replaces out with the texts of the columns whose bits are in columnMask, in
    // the table's order, each laid out to its fixed width (never cut). No line end.
    void lineText(const FileEntry& entry, std::uint16_t columnMask, std::string& out) const;
    std::string lineText(const FileEntry& entry, std::uint16_t columnMask) const;
    // The same line added to the end of out, which keeps what it held. A name,
    // version or path holding a control character or a backslash is written
    // escaped (see LineEscape), so that one line always stands for one file.
    void appendLineText(const FileEntry& entry, std::uint16_t columnMask, std::string& out) const;

    // H, S, R, A and D for hidden, system, read-only, archive and directory, a
    // space for each one that is not set.
    static void appendAttributeText(std::string& out, std::uint8_t attributes);

  private:
    void appendRawText(const FileEntry& entry, ColumnId column, std::string& out) const;
    void appendEscapedLineText(const FileEntry& entry, std::uint16_t columnMask,
                               std::string& out) const;

    NationalSettings settings_;
    bool twentyFourHour_ = true;
    bool lowercase_ = true;
};

}  // namespace dw
