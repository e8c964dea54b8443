#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "ports/DialogHost.h"

namespace dw::test {

// Answers the list, Find and Select and Logging dialogs as a user would and
// keeps what each dialog was given when it opened. An answer queued with
// script() answers one dialog of its kind, in order; with none queued the
// standing answer (list, find, logging) is given, which a test may change
// between commands.
class ScriptedDialogs : public DialogHost {
public:
    // OK with a directory and the file-name field, or Cancel.
    struct ListAnswer {
        bool ok = true;
        std::string directory;
        std::string patterns = "*.*";
    };
    // OK with a pattern and the attribute boxes, or Cancel. Clear existing
    // selections is left as offered unless keepClear is off.
    struct FindAnswer {
        bool ok = true;
        std::string pattern;
        std::uint16_t attributes = 0x8000;
        bool keepClear = true;
    };
    // Start with the typed name and the Overwrite box, or Cancel. inside runs
    // while the dialog is open: the user typing names or pressing View...
    struct LoggingAnswer {
        bool start = true;
        std::string name;
        bool overwrite = false;
        std::function<void(LoggingDialogData&)> inside;
    };

    bool runListDialog(ListDialogData& data) override;
    bool runFindSelectDialog(FindSelectData& data) override;
    bool runLoggingDialog(LoggingDialogData& data) override;

    void script(ListAnswer answer) { listScript_.push_back(std::move(answer)); }
    void script(FindAnswer answer) { findScript_.push_back(std::move(answer)); }
    void script(LoggingAnswer answer) { loggingScript_.push_back(std::move(answer)); }

    ListAnswer list;
    FindAnswer find;
    LoggingAnswer logging;

    std::vector<ListDialogData> listShown;
    std::vector<FindSelectData> findShown;
    std::vector<LoggingDialogData> loggingShown;

private:
    std::deque<ListAnswer> listScript_;
    std::deque<FindAnswer> findScript_;
    std::deque<LoggingAnswer> loggingScript_;
};

}  // namespace dw::test
