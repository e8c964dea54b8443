/*
 * Registers Copy to Clipboard on the window. The handler formats the list with a LineFormatter
 * built from the window's national settings and options, then hands the text from clipboardText to
 * the clipboard, showing the wait cursor meanwhile.
 */
#include "listwindow/ClipboardCommand.h"

#include "fileops/ClipboardText.h"
#include "listwindow/FileListWindow.h"
#include "ports/CommandIds.h"
#include "ports/Options.h"

namespace dw::clipboardcommand {

void install(FileListWindow& window, Clipboard& clipboard) {
    window.registerCommand(
        cmd::CopyToClipboard, [&window, &clipboard] { copyListToClipboard(window, clipboard); },
        [&window] { return enabler(window); });
}

CommandState enabler(FileListWindow& window) {
    return CommandState{!window.feedback().isBusy() && window.state().list.count() > 0, false, {}};
}

bool copyListToClipboard(FileListWindow& window, Clipboard& clipboard) {
    const ListState& state = window.state();
    if (state.list.count() == 0) return false;
    OperationFeedback& feedback = window.feedback();
    if (feedback.isBusy()) return false;
    feedback.setCursor(OperationFeedback::Cursor::Wait);
    // The options are narrowed to 16 bits, and only their AllColumns bits are passed on to choose
    // the columns.
    const auto options = static_cast<std::uint16_t>(state.options);
    const LineFormatter formatter(state.national, options);
    // Without a message either way: a clipboard that refuses keeps what it had.
    const bool copied = clipboard.setText(clipboardText(
        state.list, formatter, static_cast<std::uint16_t>(options & option::AllColumns)));
    // The arrow comes back whether or not the clipboard took the text.
    feedback.setCursor(OperationFeedback::Cursor::Arrow);
    return copied;
}

}  // namespace dw::clipboardcommand
