#include "qt/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

namespace dw {

bool QtClipboard::setText(std::string text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) return false;
    const QString decoded = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    text.clear();
    text.shrink_to_fit();  // a million lines: do not hold the bytes twice longer than needed
    clipboard->setText(decoded, QClipboard::Clipboard);
    return true;
}

}  // namespace dw
