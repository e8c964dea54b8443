/*
 * Asks for a directory and file-name patterns, starting from ListDialogData, and checks the
 * directory before closing. The filter string is split into description and pattern pairs. The
 * descriptions fill the type combo, and choosing one copies its patterns into the file-name field.
 * chosenDirectory resolves the directory field by expanding ~, anchoring relative text and
 * normalizing it. accept uses that result to refuse a missing path or a file, and writeBack stores
 * it with the patterns.
 */
#include "qt/QtText.h"
#include "qt/ListDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <filesystem>
#include <string_view>
#include <system_error>

#include "text/StringTable.h"

namespace dw {

namespace {

QStringList filterParts(const std::string& filter) {
    // Example: "Text|*.txt|All|*.*|" splits into five parts, the last one empty. That part is
    // dropped, leaving two pairs; an even count stays whole.
    QStringList parts = qtext(filter).split(QLatin1Char('|'));
    // The list ends with a separator; a description without patterns is of no use.
    if (parts.size() % 2 != 0) parts.removeLast();
    return parts;
}

}  // namespace

QStringList ListDialog::filterDescriptions(const std::string& filter) {
    const QStringList parts = filterParts(filter);
    QStringList descriptions;
    // Descriptions sit at even places, and each pattern sits at the odd place after its
    // description. The i + 1 bound keeps both lists the same length.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) descriptions << parts[i];
    return descriptions;
}

QStringList ListDialog::filterPatterns(const std::string& filter) {
    const QStringList parts = filterParts(filter);
    QStringList patterns;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) patterns << parts[i + 1];
    return patterns;
}

// startDirectory_ keeps the incoming string exactly, and startText_ is how it was first shown, so
// chosenDirectory can tell an untouched field.
ListDialog::ListDialog(const ListDialogData& data, QWidget* parent)
    : QDialog(parent), startDirectory_(data.directory), startText_(qtext(data.directory)) {
    setWindowTitle(qtext(data.title));

    directory_ = new QLineEdit(startText_, this);
    directory_->setAccessibleName(tr("Directory"));
    auto* directoryLabel = new QLabel(tr("&Directory:"), this);
    directoryLabel->setBuddy(directory_);
    browse_ = new QPushButton(tr("&Browse..."), this);
    browse_->setAutoDefault(false);
    connect(browse_, &QPushButton::clicked, this, &ListDialog::browse);

    patterns_ = new QLineEdit(this);
    patterns_->setAccessibleName(tr("File name"));
    auto* patternsLabel = new QLabel(tr("File &name:"), this);
    patternsLabel->setBuddy(patterns_);

    types_ = new QComboBox(this);
    types_->setAccessibleName(tr("List files of type"));
    auto* typesLabel = new QLabel(tr("List files of &type:"), this);
    typesLabel->setBuddy(types_);
    types_->addItems(filterDescriptions(data.filter));
    typePatterns_ = filterPatterns(data.filter);

    // An empty field starts with the first filter's patterns; a kept one stays
    // as typed, and the filter that spells it is shown.
    QString patterns = qtext(data.patterns);
    if (patterns.isEmpty() && !typePatterns_.isEmpty()) patterns = typePatterns_.front();
    patterns_->setText(patterns);
    // When no filter spells the field's text, the first entry is shown and the field keeps what
    // was typed.
    int shown = 0;
    for (qsizetype i = 0; i < typePatterns_.size(); ++i) {
        if (typePatterns_[i].compare(patterns, Qt::CaseInsensitive) == 0) {
            shown = static_cast<int>(i);
            break;
        }
    }
    types_->setCurrentIndex(shown);
    // Connected only after the index is set, so the initial choice never overwrites kept patterns.
    // A real change fires both signals and sets the same text twice.
    connect(types_, &QComboBox::currentIndexChanged, this, &ListDialog::typeChosen);
    // Choosing the entry that is already shown fills the field again.
    connect(types_, &QComboBox::activated, this, &ListDialog::typeChosen);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &ListDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ListDialog::reject);

    auto* grid = new QGridLayout(this);
    grid->addWidget(directoryLabel, 0, 0);
    grid->addWidget(directory_, 0, 1);
    grid->addWidget(browse_, 0, 2);
    grid->addWidget(patternsLabel, 1, 0);
    grid->addWidget(patterns_, 1, 1, 1, 2);
    grid->addWidget(typesLabel, 2, 0);
    grid->addWidget(types_, 2, 1, 1, 2);
    grid->addWidget(buttons, 3, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    setMinimumWidth(420);

    patterns_->setFocus();
    patterns_->selectAll();
}

