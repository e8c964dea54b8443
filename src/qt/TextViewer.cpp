/*
 * Implements a read-only viewer that indexes a file by line starts instead of loading it. openFile
 * opens and stats a regular file, and indexBytes scans a first block at once. A zero-interval
 * timer then runs indexStep, which scans later blocks with findLineEnd and records every
 * CheckpointLines-th line start, refreshing scroll ranges and title until done_. Painting asks
 * readLines for just the visible lines, re-reading them from the nearest checkpoint, and decode
 * splits each line into text runs and \xNN marker pieces. A static list of QPointers tracks the
 * windows that showFile opens, so that closeAll can close them.
 */
#include "platform/Utf8.h"
#include "qt/TextViewer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>

#include "text/StringTable.h"

namespace dw {

namespace {

// Tab stops every 8 columns; decode counts a \xNN marker as 4 columns, so tabs after markers still
// line up.
constexpr int TabWidth = 8;
constexpr int Margin = 4;
// Shown text is cut into runs of this many characters, so that painting can
// pass over the runs left of the window without drawing them.
constexpr int RunCharacters = 256;

// contentEnd excludes the line terminator; next equals contentEnd when an overlong line was broken
// without one.
struct LineEnd {
    std::size_t contentEnd;  // the line's bytes end here
    std::size_t next;        // the next line starts here
};

// True for bytes of the form 10xxxxxx, those that continue a UTF-8 sequence.
bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Where the line that starts at `from` ends in data[0, len). Nothing when the
// data ends before that is known (more must be read), unless atEof.
std::optional<LineEnd> findLineEnd(const char* data, std::size_t len, std::size_t from,
                                   bool atEof) {
    constexpr std::size_t Max = TextViewer::MaxLineBytes;
    // One byte further than the longest line, so that a line of exactly Max
    // bytes still ends at its own line end.
    const std::size_t searchEnd = std::min(len, from + Max + 1);
    const char* begin = data + from;
    const void* lf = std::memchr(begin, '\n', searchEnd - from);
    const std::size_t lfAt =
        lf != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lf) - data) : searchEnd;
    // A CR before the first LF ends the line there. When the CR is the last byte read, only the
    // next read can tell CR from CR LF.
    if (const void* cr = std::memchr(begin, '\r', lfAt - from); cr != nullptr) {
        const auto at = static_cast<std::size_t>(static_cast<const char*>(cr) - data);
        // e.g. "ab\r\ncd" scanned from 0: CR at 2 followed by LF, so contentEnd is 2 and next is
        // 4.
        if (at + 1 < len) return LineEnd{at, data[at + 1] == '\n' ? at + 2 : at + 1};
        if (atEof) return LineEnd{at, at + 1};
        return std::nullopt;  // a CR LF may be split between two reads
    }
    // A LF with no CR before it: the content runs up to the LF, and the next line starts after it.
    if (lf != nullptr) return LineEnd{lfAt, lfAt + 1};
    if (from + Max < len) {
        // Too long for one line on the screen: break it, but not inside a
        // UTF-8 sequence.
        std::size_t cut = from + Max;
        // Steps back over at most 3 continuation bytes and never below from + 1, so each piece
        // keeps at least one byte. e.g. with Max 4096 and a 3-byte character starting at from +
        // 4095, cut moves back to from + 4095 and the character begins the next piece.
        for (int back = 0;
             back < 3 && cut > from + 1 && isContinuation(static_cast<unsigned char>(data[cut]));
             ++back) {
            --cut;
        }
        return LineEnd{cut, cut};
    }
    // Only at the end of the file may an unterminated line end at len.
    if (atEof) return LineEnd{len, len};
    return std::nullopt;
}

// pread until count bytes or the end of the file; -1 on an error.
ssize_t readAt(int fd, char* into, std::size_t count, std::uint64_t offset) {
    // Loops because pread may return fewer bytes than asked. EINTR retries, and a read of 0 stops
    // early, giving a short count at the end of the file.
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd, into + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

// The length of the valid UTF-8 sequence at data[i], or 0 when it is not one.
std::size_t sequenceLength(const unsigned char* data, std::size_t size, std::size_t i) {
    return utf8SequenceLength(std::string_view(reinterpret_cast<const char*>(data), size), i);
}

// Backslash, x and two upper-case hex digits, e.g. 0x1B gives \x1B: four characters, the 4 columns
// decode counts.
QString hexMarker(unsigned char byte) {
    static const char digits[] = "0123456789ABCDEF";
    const char text[5] = {'\\', 'x', digits[byte >> 4], digits[byte & 0x0F], '\0'};
    return QString::fromLatin1(text);
}

// A function-local static, built on first use. A QPointer turns null when its viewer is deleted.
std::vector<QPointer<TextViewer>>& openViewers() {
    static std::vector<QPointer<TextViewer>> viewers;
    return viewers;
}

}  // namespace

