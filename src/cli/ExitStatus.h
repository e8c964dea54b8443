#pragma once
#include <string_view>

#include "listing/ListOutcome.h"

namespace dw::exitstatus {

// The exit statuses of diskwarden-list (its --help lists them too).
inline constexpr int Listed = 0;        // the list has lines, and every file is in it
inline constexpr int NothingFound = 1;  // nothing matched, or no duplicates or identical files
// Some directories of the tree could not be read: the list holds what the
// others hold, standard error names each one and the closing line counts them.
// Like find and du, the run still did what it could, so it shares its status
// with a run that found nothing rather than with the runs that failed.
inline constexpr int NotAllRead = 1;
inline constexpr int Trouble = 2;  // a usage error, a directory that cannot be scanned,
                                   // a list that could not be written, or a run cut short

// The exit status of a run whose list command ended with outcome.
int of(ListOutcome outcome);
// What went wrong, for the outcomes that end with Trouble; empty otherwise.
std::string_view troubleText(ListOutcome outcome);

}  // namespace dw::exitstatus
