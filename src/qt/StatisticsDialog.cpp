/*
 * Builds a fixed-size, read-only dialog from a StatisticsDialogData: a framed, selectable
 * directory label, two side-by-side lists pairing each drive row's label with its right-aligned
 * value, a grid with a header row and Listed and All rows of count, size and allocated texts, and
 * a centred default OK button that accepts. Every text arrives as UTF-8 and passes through qtext.
 * The constructor stores the widgets it creates in the members that the header's accessors return,
 * so those pointers stay null until construction has run.
 */
#include "qt/StatisticsDialog.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "qt/BlackFrame.h"
#include "qt/QtText.h"
#include "text/StringTable.h"

namespace dw {

namespace {

// A bordered, sunken grid cell owned by parent; the given horizontal alignment is always combined
// with vertical centring.
QLabel* makeCell(const QString& text, Qt::Alignment alignment, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setFrameStyle(QFrame::Box | QFrame::Sunken);
    label->setMargin(2);
    return label;
}

// A list that only shows its rows and cannot scroll, so the caller must fix its height to fit
// every row.
QListWidget* makeList(QWidget* parent) {
    auto* list = new QListWidget(parent);
    // Display only: no focus, no selection, but still read by screen readers.
    list->setEnabled(false);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return list;
}

}  // namespace

StatisticsDialog::StatisticsDialog(const StatisticsDialogData& data, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(qtext(data.caption));
    setObjectName("StatisticsDialog");
    auto* layout = new QVBoxLayout(this);

    QFrame* frame = makeBlackFrame(this);
    auto* frameLayout = new QHBoxLayout(frame);
    frameLayout->setContentsMargins(6, 3, 6, 3);
    directory_ = new QLabel(qtext(data.currentDirectory), frame);
    directory_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    frameLayout->addWidget(directory_);
    layout->addWidget(frame);

    auto* lists = new QHBoxLayout;
    labels_ = makeList(this);
    values_ = makeList(this);
    for (const StatisticsDialogData::Row& row : data.drive) {
        labels_->addItem(qtext(row.label));
        auto* value = new QListWidgetItem(qtext(row.value));
        value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        values_->addItem(value);
    }
    // Every row is taken to be as tall as row 0; e.g. 7 rows of 16 px with a 1 px frame give 7*16
    // + 2 + 4 = 118 px. Both lists get this height so their rows line up side by side. With no
    // drive rows the product is 0, leaving only frame and padding.
    const int rowsHeight = labels_->sizeHintForRow(0) * static_cast<int>(data.drive.size()) +
                           2 * labels_->frameWidth() + 4;
    labels_->setFixedHeight(rowsHeight);
    values_->setFixedHeight(rowsHeight);
    // The widest entry plus 12 px, since the lists have no horizontal scroll bar to reach text
    // that is cut off.
    labels_->setMinimumWidth(labels_->sizeHintForColumn(0) + 12);
    values_->setMinimumWidth(values_->sizeHintForColumn(0) + 12);
    lists->addWidget(labels_, 1);
    lists->addWidget(values_, 1);
    layout->addLayout(lists);

    auto* table = new QGridLayout;
    table->setSpacing(0);
    const Qt::Alignment left = Qt::AlignLeft;
    const Qt::Alignment right = Qt::AlignRight;
    table->addWidget(makeCell(qtext(strings::StatFiles), left, this), 0, 0);
    table->addWidget(makeCell(qtext(strings::StatCount), right, this), 0, 1);
    table->addWidget(makeCell(qtext(strings::StatSize), right, this), 0, 2);
    table->addWidget(makeCell(qtext(strings::StatAllocated), right, this), 0, 3);
    table->addWidget(makeCell(qtext(strings::StatListed), left, this), 1, 0);
    table->addWidget(makeCell(qtext(strings::StatAll), left, this), 2, 0);
    // Indexed [row][column] like cells_: row 0 Listed, row 1 All. Each text goes to grid row+1,
    // column+1, below the header and right of the row titles.
    const std::string* texts[2][3] = {{&data.listedCount, &data.listedBytes, &data.listedAllocated},
                                      {&data.allCount, &data.allBytes, &data.allAllocated}};
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column) {
            cells_[row][column] = makeCell(qtext(*texts[row][column]), right, this);
            table->addWidget(cells_[row][column], row + 1, column + 1);
        }
    }
    // Extra width goes only to the Size and Allocated columns.
    table->setColumnStretch(2, 1);
    table->setColumnStretch(3, 1);
    layout->addLayout(table);

    ok_ = new QPushButton(qtext(strings::StatOk), this);
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    // The dialog takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace dw
