#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "catalogue/FileCatalogue.h"
#include "text/NationalSettings.h"
#include "listing/ListBox.h"
#include "ports/ListMode.h"
#include "ports/Options.h"

namespace dw {

// What the list window holds about the catalogue and the displayed list: the
// state every list command reads and changes.
struct ListState {
    FileCatalogue catalogue;
    ListBox list{catalogue};
    std::uint16_t currentMode = mode::ByName;
    bool ascendingOrder = true;
    std::uint32_t options = option::Default;
    bool entriesHidden = false;  // the user hid lines
    bool relistOnly = false;     // a re-list command runs through the list command
    bool addingLines = false;    // a list is being filled after a scan or drop
    bool scanRunning = false;
    bool recountPending = false;  // the selection total is being recounted
    long caretAtPress = -1;
    std::string scanPath;         // the directory of the last scan
    std::string patterns;         // the list dialog's file-name field, kept between commands
    std::size_t alreadyPresent = 0;
    NationalSettings national;
};

}  // namespace dw
