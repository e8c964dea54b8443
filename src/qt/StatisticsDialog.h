#pragma once
#include <QDialog>

#include "ports/StatisticsDialogData.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace dw {

// Disk and File Statistics: the current directory, the seven drive rows in two
// display-only lists, and the file table of listed and all entries. It only
// shows what it is given.
class StatisticsDialog : public QDialog {
    Q_OBJECT

public:
    explicit StatisticsDialog(const StatisticsDialogData& data, QWidget* parent = nullptr);

    QLabel* directoryLabel() const { return directory_; }
    QListWidget* labelList() const { return labels_; }
    QListWidget* valueList() const { return values_; }
    // The file table's cells: row 0 Listed, 1 All; column 0 Count, 1 Size,
    // 2 Allocated.
    QLabel* cell(int row, int column) const { return cells_[row][column]; }
    QPushButton* okButton() const { return ok_; }

private:
    QLabel* directory_ = nullptr;
    QListWidget* labels_ = nullptr;
    QListWidget* values_ = nullptr;
    QLabel* cells_[2][3] = {};
    QPushButton* ok_ = nullptr;
};

}  // namespace dw
