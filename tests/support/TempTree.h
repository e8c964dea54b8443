#pragma once
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

namespace dw::test {

// A real directory tree under the system's temporary directory, removed with
// everything in it (permissions restored first, however deep it is) when the
// object goes.
class TempTree {
public:
    // Where the tree lives: the system's temporary directory ($TMPDIR or
    // /tmp), or memory (/dev/shm when there is one) for trees of thousands of
    // directories, which a busy disk makes and removes slowly, and whose tests
    // are about the shape of a tree, not about a disk.
    enum class Storage { Default, Memory };

    TempTree() : TempTree(Storage::Default) {}
    explicit TempTree(Storage storage);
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
    // A chain of levels directories, each named name, below relative (made as
    // needed), each holding an empty file fileName unless that is empty. Made
    // one directory at a time from its parent's descriptor, so the chain may
    // go far beyond PATH_MAX. Returns the deepest directory's full path.
    std::string deepChain(const std::string& relative, std::size_t levels, const std::string& name,
                          const std::string& fileName = "");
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
