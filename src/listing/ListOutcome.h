#pragma once

namespace dw {

// How a walk that the user may stop, or that memory may cut short, ended: the
// scan's walk of a tree, the re-sort's walk of the catalogue. Whatever the
// outcome, everything the walk took in stays in the catalogue.
enum class WalkOutcome {
    Complete,
    Cancelled,    // the user pressed Cancel in the progress box
    OutOfMemory,  // an entry or the walk's own bookkeeping could not be allocated
};

// How a list build or a whole list command ended.
//
// A list command can meet several of these in one run; it reports the first
// that stands in its way, in this order:
//   Refused      nothing was done: the program was busy, a dialog of the list
//                window was open, or the user answered Cancel to the question
//                whether to include hidden lines.
//   Cancelled,   the scan or the re-sort stopped early. After a scan the list
//   OutOfMemory  shows what was found; after a re-sort the catalogue and the
//                list stay as they were.
//   ListFull     the displayed list refused a line (its capacity, or memory):
//                the list shows the first lines only, the catalogue keeps
//                every entry.
//   Incomplete   some directories of the scanned tree could not be read: the
//                list shows what the others hold, lines or none.
//   Listed       none of the above, and the list has lines.
//   Empty        none of the above, and nothing qualified for the list.
enum class ListOutcome { Listed, Empty, Refused, Cancelled, OutOfMemory, ListFull, Incomplete };

// The outcome of a list command whose walk ended with walk and whose list
// build ended with built, allRead telling whether the walk read every
// directory it met: a walk that stopped early outweighs the build, and a
// build of a tree read in part is Incomplete.
constexpr ListOutcome listOutcomeOf(WalkOutcome walk, ListOutcome built, bool allRead = true) {
    switch (walk) {
        case WalkOutcome::Cancelled: return ListOutcome::Cancelled;
        case WalkOutcome::OutOfMemory: return ListOutcome::OutOfMemory;
        case WalkOutcome::Complete: break;
    }
    if (!allRead && (built == ListOutcome::Listed || built == ListOutcome::Empty)) {
        return ListOutcome::Incomplete;
    }
    return built;
}

}  // namespace dw
