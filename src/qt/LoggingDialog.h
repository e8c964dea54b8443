#pragma once
#include <QDialog>
#include <QString>

#include <functional>
#include <string>

#include "ports/DialogHost.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace dw {

// Logging: the log's name, Overwrite Log File, and Start, Cancel and View....
// View... is offered only while the typed name stands for a log file that
// exists, checked again at every keystroke and click. The list window decides
// what the name means; the dialog only asks through LoggingDialogData.
class LoggingDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int MaxNameCharacters = 1024;

    explicit LoggingDialog(const LoggingDialogData& data, QWidget* parent = nullptr);

    // After Start: the field's text and the overwrite choice.
    void writeBack(LoggingDialogData& data) const;
    // The field's text as bytes: the name given in, byte for byte, while the
    // user has not changed it (it may not be UTF-8), else what was typed.
    std::string typedName() const;

    QLineEdit* nameField() const { return name_; }
    QCheckBox* overwriteBox() const { return overwrite_; }
    QPushButton* startButton() const { return start_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* viewButton() const { return view_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void updateViewButton();
    void viewClicked();

    QLineEdit* name_ = nullptr;
    QCheckBox* overwrite_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* view_ = nullptr;
    std::string givenName_;
    QString givenText_;
    std::function<bool(const std::string&)> logExists_;
    std::function<void(const std::string&)> viewLog_;
};

}  // namespace dw
