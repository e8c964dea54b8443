#pragma once
#include <QDialog>
#include <QString>
#include <QStringList>

#include <string>

#include "ports/DialogHost.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace dw {

// The dialog of the three list commands: the directory to scan (typed or
// browsed) and the file patterns, with a filter list whose choice fills the
// patterns. OK is taken only for a directory that exists.
class ListDialog : public QDialog {
    Q_OBJECT

public:
    ListDialog(const ListDialogData& data, QWidget* parent = nullptr);

    // The chosen directory and the typed patterns, after OK.
    void writeBack(ListDialogData& data) const;
    // The directory as the core takes it: absolute, and the original bytes
    // when the user left the field as it was (a name that is not UTF-8 would
    // not survive the trip through the text field).
    std::string chosenDirectory() const;

    QLineEdit* directoryEdit() const { return directory_; }
    QLineEdit* patternsEdit() const { return patterns_; }
    QComboBox* typeCombo() const { return types_; }
    QPushButton* browseButton() const { return browse_; }

    // The filter text's description and pattern pairs, in order.
    static QStringList filterDescriptions(const std::string& filter);
    static QStringList filterPatterns(const std::string& filter);

public slots:
    void accept() override;

private slots:
    void browse();
    void typeChosen(int index);

private:
    std::string startDirectory_;
    QString startText_;
    QStringList typePatterns_;
    QLineEdit* directory_ = nullptr;
    QLineEdit* patterns_ = nullptr;
    QComboBox* types_ = nullptr;
    QPushButton* browse_ = nullptr;
};

}  // namespace dw