// The fixed-pitch font makes the longest line in bytes times charWidth_ a fair width estimate. A
// zero-interval timer fires on each pass of the event loop, so indexing interleaves with user
// events.
TextViewer::TextViewer(QWidget* parent) : QAbstractScrollArea(parent) {
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    measure();
    indexTimer_.setInterval(0);
    connect(&indexTimer_, &QTimer::timeout, this, &TextViewer::indexStep);
    // Any scrolling by the user ends following the end of the file.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this] { followEnd_ = false; });
    updateTitle();
}

TextViewer::~TextViewer() {
    closeFile();
}

// Resets all indexing state and leaves done_ true, so a viewer without a file counts as fully read
// and indexBytes does nothing.
void TextViewer::closeFile() {
    indexTimer_.stop();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    path_.clear();
    size_ = scanned_ = 0;
    lines_ = 0;
    checkpoints_.clear();
    longestLine_ = 0;
    done_ = true;
    followEnd_ = false;
    widestSeen_ = 0;
    shownPercent_ = -1;
}

// Returns errno from open or fstat, EISDIR for a directory and EINVAL for any other non-regular
// file. The initial closeFile means a failure leaves the viewer empty.
int TextViewer::openFile(const std::string& path) {
    closeFile();
    // Non-blocking so that a FIFO given by mistake cannot hang the program.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return errno;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    }
    fd_ = fd;
    path_ = path;
    // The size at open time. indexBytes lowers it if the file shrinks; growth is seen only after
    // reopening, as F5 does.
    size_ = static_cast<std::uint64_t>(st.st_size);
    done_ = false;
    setAccessibleName(QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())));
    // Enough for the first screen now; the rest between events.
    indexBytes(FirstStepBytes);
    if (!done_) indexTimer_.start();
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    updateTitle();
    viewport()->update();
    // A file finished in the first step never starts the timer, so the signal is emitted here
    // rather than by indexStep.
    if (done_) emit indexingFinished();
    return 0;
}

// Sizes the window for 100 columns by 36 lines, capped to 90% of the primary screen. It registers
// the window for closeAll after dropping entries of viewers already deleted.
int TextViewer::showFile(const std::string& path) {
    auto* viewer = new TextViewer;
    const int error = viewer->openFile(path);
    if (error != 0) {
        delete viewer;
        return error;
    }
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    const QFontMetrics metrics(viewer->font());
    QSize size(metrics.horizontalAdvance(QLatin1Char('x')) * 100, metrics.lineSpacing() * 36);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        size = size.boundedTo(screen->availableGeometry().size() * 0.9);
    }
    viewer->resize(size);
    auto& viewers = openViewers();
    std::erase_if(viewers, [](const QPointer<TextViewer>& v) { return v.isNull(); });
    viewers.emplace_back(viewer);
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
    return 0;
}

void TextViewer::closeAll() {
    // Moving the list out means closing a window cannot change the list being walked; clear then
    // leaves it empty whatever the move left. Null QPointers skip viewers already gone.
    auto viewers = std::move(openViewers());
    openViewers().clear();
    for (const QPointer<TextViewer>& viewer : viewers) {
        if (!viewer.isNull()) viewer->close();
    }
}

void TextViewer::addLine(std::uint64_t start, std::size_t length) {
    if (lines_ % CheckpointLines == 0) checkpoints_.push_back(start);
    ++lines_;
    longestLine_ = std::max(longestLine_, length);
}

