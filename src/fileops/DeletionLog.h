#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "fileops/DeletionRecorder.h"
#include "platform/DosDateTime.h"

namespace dw {

// The deletion log: while logging is on, every file and directory that the
// deletion engine removes is appended to a text file as one line, and each
// opening of the file puts a dated header before its first entry.
//
// Lines end in CR LF. Paths are written as they are on disk (control
// characters escaped), never case-converted: here two names that differ in case are two files, and
// the log must name the file that was really removed.
//
// Writes go straight to the file (no buffer of our own that a crash could
// lose). A write that fails (disk full, I/O error) is not dropped: what could
// not be written waits and goes out, in order, ahead of the next entry, and
// the file is cut back so that it never ends in half a line. The first failure
// after a good write is handed to the write-failure handler, so the user hears
// about it once instead of once per deleted file.
class DeletionLog : public DeletionRecorder {
public:
    static constexpr std::string_view DefaultName = "DISKWRDN.LOG";
    static constexpr std::string_view HeaderFormat = "\nFiles deleted on %s\n";
    // The settings value when there is none: the default name, logging off.
    static constexpr std::string_view DefaultSetting = "DISKWRDN.LOG 0";
    // The longest name one directory entry can have.
    static constexpr std::size_t MaxNameBytes = 255;
    // How much unwritten log text is kept while the file cannot be written;
    // entries beyond it are counted as dropped.
    static constexpr std::size_t MaxPendingBytes = std::size_t{64} << 20;

    using DateSource = std::function<CalendarDate()>;
    // Shows a file in the text viewer; 0 on success, else an error number.
    using Viewer = std::function<int(const std::string& path)>;
    using WriteFailureHandler = std::function<void(int error)>;

    // directory: where a bare log name lives (the data directory).
    explicit DeletionLog(std::string directory);
    ~DeletionLog() override;
    DeletionLog(const DeletionLog&) = delete;
    DeletionLog& operator=(const DeletionLog&) = delete;

    // Sets directory, name (normalised) and the header format; opens nothing.
    void setup(std::string directory, std::string_view name,
               std::optional<std::string> headerFormat);
    // Closes an open file, takes a non-empty name (normalised) and a non-empty
    // directory, and opens the log emptied (overwrite) or for appending; the
    // file is created when missing. False when it cannot be opened: logging
    // then stays off and lastError() says why.
    bool open(std::string_view directory, std::string_view name, bool overwrite);
    void close();
    bool isOpen() const { return fd_ >= 0; }

    // Appends text (with CR LF when lineEnd), preceded by the header when this
    // is the first entry since the file was opened. False when logging is off
    // or the text did not reach the file now (it is kept, see above).
    bool write(std::string_view text, bool lineEnd);
    // One line per removed file: the path byte for byte, but with control
    // characters and backslashes escaped, so that a name holding a line break
    // cannot forge a second entry or a header.
    void recordDeleted(const std::string& path) override;

    // Opens the log named n (empty: the log's own name) in the viewer; 0 on
    // success, else the viewer's error number (ENOSYS without a viewer).
    int viewLogFile(std::string_view n = {}) const;
    // Whether the log that a typed name stands for (empty: the log's own name)
    // exists as a file.
    bool logExists(std::string_view typedName) const;

    // Tidies a typed log name: control characters and surrounding blanks go,
    // and a last path component too long for a directory entry is shortened
    // (keeping a short extension). Case is left as typed. A name without "/"
    // is a file in the data directory; a name with "/" is a path (absolute,
    // from the home directory with "~/", else under the data directory).
    static std::string normaliseLogName(std::string_view text);
    // The file a name stands for; an empty name stands for the log's own.
    std::string pathFor(std::string_view name = {}) const;

    // The "Log" settings value: the name, a blank and 1 or 0.
    struct Setting {
        std::string name;
        bool on = false;
    };
    // A value of fewer than three characters gives the default name, off. The
    // number is taken from after the last blank, so a name may hold blanks.
    static Setting parseSetting(std::string_view value);
    // Start-up: sets the name from the value and, when it says logging was
    // on, opens the log for appending. True when the log is open afterwards.
    bool restore(std::string_view value);
    std::string settingText() const;

    const std::string& name() const { return name_; }
    const std::string& directory() const { return directory_; }
    int lastError() const { return lastError_; }
    // Writes are failing at present: some log text waits to be written.
    bool writeFailing() const { return failing_; }
    // The header of the present opening has reached the file.
    bool headerWritten() const { return headerWritten_; }
    std::size_t pendingBytes() const { return pending_.size(); }
    std::uint64_t droppedEntries() const { return dropped_; }

    void setDateSource(DateSource source) { date_ = std::move(source); }
    void setViewer(Viewer viewer) { viewer_ = std::move(viewer); }
    void setWriteFailureHandler(WriteFailureHandler handler) {
        onWriteFailed_ = std::move(handler);
    }

    // The header's text with the date as MM/DD/YY and CR LF line ends.
    static std::string headerText(std::string_view format, const CalendarDate& date);

private:
    bool flush();
    void noteFailure(int error);

    std::string directory_;
    std::string name_;
    std::optional<std::string> headerFormat_;
    int fd_ = -1;
    bool headerQueued_ = false;   // the header is in pending_ or in the file
    bool headerWritten_ = false;  // the header is in the file
    std::string pending_;
    bool failing_ = false;
    int lastError_ = 0;
    std::uint64_t dropped_ = 0;
    DateSource date_;
    Viewer viewer_;
    WriteFailureHandler onWriteFailed_;
};

}  // namespace dw
