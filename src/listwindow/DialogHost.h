#pragma once
#include <string>

namespace dw {

// What the list commands show in their directory-and-patterns dialog, and what
// the user answered.
struct ListDialogData {
    std::string title;
    std::string directory;  // in: where the dialog opens; out: the chosen directory
    std::string patterns;   // the file-name field: ';'-separated patterns
    std::string filter;     // "description|patterns|..." pairs
};

// The modal dialogs that commands run. Each call passes the dialog's data in
// and gets the user's answer back; the desktop program shows real dialogs,
// tests answer with fakes.
class DialogHost {
public:
    virtual ~DialogHost() = default;
    // true when the user pressed OK.
    virtual bool runListDialog(ListDialogData& data) = 0;
};

}  // namespace dw
