#pragma once
#include <cstdint>
#include <string_view>

#include "platform/DirectorySearch.h"

namespace dw {

// What a scan tells about its work while it runs, and all it tells: the scan
// adds entries to the catalogue and reports here; the owner of the scan turns
// the reports into totals and progress texts.
//
// entryAdded and entryAlreadyPresent are called once per matching entry, a
// million times in a large scan; implementations keep them to a few additions.
class ScanObserver {
public:
    virtual ~ScanObserver() = default;

    // A new entry went into the catalogue.
    virtual void entryAdded(std::uint64_t size, std::uint64_t allocatedSize) = 0;
    // The catalogue already held this file; the new entry was dropped.
    virtual void entryAlreadyPresent() = 0;
    // The scan is about to read one more subdirectory.
    virtual void directoryRead() = 0;
    // Part of the tree could not be read: count directories whose entries are
    // missing from the catalogue. path is where it went wrong: a directory that
    // could not be opened or not read whole (count 1), or one that could not be
    // reached again to walk the rest of what lies below it (count: the
    // subdirectories left unwalked there). problem says why; error is the errno
    // when problem is SearchProblem::Error.
    virtual void directoriesNotRead(std::string_view path, SearchProblem problem, int error,
                                    std::uint64_t count) = 0;
    // The scan gave the rest of the program a turn (a few times a second): the
    // moment to show how far it got.
    virtual void progressTurn() = 0;
};

}  // namespace dw
