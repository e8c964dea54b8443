#pragma once
#include <string>

namespace dw {

// The small modeless dialog that names one deletion candidate at a time. The
// deletion engine drives it; the dialog has no logic of its own and sends its
// buttons back to the list window as commands (201 Delete, 202 Skip, 203
// Delete All, 206 Cancel; Esc and the close box are 206 too).
//
// While it is open the list window counts as busy: openDialog and closeDialog
// tell the operation feedback (its deletion-dialog slot) as well as showing and
// hiding. (The names keep clear of a widget's own open and close.)
class DeletionDialogView {
public:
    virtual ~DeletionDialogView() = default;

    // Shows the dialog; false when it cannot be shown, and then the window
    // must not count as busy on its account.
    virtual bool openDialog() = 0;
    // Hides the dialog and frees the window's busy state. Harmless when it is
    // not open.
    virtual void closeDialog() = 0;
    virtual void setCaption(const std::string& text) = 0;
    virtual void setQuestion(const std::string& text) = 0;
};

}  // namespace dw