// Reads up to budget bytes from scanned_ and counts the complete lines in them. scanned_ advances
// only past whole lines, so a line cut off by the buffer is read again next call. Every budget
// exceeds MaxLineBytes + 1, so a call short of the end always completes at least one line.
bool TextViewer::indexBytes(std::size_t budget) {
    if (done_ || fd_ < 0) return true;
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(budget, size_ - scanned_));
    buffer_.resize(want);
    const ssize_t got = readAt(fd_, buffer_.data(), want, scanned_);
    if (got < 0) {
        // Show what was read; a file that cannot be read on has no more lines.
        done_ = true;
        return true;
    }
    const auto n = static_cast<std::size_t>(got);
    // A file that shrank since it was opened ends where reading stopped.
    if (n < want) size_ = scanned_ + n;
    // Lets findLineEnd end the last, unterminated line at the buffer end.
    const bool atEof = scanned_ + n >= size_;
    std::size_t pos = 0;
    while (pos < n) {
        const std::optional<LineEnd> end = findLineEnd(buffer_.data(), n, pos, atEof);
        if (!end) break;
        addLine(scanned_ + pos, end->contentEnd - pos);
        pos = end->next;
    }
    scanned_ += pos;
    // Done only when the end was read and every byte went into a line.
    if (atEof && pos >= n) done_ = true;
    // A buffer whose capacity exceeds twice IndexStepBytes is released rather than kept for the
    // next step.
    if (buffer_.capacity() > IndexStepBytes * 2) buffer_ = std::string();
    return done_;
}

// One timer tick scans a step, refreshes the scroll range, title and view, and keeps the bottom in
// view when goToEnd asked to follow. Finishing stops the timer, frees the buffer and ends
// following.
void TextViewer::indexStep() {
    const bool finished = indexBytes(IndexStepBytes);
    updateScrollBars();
    if (followEnd_) verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    updateTitle();
    viewport()->update();
    if (finished) {
        indexTimer_.stop();
        buffer_ = std::string();
        followEnd_ = false;
        emit indexingFinished();
    }
}

// Runs the steps at once; each one also refreshes the scroll bars and title.
void TextViewer::finishIndexing() {
    while (!done_) indexStep();
}

std::vector<std::string> TextViewer::readLines(std::size_t first, std::size_t count) const {
    std::vector<std::string> out;
    if (fd_ < 0 || first >= lines_ || count == 0) return out;
    count = std::min(count, lines_ - first);
    const std::size_t checkpoint = first / CheckpointLines;
    std::uint64_t offset = checkpoints_[checkpoint];
    std::size_t line = checkpoint * CheckpointLines;
    const std::size_t end = first + count;
    // Larger than the longest line, so every read finishes at least one.
    std::string block(std::size_t{64} << 10, '\0');
    while (line < end && offset < scanned_) {
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), scanned_ - offset));
        const ssize_t got = readAt(fd_, block.data(), want, offset);
        if (got <= 0) break;  // changed under us since it was read: show what there is
        const auto n = static_cast<std::size_t>(got);
        // Reaching scanned_ counts as the end because indexing ended a line there; a short read
        // means the file now ends sooner.
        const bool atEof = offset + n >= scanned_ || n < want;
        std::size_t pos = 0;
        while (pos < n && line < end) {
            const std::optional<LineEnd> lineEnd = findLineEnd(block.data(), n, pos, atEof);
            if (!lineEnd) break;
            if (line >= first) out.emplace_back(block.data() + pos, lineEnd->contentEnd - pos);
            ++line;
            pos = lineEnd->next;
        }
        // No complete line in the block: stop rather than read the same offset forever.
        if (pos == 0) break;
        offset += pos;
    }
    return out;
}

// Walks the bytes while keeping a display column for tab stops. Printable text collects into runs
// flushed at RunCharacters. Each byte that cannot be shown becomes a 4-column \xNN, appended to
// the previous marker piece while that is shorter than RunCharacters.
std::vector<TextViewer::Piece> TextViewer::decode(const std::string& bytes) {
    std::vector<Piece> pieces;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    QString run;
    int column = 0;
    auto flushRun = [&] {
        if (!run.isEmpty()) pieces.push_back(Piece{run, false});
        run.clear();
    };
    auto addMarker = [&](unsigned char byte) {
        flushRun();
        // Adjacent markers share one piece, e.g. three bad bytes in a row give the 12-character
        // piece of three \xNN.
        if (!pieces.empty() && pieces.back().marker && pieces.back().text.size() < RunCharacters) {
            pieces.back().text += hexMarker(byte);
        } else {
            pieces.push_back(Piece{hexMarker(byte), true});
        }
        column += 4;
    };
    for (std::size_t i = 0; i < size;) {
        const unsigned char byte = data[i];
        if (byte == '\t') {
            // e.g. at column 5 a tab adds 3 spaces to reach 8; at column 8 it adds a full 8.
            const int spaces = TabWidth - column % TabWidth;
            run += QString(spaces, QLatin1Char(' '));
            column += spaces;
            ++i;
        } else if (byte < 0x20 || byte == 0x7F) {
            addMarker(byte);
            ++i;
        } else {
            const std::size_t length = sequenceLength(data, size, i);
            if (length == 0) {
                addMarker(byte);
                ++i;
                continue;
            }
            // U+0080 to U+009F, the C1 controls: valid but invisible.
            if (length == 2 && byte == 0xC2 && data[i + 1] < 0xA0) {
                // Both bytes of a C1 control become markers.
                for (std::size_t k = 0; k < length; ++k) addMarker(data[i + k]);
            } else if (length == 1) {
                // ASCII: one byte, one column.
                run += QLatin1Char(static_cast<char>(byte));
                ++column;
            } else {
                // A multi-byte character counts as one column for tab stops, whatever its drawn
                // width.
                run += QString::fromUtf8(bytes.data() + i, static_cast<qsizetype>(length));
                ++column;
            }
            i += length;
        }
        // Cutting runs at RunCharacters lets paintEvent skip runs left of the window.
        if (run.size() >= RunCharacters) flushRun();
    }
    flushRun();
    return pieces;
}

