/*
 * Maps a list command's outcome to the program's exit status. For the outcomes that end in
 * Trouble, it also gives a line naming why the list is not complete. The two switches cover the
 * same outcomes, and each of the four outcomes that end in Trouble has a text here.
 */
#include "cli/ExitStatus.h"

#include "text/StringTable.h"

namespace dw::exitstatus {

int of(ListOutcome outcome) {
    switch (outcome) {
        case ListOutcome::Listed: return Listed;
        case ListOutcome::Empty: return NothingFound;
        case ListOutcome::Incomplete: return NotAllRead;
        // A value outside the listed outcomes also falls through to Trouble.
        case ListOutcome::Refused:
        case ListOutcome::Cancelled:
        case ListOutcome::OutOfMemory:
        case ListOutcome::ListFull: break;
    }
    return Trouble;
}

std::string_view troubleText(ListOutcome outcome) {
    switch (outcome) {
        case ListOutcome::Listed:
        case ListOutcome::Empty:
        case ListOutcome::Incomplete: break;
        case ListOutcome::Refused: return "the list command was refused";
        case ListOutcome::Cancelled: return "the scan was cancelled";
        case ListOutcome::OutOfMemory: return strings::text(strings::OutOfMemoryNotAllSearched);
        // In this program nothing but memory limits the list.
        case ListOutcome::ListFull: return "out of memory: not every file could be listed";
    }
    // Listed, Empty and Incomplete have nothing to report, so callers get an empty view.
    return {};
}

}  // namespace dw::exitstatus