void ListDialog::typeChosen(int index) {
    // Guards against -1, which arrives when the combo is emptied, and against any index past the
    // pattern list.
    if (index < 0 || index >= typePatterns_.size()) return;
    patterns_->setText(typePatterns_[index]);
}

void ListDialog::browse() {
    QString start = directory_->text();
    // An empty field, or one naming no existing directory, opens the browser at the starting
    // directory. A cancelled browse returns empty and leaves the field alone.
    if (start.isEmpty() || !QFileInfo(start).isDir()) start = startText_;
    const QString chosen = QFileDialog::getExistingDirectory(this, windowTitle(), start);
    if (!chosen.isEmpty()) directory_->setText(chosen);
}

std::string ListDialog::chosenDirectory() const {
    namespace fs = std::filesystem;
    const QString text = directory_->text();
    // An unedited field returns the starting string untouched, with no round trip through QString
    // and no normalization.
    if (text == startText_) return startDirectory_;

    std::string typed = QFile::encodeName(text).toStdString();
    // A leading ~ is the home directory, as in a shell.
    if (typed == "~" || typed.starts_with("~/")) {
        typed = QFile::encodeName(QDir::homePath()).toStdString() + typed.substr(1);
    }
    fs::path path(typed);
    if (path.is_relative()) {
        // Relative text is anchored at the starting directory, or at the process's current
        // directory when that is empty.
        const std::string base = startDirectory_.empty()
                                     ? QFile::encodeName(QDir::currentPath()).toStdString()
                                     : startDirectory_;
        path = fs::path(base) / path;
    }
    // Example: ~/a/../b/ becomes HOME/a/../b/, normalizes to HOME/b/ and then loses its trailing
    // slash. The size check keeps a lone / as the root.
    std::string result = path.lexically_normal().string();
    while (result.size() > 1 && result.back() == '/') result.pop_back();
    return result;
}

void ListDialog::accept() {
    // An empty field beeps and takes the focus, and the dialog stays open.
    if (directory_->text().isEmpty()) {
        QApplication::beep();
        directory_->setFocus();
        return;
    }
    if (patterns_->text().isEmpty()) {
        QApplication::beep();
        patterns_->setFocus();
        return;
    }
    const std::string directory = chosenDirectory();
    std::error_code error;
    // This overload reports failure through error instead of throwing. A failed lookup yields a
    // status that is neither a directory nor existing, so it is reported as missing.
    const auto status = std::filesystem::status(directory, error);
    if (!std::filesystem::is_directory(status)) {
        const QString shown = qtext(directory);
        const QString message = std::filesystem::exists(status)
                                    ? tr("%1\nThis is not a directory.").arg(shown)
                                    : tr("%1\nThis directory does not exist.\nPlease check the "
                                         "path and try again.")
                                          .arg(shown);
        QMessageBox::warning(this, qtext(strings::text(strings::Caption)), message);
        directory_->setFocus();
        directory_->selectAll();
        return;
    }
    // Only a path that is a directory at this moment closes the dialog.
    QDialog::accept();
}

void ListDialog::writeBack(ListDialogData& data) const {
    // Recomputed from the field, so it gives the same path that accept checked.
    data.directory = chosenDirectory();
    // The patterns are stored as typed, without resolving them against the filter list.
    data.patterns = patterns_->text().toStdString();
}

}  // namespace dw
