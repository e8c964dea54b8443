#pragma once
#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>

#include "ports/DeletionDialogView.h"

class QLabel;
class QPushButton;

namespace dw {

class FileListWindow;
class QtFeedback;

// The modeless "Deleting files..." dialog: the question about the current
// candidate in a black frame, and Delete (the default), Delete All, Skip and
// Cancel. It has no logic of its own: each button, Esc and the close box are
// posted to the list window as commands 201, 203, 202 and 206, so the engine
// sees them between its own steps. The list stays usable behind it.
class DeletionDialog : public QDialog, public DeletionDialogView {
    Q_OBJECT

public:
    // Called with true when the dialog opens and false when it closes, so that
    // the window counts as busy meanwhile.
    using OpenHook = std::function<void(bool open)>;

    DeletionDialog(FileListWindow& window, OpenHook openHook, QWidget* parent = nullptr);
    // The desktop program's form: the dialog takes QtFeedback's deletion slot.
    DeletionDialog(FileListWindow& window, QtFeedback& feedback, QWidget* parent = nullptr);

    bool openDialog() override;
    void closeDialog() override;
    void setCaption(const std::string& text) override;
    void setQuestion(const std::string& text) override;

    QString question() const;
    QPushButton* deleteButton() const { return delete_; }
    QPushButton* deleteAllButton() const { return deleteAll_; }
    QPushButton* skipButton() const { return skip_; }
    QPushButton* cancelButton() const { return cancel_; }

public slots:
    // Esc and the close box: Cancel.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void post(std::uint16_t command);
    void centre();

    FileListWindow& window_;
    OpenHook openHook_;
    QLabel* question_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* deleteAll_ = nullptr;
    QPushButton* skip_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool open_ = false;
};

}  // namespace dw