QString TextViewer::lineText(std::size_t line) const {
    const std::vector<std::string> lines = readLines(line, 1);
    QString text;
    if (lines.empty()) return text;
    for (const Piece& piece : decode(lines.front())) text += piece.text;
    return text;
}

// The vertical scroll bar's value is the index of the top line.
std::size_t TextViewer::firstVisibleLine() const {
    return static_cast<std::size_t>(std::max(0, verticalScrollBar()->value()));
}

// Rounds up so a partly visible last line is also read and painted; e.g. 100 px at 16 px per line
// gives 7.
std::size_t TextViewer::visibleLineCount() const {
    return static_cast<std::size_t>(
        std::max(1, (viewport()->height() + lineHeight_ - 1) / lineHeight_));
}

void TextViewer::scrollToLine(std::size_t line) {
    followEnd_ = false;
    // Clamped to int, the scroll bar's value type; setValue then clamps to the bar's maximum.
    verticalScrollBar()->setValue(static_cast<int>(std::min<std::size_t>(line, INT_MAX)));
}

void TextViewer::goToStart() {
    scrollToLine(0);
    horizontalScrollBar()->setValue(0);
}

void TextViewer::goToEnd() {
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    horizontalScrollBar()->setValue(0);
    // Following only applies while lines are still being found; indexStep then keeps moving to the
    // growing maximum.
    followEnd_ = !done_;
}

// Widths measured under an earlier font no longer hold, so widestSeen_ starts over.
void TextViewer::measure() {
    const QFontMetrics metrics(font());
    lineHeight_ = std::max(1, metrics.lineSpacing());
    ascent_ = metrics.ascent();
    charWidth_ = std::max(1, metrics.horizontalAdvance(QLatin1Char('x')));
    widestSeen_ = 0;
}

void TextViewer::updateScrollBars() {
    // The range ends where the last line sits at the bottom; e.g. 100 lines with 30 fitting give 0
    // to 70 and a page step of 30. Line counts above INT_MAX are clamped.
    const int fullLines = std::max(1, viewport()->height() / lineHeight_);
    const std::size_t lines = std::min<std::size_t>(lines_, INT_MAX);
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(0, static_cast<int>(lines > static_cast<std::size_t>(fullLines)
                                               ? lines - static_cast<std::size_t>(fullLines)
                                               : 0));
    vertical->setPageStep(fullLines);
    vertical->setSingleStep(1);

    // The longest line in bytes is a fair guess at its width before it has
    // been drawn; what painting measured wins when it is wider.
    const qint64 guess = static_cast<qint64>(longestLine_) * charWidth_ + 2 * Margin;
    // Capped at INT_MAX / 2 so the int conversion below stays in range.
    const qint64 width = std::min<qint64>(std::max<qint64>(guess, widestSeen_), INT_MAX / 2);
    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setRange(0, static_cast<int>(std::max<qint64>(0, width - viewport()->width())));
    horizontal->setPageStep(viewport()->width());
    horizontal->setSingleStep(charWidth_ * 4);
}

