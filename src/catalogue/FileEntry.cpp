/*
 * Builds and describes single catalogue entries. create allocates one arena block that holds the
 * record followed by its NUL-terminated name, works out the extension offset and the kind once,
 * and FileEntryDeleter undoes exactly that. The remaining functions answer questions from the
 * stored fields: the full path, the on-disk size for an allocation unit, whether two entries are
 * the same file, and the catalogue order of two entries.
 */
#include "catalogue/FileEntry.h"

#include <algorithm>
#include <new>
#include <utility>

#include "text/AsciiCase.h"
#include "catalogue/EntryArena.h"
#include "platform/DosAttributes.h"

namespace dw {

// The record is placed at the very start of an arena block, so the arena's alignment must cover
// it.
static_assert(alignof(FileEntry) <= EntryArena::Alignment);
// A scan keeps a million of these: the record stays at seven words.
static_assert(sizeof(FileEntry) <= 56);

// Mirrors create: the record was built with placement new in arena memory, so it is destroyed in
// place and the block goes back to the arena rather than to delete.
void FileEntryDeleter::operator()(FileEntry* entry) const noexcept {
    if (entry == nullptr) return;
    entry->~FileEntry();
    EntryArena::release(entry);
}

FileEntry::FileEntry(SharedPath directory, std::size_t nameLength, std::uint64_t size,
                     std::uint16_t date, std::uint16_t time, std::uint8_t attributes)
    : path_(std::move(directory)),
      size_(size),
      nameLength_(static_cast<std::uint16_t>(nameLength)),
      date_(date),
      time_(time),
      attributes_(attributes) {}

EntryPtr FileEntry::create(SharedPath directory, const SearchRecord& record) {
    EntryPtr entry = create(std::move(directory), record.name, record.size, record.date,
                            record.time, record.attributes);
    // Only entries made from a search record get a device, inode and type; the other create leaves
    // them at zero.
    if (entry) {
        entry->device_ = record.device;
        entry->inode_ = record.inode;
        entry->type_ = record.type;
    }
    return entry;
}

EntryPtr FileEntry::create(SharedPath directory, std::string_view name, std::uint64_t size,
                           std::uint16_t date, std::uint16_t time, std::uint8_t attributes) {
    // Names are at most NAME_MAX bytes on every POSIX file system we meet; a longer
    // text cannot name a file, so it is refused like an allocation failure.
    if (name.size() > 0xFFFF) return nullptr;
    // One block holds the record, then the name bytes and a terminating NUL, which nameData finds
    // directly after the record. The length check above also keeps the length and the extension
    // offset within their 16-bit fields.
    void* memory = EntryArena::allocate(sizeof(FileEntry) + name.size() + 1);
    if (memory == nullptr) return nullptr;
    auto* entry = new (memory)
        FileEntry(std::move(directory), name.size(), size, date, time, attributes);
    char* text = entry->nameData();
    name.copy(text, name.size());
    text[name.size()] = '\0';
    // The offset is set before the kind is worked out, because extension() reads it.
    entry->extensionOffset_ = static_cast<std::uint16_t>(extensionOffsetOf(name));
    entry->kind_ = kindOf(entry->extension(), attributes);
    return EntryPtr(entry);
}

std::string FileEntry::fullPath() const {
    const std::string& dir = path();
    std::string full;
    full.reserve(dir.size() + 1 + nameLength_);
    full += dir;
    // Only the root ends in "/", so "/" and "a" give "/a" while "/home" and "a" give "/home/a"; an
    // empty path also gives "/a".
    if (full.empty() || full.back() != '/') full += '/';
    full += name();
    return full;
}

void FileEntry::setVersionText(const std::string* text) {
    if (text == nullptr) {
        version_.reset();
        return;
    }
    // If the nothrow allocation of the string object fails, version_ is null and the entry reads
    // as having no version.
    version_ = std::unique_ptr<std::string>(new (std::nothrow) std::string(*text));
}

std::uint64_t FileEntry::allocatedSize(std::uint64_t unitBytes) const {
    const bool directory = (attributes_ & attr::Directory) != 0;
    if (unitBytes == 0) return size_;
    // Rounds up to whole units. With 4096-byte units, size 5000 takes 2 units (8192 bytes), a
    // directory of that size takes 3 (12288), and an empty file takes 0.
    const std::uint64_t units =
        size_ / unitBytes + (size_ % unitBytes != 0 ? 1 : 0) + (directory ? 1 : 0);
    return units * unitBytes;
}

bool FileEntry::sameFile(const FileEntry& a, const FileEntry& b) {
    return a.name() == b.name() && a.path_ == b.path_;
}

int FileEntry::compareFrom(const FileEntry& a, const FileEntry& b, std::size_t known) {
    const std::string_view an = a.name();
    const std::string_view bn = b.name();
    // Clamping keeps substr in range when known exceeds a name's length. Only the rest of each
    // name is compared, so "Readme" and "README.txt" with known 6 compare "" with ".txt".
    known = std::min({known, an.size(), bn.size()});
    if (int byName = compareIgnoringAsciiCase(an.substr(known), bn.substr(known)); byName != 0) {
        return byName;
    }
    if (a.date_ != b.date_) return a.date_ < b.date_ ? -1 : 1;
    if (a.time_ != b.time_) return a.time_ < b.time_ ? -1 : 1;
    if (a.size_ != b.size_) return a.size_ < b.size_ ? -1 : 1;
    return 0;
}

std::size_t FileEntry::extensionOffsetOf(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    // A leading dot does not start an extension. "a.b.txt" gives offset 4 (extension "txt"), while
    // "name." gives the full length and so an empty extension.
    if (dot == std::string_view::npos || dot == 0) return name.size();
    return dot + 1;
}

FileKind FileEntry::kindOf(std::string_view extension, std::uint8_t attributes) {
    // The directory attribute decides before any extension is looked at.
    if ((attributes & attr::Directory) != 0) return FileKind::Directory;
    if (extension.size() != 3) return FileKind::Other;
    // Every name of a scan comes here: the three letters, lowered, as one
    // number against the eight known ones.
    const auto letters = [](std::string_view text) {
        // Packs the three lowered bytes into one number, so "EXE" and "Exe" both match the "exe"
        // case label.
        return static_cast<std::uint32_t>(asciiLower(static_cast<unsigned char>(text[0]))) << 16 |
               static_cast<std::uint32_t>(asciiLower(static_cast<unsigned char>(text[1]))) << 8 |
               asciiLower(static_cast<unsigned char>(text[2]));
    };
    switch (letters(extension)) {
        case 'e' << 16 | 'x' << 8 | 'e':
        case 'c' << 16 | 'o' << 8 | 'm':
        case 'b' << 16 | 'a' << 8 | 't':
        case 'p' << 16 | 'i' << 8 | 'f':
            return FileKind::Program;
        case 'd' << 16 | 'o' << 8 | 'c':
        case 't' << 16 | 'x' << 8 | 't':
        case 'i' << 16 | 'n' << 8 | 'i':
        case 'l' << 16 | 's' << 8 | 't':
            return FileKind::Document;
        default:
            return FileKind::Other;
    }
}

}  // namespace dw
