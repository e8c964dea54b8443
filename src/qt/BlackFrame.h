#pragma once
#include <QFrame>

namespace dw {

// The thin black box that the progress and deletion dialogs draw around their
// gauge and question, whatever the style's own frame colour.
inline QFrame* makeBlackFrame(QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setLineWidth(1);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    frame->setPalette(palette);
    return frame;
}

}  // namespace dw