// Uses the base name after the last slash. While reading, it shows the percentage scanned, e.g. 3
// MB of 12 MB gives 25, and does not set the title again until that number changes.
void TextViewer::updateTitle() {
    QString name;
    if (!path_.empty()) {
        const std::size_t slash = path_.rfind('/');
        const std::string base = slash == std::string::npos ? path_ : path_.substr(slash + 1);
        name = QString::fromUtf8(base.data(), static_cast<qsizetype>(base.size()));
    }
    if (done_) {
        shownPercent_ = -1;
        setWindowTitle(
            QString::fromStdString(strings::format(strings::ViewerTitle, {name.toStdString()})));
        return;
    }
    const int percent = size_ == 0 ? 100 : static_cast<int>(scanned_ * 100 / size_);
    if (percent == shownPercent_) return;
    shownPercent_ = percent;
    const std::string title =
        strings::format(strings::ViewerReading, {name.toStdString(), std::to_string(percent)});
    setWindowTitle(QString::fromStdString(title));
}

void TextViewer::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(viewport());
    painter.setFont(font());
    const QPalette pal = palette();
    const QFontMetrics metrics(font());
    // Lines are drawn from Margin, shifted left by the horizontal scroll.
    const int left = Margin - horizontalScrollBar()->value();
    const int right = viewport()->width();
    const std::size_t first = firstVisibleLine();
    const std::vector<std::string> lines = readLines(first, visibleLineCount());
    int widest = widestSeen_;
    int y = 0;
    for (const std::string& bytes : lines) {
        int x = left;
        for (const Piece& piece : decode(bytes)) {
            const int width = metrics.horizontalAdvance(piece.text);
            // Pieces wholly outside the viewport still advance x but are not drawn.
            if (x + width > 0 && x < right) {
                if (piece.marker) {
                    painter.fillRect(QRect(x, y, width, lineHeight_), markerBackground());
                    painter.setPen(markerColour());
                } else {
                    painter.setPen(pal.color(QPalette::Text));
                }
                painter.drawText(x, y + ascent_, piece.text);
            }
            x += width;
        }
        // The line's full width with both margins, for the horizontal range.
        widest = std::max(widest, x - left + 2 * Margin);
        y += lineHeight_;
    }
    if (widest > widestSeen_) {
        widestSeen_ = widest;
        // Not from inside the paint: the range change may repaint.
        QTimer::singleShot(0, this, [this] { updateScrollBars(); });
    }
}

void TextViewer::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // Checked before the range changes, so a view that was at the bottom stays there after a
    // resize.
    const bool atEnd = verticalScrollBar()->value() == verticalScrollBar()->maximum() &&
                       verticalScrollBar()->maximum() > 0;
    updateScrollBars();
    if (atEnd || followEnd_) verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

// Painting reads lines from the scroll values, so any scroll simply repaints the viewport.
void TextViewer::scrollContentsBy(int /*dx*/, int /*dy*/) {
    viewport()->update();
}

void TextViewer::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        measure();
        updateScrollBars();
        viewport()->update();
    }
}

void TextViewer::keyPressEvent(QKeyEvent* event) {
    const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
    QScrollBar* vertical = verticalScrollBar();
    QScrollBar* horizontal = horizontalScrollBar();
    if (event->matches(QKeySequence::Close) || event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (event->key() == Qt::Key_F5) {
        // Read the file again, for a log that has grown meanwhile.
        const std::string path = path_;
        // Keeps the top line across the reopen, which resets scrolling to the start.
        const std::size_t line = firstVisibleLine();
        if (!path.empty() && openFile(path) == 0) scrollToLine(line);
        return;
    }
    switch (event->key()) {
        case Qt::Key_Home:
            // Ctrl+Home and Ctrl+End move through the file; plain Home and End only move sideways.
            if (ctrl) {
                goToStart();
            } else {
                horizontal->setValue(0);
            }
            return;
        case Qt::Key_End:
            if (ctrl) {
                goToEnd();
            } else {
                horizontal->setValue(horizontal->maximum());
            }
            return;
        case Qt::Key_Up:
            // triggerAction emits actionTriggered, which ends following the end of the file.
            vertical->triggerAction(QAbstractSlider::SliderSingleStepSub);
            return;
        case Qt::Key_Down:
            vertical->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            return;
        case Qt::Key_PageUp:
            vertical->triggerAction(QAbstractSlider::SliderPageStepSub);
            return;
        case Qt::Key_PageDown:
            vertical->triggerAction(QAbstractSlider::SliderPageStepAdd);
            return;
        case Qt::Key_Left:
            horizontal->triggerAction(QAbstractSlider::SliderSingleStepSub);
            return;
        case Qt::Key_Right:
            horizontal->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            return;
        default:
            QAbstractScrollArea::keyPressEvent(event);
    }
}

}  // namespace dw
