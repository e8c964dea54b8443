#pragma once
#include "ports/Clipboard.h"
#include "ports/MenuItem.h"

namespace dw {

class FileListWindow;

// Copy to Clipboard (Ctrl+C): the selected lines, or all lines without a
// selection, as the list shows them, onto the clipboard as plain text.
namespace clipboardcommand {

// Registers the command; window and clipboard must outlive it.
void install(FileListWindow& window, Clipboard& clipboard);
// Enabled when the list holds a line and the window is not busy.
CommandState enabler(FileListWindow& window);
// false when there was nothing to copy or the clipboard refused the text.
bool copyListToClipboard(FileListWindow& window, Clipboard& clipboard);

}  // namespace clipboardcommand

}  // namespace dw
