#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "catalogue/SharedPath.h"
#include "platform/SearchRecord.h"

namespace dw {

// Decides the small picture in front of a name.
enum class FileKind : std::uint8_t { Directory = 0, Program = 1, Document = 2, Other = 3 };

// Catalogue marks of an entry.
namespace entryflag {
inline constexpr std::uint8_t AlternateGroup = 0x02;
inline constexpr std::uint8_t Listed = 0x04;
}  // namespace entryflag

class FileEntry;
struct FileEntryDeleter {
    void operator()(FileEntry* entry) const noexcept;
};
// The owning handle. Entries are made with FileEntry::create and owned by the
// catalogue; lists and walks only borrow them.
using EntryPtr = std::unique_ptr<FileEntry, FileEntryDeleter>;

// One found file or directory. The name lives in the same allocation as the
// record, and the directory path is shared with the directory's other entries:
// a scan of a million files keeps a million of these.
class FileEntry {
public:
    static EntryPtr create(SharedPath directory, const SearchRecord& record);
    static EntryPtr create(SharedPath directory, std::string_view name, std::uint64_t size,
                           std::uint16_t date, std::uint16_t time, std::uint8_t attributes);

    FileEntry(const FileEntry&) = delete;
    FileEntry& operator=(const FileEntry&) = delete;

    std::string_view name() const { return {nameData(), nameLength_}; }
    // The directory that holds the entry: no trailing "/" except the root "/".
    const std::string& path() const { return path_.text(); }
    const SharedPath& sharedPath() const { return path_; }
    // The directory, a "/" unless the directory already ends in one, and the name.
    std::string fullPath() const;

    // Text after the last dot of the name, unless that dot is the first character
    // (".bashrc" has no extension); empty when there is none.
    std::string_view extension() const { return name().substr(extensionOffset_); }
    std::size_t extensionOffset() const { return extensionOffset_; }

    bool hasVersion() const { return version_ != nullptr; }
    std::string_view versionText() const {
        return version_ ? std::string_view(*version_) : std::string_view();
    }
    void setVersionText(const std::string* text);  // nullptr makes it absent
    void clearVersionText() { version_.reset(); }

    std::uint64_t size() const { return size_; }
    std::uint16_t date() const { return date_; }
    std::uint16_t time() const { return time_; }
    std::uint8_t attributes() const { return attributes_; }
    void setAttributes(std::uint8_t attributes) { attributes_ = attributes; }
    bool isDirectory() const { return kind_ == FileKind::Directory; }
    // The object the scan found under this name (links not followed); a
    // removal acts only on that object. Unknown for entries made by hand.
    ObjectIdentity identity() const { return {device_, inode_, type_}; }
    FileKind kind() const { return kind_; }

    std::uint8_t flags() const { return flags_; }
    bool hasFlag(std::uint8_t flag) const { return (flags_ & flag) != 0; }
    void setFlag(std::uint8_t flag) { flags_ = static_cast<std::uint8_t>(flags_ | flag); }
    void clearFlag(std::uint8_t flag) { flags_ = static_cast<std::uint8_t>(flags_ & ~flag); }

    // Bytes the entry occupies on disk with the given allocation unit: whole units
    // for the data, one more for a directory. A unit of 0 (unknown) counts the
    // size itself, so nothing divides by zero.
    std::uint64_t allocatedSize(std::uint64_t unitBytes) const;

    // The identity of a file: exact path and exact name, because names that
    // differ in case are different files here.
    static bool sameFile(const FileEntry& a, const FileEntry& b);
    // The catalogue order: name ignoring ASCII case, then date, time, size.
    static int compare(const FileEntry& a, const FileEntry& b) { return compareFrom(a, b, 0); }
    // The same, for entries whose names are known to agree (ignoring case) in
    // their first `known` bytes.
    static int compareFrom(const FileEntry& a, const FileEntry& b, std::size_t known);
    static bool catalogueLess(const FileEntry& a, const FileEntry& b) { return compare(a, b) < 0; }

    static FileKind kindOf(std::string_view extension, std::uint8_t attributes);
    static std::size_t extensionOffsetOf(std::string_view name);

private:
    friend struct FileEntryDeleter;
    friend class FileCatalogue;

    FileEntry(SharedPath directory, std::size_t nameLength, std::uint64_t size, std::uint16_t date,
              std::uint16_t time, std::uint8_t attributes);
    ~FileEntry() = default;

    const char* nameData() const { return reinterpret_cast<const char*>(this + 1); }
    char* nameData() { return reinterpret_cast<char*>(this + 1); }

    SharedPath path_;
    std::unique_ptr<std::string> version_;
    std::uint64_t size_;
    std::uint64_t device_ = 0;
    std::uint64_t inode_ = 0;
    std::uint32_t slot_ = 0;  // where the catalogue keeps it
    std::uint16_t nameLength_;
    std::uint16_t extensionOffset_ = 0;
    std::uint16_t date_;
    std::uint16_t time_;
    std::uint8_t attributes_;
    std::uint8_t flags_ = 0;
    FileKind kind_ = FileKind::Other;
    std::uint8_t type_ = 0;  // see ObjectIdentity
};

}  // namespace dw
