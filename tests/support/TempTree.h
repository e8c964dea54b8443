#pragma once
#include <cstdint>
#include <ctime>
#include <string>

namespace dw::test {

// A real directory tree under the system's temporary directory, removed with
// everything in it (permissions restored first) when the object goes.
class TempTree {
public:
    TempTree();
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::string& root() const { return root_; }
    // root + "/" + relative
    std::string path(const std::string& relative) const;

    // Creates parent directories as needed. size bytes of data are written
    // (sparse when large); mtime (seconds since the epoch) is set when not 0.
    std::string file(const std::string& relative, std::uint64_t size = 0, std::time_t mtime = 0);
    std::string dir(const std::string& relative, std::time_t mtime = 0);
    std::string symlink(const std::string& relative, const std::string& target);
    std::string fifo(const std::string& relative);
    void setMtime(const std::string& relative, std::time_t mtime);
    void chmod(const std::string& relative, unsigned mode);

private:
    std::string root_;
};

// Whether an entry is there; a link counts as itself, whatever it points to.
bool exists(const std::string& path);

// The whole content of a file ("" when it cannot be read), and a file made
// or replaced with exactly these bytes.
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& content);

// The text with a-z raised, as the display shows an ASCII path in upper case.
std::string asciiUpper(std::string text);

// Whether the file system under directory keeps user extended attributes.
bool userXattrsWork(const std::string& directory);

// Seconds since the epoch of a local date and time.
std::time_t localTime(int year, int month, int day, int hours = 0, int minutes = 0,
                      int seconds = 0);

}  // namespace dw::test
