#pragma once
#include <string_view>

#include "listing/ListOutcome.h"

namespace dw::exitstatus {

// The exit statuses of diskwarden-list (its --help lists them too).
inline constexpr int Listed = 0;        // the list has lines, and every file is in it
inline constexpr int NothingFound = 1;  // nothing matched, or no duplicates or identical files
inline constexpr int Trouble = 2;       // a usage error, a directory that cannot be scanned,
                                        // a list that could not be written, or a run cut short

// The exit status of a run whose list command ended with outcome.
int of(ListOutcome outcome);
// What went wrong, for the outcomes that end with Trouble; empty otherwise.
std::string_view troubleText(ListOutcome outcome);

}  // namespace dw::exitstatus
