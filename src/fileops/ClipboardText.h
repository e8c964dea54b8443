#pragma once
#include <cstdint>
#include <string>

#include "catalogue/LineFormatter.h"
#include "listing/ListBox.h"

namespace dw {

// The list as text for the clipboard: the selected lines, or every line when
// none is selected, in list order, each as the formatter's line of the given
// columns (escaped, so one line is one file) followed by a line feed. Nothing
// is cut, however long the list.
std::string clipboardText(const ListBox& list, const LineFormatter& formatter,
                          std::uint16_t columnMask);

}  // namespace dw
