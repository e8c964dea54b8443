/*
 * Asks for a log file name and whether to overwrite it, with a View button for the named log. View
 * is enabled only when the logExists callback reports that the currently typed name exists. That
 * check is rerun on every edit, every checkbox toggle, after viewing and when the window is
 * reactivated. While the field is untouched, the name is kept as its given bytes, so writeBack
 * hands back the original name unchanged.
 */
#include "qt/QtText.h"
#include "qt/LoggingDialog.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <string_view>

#include "text/StringTable.h"

namespace dw {

LoggingDialog::LoggingDialog(const LoggingDialogData& data, QWidget* parent)
    : QDialog(parent),
      givenName_(data.name),
      givenText_(QString::fromUtf8(data.name.data(), static_cast<qsizetype>(data.name.size()))),
      logExists_(data.logExists),
      viewLog_(data.viewLog) {
    setWindowTitle(qtext(strings::LoggingTitle));

    name_ = new QLineEdit(givenText_, this);
    name_->setMaxLength(MaxNameCharacters);
    // Wide enough for about 28 average characters.
    name_->setMinimumWidth(name_->fontMetrics().averageCharWidth() * 28);
    auto* label = new QLabel(qtext(strings::LoggingName), this);
    label->setBuddy(name_);
    overwrite_ = new QCheckBox(qtext(strings::LoggingOverwrite), this);
    overwrite_->setChecked(false);

    start_ = new QPushButton(qtext(strings::LoggingStart), this);
    cancel_ = new QPushButton(qtext(strings::LoggingCancel), this);
    view_ = new QPushButton(qtext(strings::LoggingView), this);
    // Enter starts logging; the other two buttons never become the default.
    start_->setDefault(true);
    cancel_->setAutoDefault(false);
    view_->setAutoDefault(false);

    auto* fields = new QVBoxLayout;
    fields->addWidget(label);
    fields->addWidget(name_);
    fields->addSpacing(8);
    fields->addWidget(overwrite_);
    fields->addStretch();

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(start_);
    buttons->addWidget(cancel_);
    buttons->addSpacing(8);
    buttons->addWidget(view_);
    buttons->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addLayout(buttons);

    connect(start_, &QPushButton::clicked, this, &LoggingDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &LoggingDialog::reject);
    connect(view_, &QPushButton::clicked, this, &LoggingDialog::viewClicked);
    connect(name_, &QLineEdit::textChanged, this, &LoggingDialog::updateViewButton);
    connect(overwrite_, &QCheckBox::toggled, this, &LoggingDialog::updateViewButton);

    updateViewButton();
    name_->setFocus();
    name_->selectAll();
}

std::string LoggingDialog::typedName() const {
    const QString text = name_->text();
    // An untouched field returns the original bytes, since a name that is not UTF-8 would change
    // on its way through the text field.
    if (text == givenText_) return givenName_;
    return text.toStdString();
}

void LoggingDialog::updateViewButton() {
    // With no logExists callback the button stays disabled.
    view_->setEnabled(logExists_ && logExists_(typedName()));
}

void LoggingDialog::viewClicked() {
    if (viewLog_) viewLog_(typedName());
    // Rechecked after the view callback returns, so the button follows whatever state that leaves.
    updateViewButton();
}

void LoggingDialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // The log may have been made or removed while the user was elsewhere.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) updateViewButton();
}

void LoggingDialog::writeBack(LoggingDialogData& data) const {
    data.name = typedName();
    data.overwrite = overwrite_->isChecked();
}

}  // namespace dw
