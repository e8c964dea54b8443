#pragma once
#include <QDialog>

#include <cstdint>
#include <functional>

#include "ports/DialogHost.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace dw {

// Find and Select: the patterns to look for, whether to clear the selection
// first, and the attribute filter. It only shows FindSelectData and hands back
// what the user set; proposing the pattern and keeping the history are the
// list window's part.
class FindSelectDialog : public QDialog {
    Q_OBJECT

public:
    // help: opens the command's help topic; without it the Help button is
    // disabled.
    FindSelectDialog(const FindSelectData& data, QWidget* parent = nullptr,
                     std::function<void()> help = {});

    // What the user set, after OK: the pattern text as typed (cut to the
    // length the search keeps), the attribute bits, Clear existing selections
    // and the combo's list.
    void writeBack(FindSelectData& data) const;
    std::uint16_t attributes() const;

    QComboBox* patternCombo() const { return patterns_; }
    QCheckBox* clearExistingBox() const { return clearExisting_; }
    QCheckBox* allBox() const { return all_; }
    QCheckBox* archiveBox() const { return archive_; }
    QCheckBox* readOnlyBox() const { return readOnly_; }
    QCheckBox* directoryBox() const { return directory_; }
    QCheckBox* systemBox() const { return system_; }
    QCheckBox* hiddenBox() const { return hidden_; }
    QPushButton* helpButton() const { return help_; }

private:
    void allToggled();

    QComboBox* patterns_ = nullptr;
    QCheckBox* clearExisting_ = nullptr;
    QCheckBox* all_ = nullptr;
    QCheckBox* archive_ = nullptr;
    QCheckBox* readOnly_ = nullptr;
    QCheckBox* directory_ = nullptr;
    QCheckBox* system_ = nullptr;
    QCheckBox* hidden_ = nullptr;
    QPushButton* help_ = nullptr;
    std::function<void()> showHelp_;
};

}  // namespace dw
