#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/DosAttributes.h"
#include "ports/StatisticsDialogData.h"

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
    // The attribute filter: the All bit, else the attribute bits a file must show.
    static constexpr std::uint16_t AllAttributes = 0x8000;
    static constexpr std::uint16_t FilterBits = AllAttributes | attr::ReadOnly | attr::Hidden |
                                                attr::System | attr::Directory | attr::Archive;

    std::string patternText;  // the last pattern list
    std::uint16_t searchAttributes = FilterBits;
    std::vector<std::string> patternHistory;  // the combo box's list
    bool clearExisting = false;               // in: offered (and enabled) when true
};

// The Logging dialog: the log's name in, the name typed and the overwrite
// choice out. The two functions let the dialog ask about a typed name while it
// is open; an empty text stands for the log's own name.
struct LoggingDialogData {
    std::string name;        // in: the log's name; out (Start): the field's text
    bool overwrite = false;  // out: Overwrite Log File was ticked
    // Whether the log file that a typed name stands for exists: View... is
    // offered only then.
    std::function<bool(const std::string& typedName)> logExists;
    // View...: shows that log file; the dialog stays open.
    std::function<void(const std::string& typedName)> viewLog;
};

// The About box: every text it shows, and the system information program
// its button starts (none: no button).
struct AboutDialogData {
    std::string caption;  // "About Diskwarden"
    std::string product;
    std::string version;            // "Version 1.2.3 (x86_64)"
    std::string system;             // the operating system's name and release
    std::string memory;             // "12,345 KB Free"
    std::string systemInfoProgram;  // a full path, or empty
    // Starts that program; false when it could not be started.
    std::function<bool()> startSystemInfo;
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
    // Logging; true when the user pressed Start. A host without it answers Cancel.
    virtual bool runLoggingDialog(LoggingDialogData& /*data*/) { return false; }
    // Statistics: shown until the user closes it. A host without it shows nothing.
    virtual void runStatisticsDialog(const StatisticsDialogData& /*data*/) {}
    // About; a host without it shows nothing.
    virtual void runAboutDialog(AboutDialogData& /*data*/) {}
};

}  // namespace dw
