#pragma once
#include <QAbstractScrollArea>
#include <QColor>
#include <QString>
#include <QTimer>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dw {

// The program's own read-only text viewer, the one the program means by
// "NOTEPAD.EXE".
//
// It never holds the whole file: it keeps the open file, the start of every
// 32nd line and reads what the window shows when it paints. The line starts
// are found a few megabytes at a time between events, so the first screen of
// a file of any size shows at once and the program stays responsive while the
// rest is read (the title shows how far). Lines end in CR LF, LF or CR; a line
// longer than MaxLineBytes is shown on several. Bytes that are not UTF-8, and
// control characters, are shown as \xNN in their own colour.
class TextViewer : public QAbstractScrollArea {
    Q_OBJECT

public:
    static constexpr std::size_t MaxLineBytes = 4096;
    static constexpr std::size_t CheckpointLines = 32;
    // Bytes looked through in one turn of the event loop.
    static constexpr std::size_t IndexStepBytes = std::size_t{4} << 20;
    static constexpr std::size_t FirstStepBytes = std::size_t{256} << 10;

    explicit TextViewer(QWidget* parent = nullptr);
    ~TextViewer() override;
    TextViewer(const TextViewer&) = delete;
    TextViewer& operator=(const TextViewer&) = delete;

    // Shows the file at path (the exact bytes of its name). 0, or the error
    // number when it cannot be opened (the viewer then shows nothing).
    int openFile(const std::string& path);
    // A new viewer window for path, shown, and deleted when closed; its own
    // top-level window, so that it stays usable while a modal dialog of the
    // main window is open. 0, or the error number (no window then).
    static int showFile(const std::string& path);
    // Closes every window that showFile opened.
    static void closeAll();

    const std::string& path() const { return path_; }
    // The whole file has been looked through.
    bool indexingDone() const { return done_; }
    // Lines found so far (all of them once indexingDone()).
    std::size_t lineCount() const { return lines_; }
    std::size_t firstVisibleLine() const;
    // Lines that fit into the window, the last one possibly in part.
    std::size_t visibleLineCount() const;
    void scrollToLine(std::size_t line);
    void goToStart();
    // Shows the last line; while the file is still being read, keeps showing
    // the last line as more are found, until the user scrolls elsewhere.
    void goToEnd();
    // Reads the rest of the file before returning.
    void finishIndexing();
    // A line as it is shown: tabs expanded, \xNN for what cannot be shown.
    QString lineText(std::size_t line) const;

    static QColor markerColour() { return QColor(0xB0, 0x00, 0x20); }
    static QColor markerBackground() { return QColor(0xFF, 0xE4, 0xE8); }

signals:
    void indexingFinished();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* event) override;

private:
    // A piece of a shown line: text, or the \xNN of bytes that cannot be shown.
    struct Piece {
        QString text;
        bool marker = false;
    };
    static std::vector<Piece> decode(const std::string& bytes);

    void closeFile();
    void indexStep();
    bool indexBytes(std::size_t budget);
    void addLine(std::uint64_t start, std::size_t length);
    std::vector<std::string> readLines(std::size_t first, std::size_t count) const;
    void updateScrollBars();
    void updateTitle();
    void measure();

    std::string path_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
    std::uint64_t scanned_ = 0;  // everything before this is counted in lines_
    std::size_t lines_ = 0;
    std::vector<std::uint64_t> checkpoints_;  // start of line k * CheckpointLines
    std::size_t longestLine_ = 0;             // in bytes
    bool done_ = true;
    bool followEnd_ = false;
    int shownPercent_ = -1;
    std::string buffer_;
    QTimer indexTimer_;
    int lineHeight_ = 1;
    int ascent_ = 0;
    int charWidth_ = 1;
    int widestSeen_ = 0;
};

}  // namespace dw
