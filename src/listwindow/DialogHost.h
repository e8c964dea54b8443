#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace dw {

// What the list commands show in their directory-and-patterns dialog, and what
// the user answered.
struct ListDialogData {
    std::string title;
    std::string directory;  // in: where the dialog opens; out: the chosen directory
    std::string patterns;   // the file-name field: ';'-separated patterns
    std::string filter;     // "description|patterns|..." pairs
};

// Find and Select: what the dialog shows and what the user chose. Kept for the
// whole run of the program.
struct FindSelectData {
    std::string patternText;                  // the last pattern list
    std::uint16_t searchAttributes = 0x8037;  // 0x8000 All, else attribute bits
    std::vector<std::string> patternHistory;  // the combo box's list
    bool clearExisting = false;               // in: offered (and enabled) when true
};

// The modal dialogs that commands run. Each call passes the dialog's data in
// and gets the user's answer back; the desktop program shows real dialogs,
// tests answer with fakes.
class DialogHost {
public:
    virtual ~DialogHost() = default;
    // true when the user pressed OK.
    virtual bool runListDialog(ListDialogData& data) = 0;
    // Find and Select; true on OK. A host without it answers Cancel.
    virtual bool runFindSelectDialog(FindSelectData& /*data*/) { return false; }
};

}  // namespace dw
