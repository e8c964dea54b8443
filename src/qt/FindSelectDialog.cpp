/*
 * Builds the Find and Select dialog from FindSelectData and copies the user's choices back into
 * it. The constructor fills the pattern combo from the history, sets Clear existing and the six
 * attribute boxes from the incoming bits, and wires All so that checking it disables the single
 * attributes. After OK the caller reads the result through writeBack. writeBack cuts the pattern
 * to whole code points, gathers the bits through attributes and copies the combo's items back as
 * the history.
 */
#include "qt/QtText.h"
#include "qt/FindSelectDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <string_view>

#include "listwindow/SelectionCommands.h"
#include "text/StringTable.h"
#include "platform/DosAttributes.h"

namespace dw {

namespace {

// Cuts to whole characters (code points), the unit in which the search counts.
QString leadingCodePoints(const QString& text, std::size_t count) {
    // Walks UTF-16 units. A high surrogate followed by a low one counts as one character, and any
    // other unit, a lone surrogate included, counts as one. For "a😀b" and a count of 2, end goes 0
    // → 1 → 3, giving "a😀". A count beyond the text stops at its end.
    qsizetype end = 0;
    for (std::size_t taken = 0; end < text.size() && taken < count; ++taken) {
        const bool pair =
            text[end].isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate();
        end += pair ? 2 : 1;
    }
    return text.left(end);
}

}  // namespace

FindSelectDialog::FindSelectDialog(const FindSelectData& data, QWidget* parent,
                                   std::function<void()> help)
    : QDialog(parent), showHelp_(std::move(help)) {
    setWindowTitle(qtext(strings::FindSelectTitle));

    patterns_ = new QComboBox(this);
    patterns_->setEditable(true);
    // The list window keeps the history; the combo only shows it.
    patterns_->setInsertPolicy(QComboBox::NoInsert);
    // The pattern is exactly what was typed: a completion taken from the
    // history would select other files than the ones asked for. The history
    // stays in the drop-down list.
    patterns_->setCompleter(nullptr);
    patterns_->lineEdit()->setMaxLength(static_cast<int>(SelectionCommands::MaxPatternCharacters));
    patterns_->setMinimumContentsLength(24);
    for (const std::string& item : data.patternHistory) patterns_->addItem(qtext(item));
    // A proposed pattern wins over the history. With none, the first history item is shown; with
    // neither, the field stays empty.
    if (!data.patternText.empty()) {
        patterns_->setEditText(qtext(data.patternText));
    } else if (patterns_->count() > 0) {
        patterns_->setCurrentIndex(0);
    }
    auto* patternsLabel = new QLabel(qtext(strings::FindFilesToSearch), this);
    patternsLabel->setBuddy(patterns_);

    clearExisting_ = new QCheckBox(qtext(strings::FindClearExisting), this);
    clearExisting_->setChecked(data.clearExisting);
    // Enabled only when it comes in checked, so a selection that starts off cannot be switched on
    // here, and writeBack then hands back false.
    clearExisting_->setEnabled(data.clearExisting);

    all_ = new QCheckBox(qtext(strings::FindAll), this);
    archive_ = new QCheckBox(qtext(strings::FindArchive), this);
    readOnly_ = new QCheckBox(qtext(strings::FindReadOnly), this);
    directory_ = new QCheckBox(qtext(strings::FindDirectory), this);
    system_ = new QCheckBox(qtext(strings::FindSystem), this);
    hidden_ = new QCheckBox(qtext(strings::FindHidden), this);
    const std::uint16_t bits = data.searchAttributes;
    all_->setChecked((bits & FindSelectData::AllAttributes) != 0);
    archive_->setChecked((bits & attr::Archive) != 0);
    readOnly_->setChecked((bits & attr::ReadOnly) != 0);
    directory_->setChecked((bits & attr::Directory) != 0);
    system_->setChecked((bits & attr::System) != 0);
    hidden_->setChecked((bits & attr::Hidden) != 0);
    // The boxes were checked before this connection, so toggled has not fired yet. The call below
    // gives the single attributes their first enabled state.
    connect(all_, &QCheckBox::toggled, this, &FindSelectDialog::allToggled);
    allToggled();

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto* attributes = new QGridLayout;
    attributes->addWidget(all_, 0, 0);
    attributes->addWidget(archive_, 0, 1);
    attributes->addWidget(readOnly_, 0, 2);
    attributes->addWidget(directory_, 1, 0);
    attributes->addWidget(system_, 1, 1);
    attributes->addWidget(hidden_, 1, 2);

    auto* left = new QVBoxLayout;
    left->addWidget(patternsLabel);
    left->addWidget(patterns_);
    left->addWidget(clearExisting_);
    left->addWidget(line);
    left->addLayout(attributes);
    left->addStretch();

    auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
    QPushButton* ok = buttons->addButton(tr("&OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(tr("&Cancel"), QDialogButtonBox::RejectRole);
    help_ = buttons->addButton(tr("&Help"), QDialogButtonBox::HelpRole);
    ok->setDefault(true);
    // Enabled only with a callback; the lambda checks again, so a click never calls an empty
    // function.
    help_->setEnabled(static_cast<bool>(showHelp_));
    connect(buttons, &QDialogButtonBox::accepted, this, &FindSelectDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &FindSelectDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [this] {
        if (showHelp_) showHelp_();
    });

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addWidget(buttons, 0, Qt::AlignTop);

    // The focus takes effect when the dialog is shown. With all text selected, typing replaces the
    // proposed pattern.
    patterns_->setFocus();
    patterns_->lineEdit()->selectAll();
}

// Disabling leaves each box's check as it was, so attributes still reports those bits alongside
// AllAttributes.
void FindSelectDialog::allToggled() {
    const bool some = !all_->isChecked();
    for (QCheckBox* box : {archive_, readOnly_, directory_, system_, hidden_})
        box->setEnabled(some);
}

std::uint16_t FindSelectDialog::attributes() const {
    std::uint16_t bits = 0;
    if (archive_->isChecked()) bits |= attr::Archive;
    if (readOnly_->isChecked()) bits |= attr::ReadOnly;
    if (system_->isChecked()) bits |= attr::System;
    if (hidden_->isChecked()) bits |= attr::Hidden;
    if (directory_->isChecked()) bits |= attr::Directory;
    if (all_->isChecked()) bits |= FindSelectData::AllAttributes;
    return bits;
}

void FindSelectDialog::writeBack(FindSelectData& data) const {
    // A disabled box counts as off, whatever its check.
    data.clearExisting = clearExisting_->isEnabled() && clearExisting_->isChecked();
    data.patternText =
        leadingCodePoints(patterns_->currentText(), SelectionCommands::MaxPatternCharacters)
            .toStdString();
    data.searchAttributes = attributes();
    // The combo never inserts typed text (NoInsert), so the history handed back holds only the
    // items it was given. Adding the new pattern stays with the list window.
    data.patternHistory.clear();
    for (int i = 0; i < patterns_->count(); ++i) {
        data.patternHistory.push_back(patterns_->itemText(i).toStdString());
    }
}

}  // namespace dw
