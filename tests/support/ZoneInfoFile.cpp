/*
 * Parses a compiled time zone file held whole in memory. After checking the "TZif" magic and a
 * version byte of at least '2', it skips the 32-bit version-1 block, whose length follows from its
 * own header counts. It then reads the second header and its 64-bit block in file order:
 * transition times, their type indices, the type records, the name characters, leap records and
 * indicators. Transitions are paired with the offsets of their types. A file cut short or a type
 * index past the type table yields nothing.
 */
#include "support/ZoneInfoFile.h"

#include <fstream>
#include <iterator>

namespace dw::test {

namespace {

// 20 bytes of magic, version and reserved space, then six 4-byte counts: 20 + 6 * 4 = 44.
constexpr std::size_t HeaderSize = 44;

// A cursor over borrowed bytes, so the string must outlive it; the reads do no bounds check of
// their own, so callers ask has() for a whole block before reading inside it.
class Reader {
public:
    explicit Reader(const std::string& bytes) : bytes_(bytes) {}

    bool has(std::size_t count) const {
        // Testing at_ first keeps the subtraction from wrapping when skip() has moved the cursor
        // past the end.
        return at_ <= bytes_.size() && count <= bytes_.size() - at_;
    }
    void skip(std::size_t count) { at_ += count; }
    std::size_t position() const { return at_; }

    // Most significant byte first: width 4 over bytes 00 00 01 2C gives 0x12C = 300.
    std::uint64_t unsignedBigEndian(std::size_t width) {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < width; ++i) {
            value = (value << 8) | static_cast<unsigned char>(bytes_[at_ + i]);
        }
        at_ += width;
        return value;
    }
    // The casts reread the bits as two's complement, so width 4 over FF FF FF FF gives -1 and
    // times before the epoch come out negative.
    std::int64_t int64() { return static_cast<std::int64_t>(unsignedBigEndian(8)); }
    std::int32_t int32() { return static_cast<std::int32_t>(unsignedBigEndian(4)); }
    std::uint8_t byte() { return static_cast<std::uint8_t>(unsignedBigEndian(1)); }

private:
    const std::string& bytes_;
    std::size_t at_ = 0;
};

// Named after the header's six counts, which appear in exactly this order.
struct Counts {
    std::uint32_t isUt = 0, isStd = 0, leap = 0, time = 0, type = 0, chars = 0;
};

std::optional<Counts> readHeader(Reader& in) {
    if (!in.has(HeaderSize)) return std::nullopt;
    in.skip(20);  // magic, version and reserved bytes: checked by the caller
    Counts counts;
    counts.isUt = static_cast<std::uint32_t>(in.unsignedBigEndian(4));
    counts.isStd = static_cast<std::uint32_t>(in.unsignedBigEndian(4));
    counts.leap = static_cast<std::uint32_t>(in.unsignedBigEndian(4));
    counts.time = static_cast<std::uint32_t>(in.unsignedBigEndian(4));
    counts.type = static_cast<std::uint32_t>(in.unsignedBigEndian(4));
    counts.chars = static_cast<std::uint32_t>(in.unsignedBigEndian(4));
    return counts;
}

// The block's bytes: per transition a time and a one-byte type index, 6 bytes per type, the name
// characters, per leap record a time plus a 4-byte correction, and one byte per indicator. With
// time 2, type 1, chars 4, leap 0, isStd 1, isUt 1 and width 4: 8 + 2 + 6 + 4 + 0 + 1 + 1 = 22.
std::size_t blockSize(const Counts& c, std::size_t timeWidth) {
    return std::size_t{c.time} * timeWidth + c.time + std::size_t{c.type} * 6 + c.chars +
           std::size_t{c.leap} * (timeWidth + 4) + c.isStd + c.isUt;
}

}  // namespace

std::optional<ZoneInfoFile> readZoneInfoFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    if (bytes.size() < HeaderSize || bytes.compare(0, 4, "TZif") != 0 || bytes[4] < '2') {
        return std::nullopt;
    }
    Reader in(bytes);
    const std::optional<Counts> first = readHeader(in);
    if (!first || !in.has(blockSize(*first, 4))) return std::nullopt;
    in.skip(blockSize(*first, 4));
    // The second header must begin right where the first block ends.
    if (!in.has(4) || bytes.compare(in.position(), 4, "TZif") != 0) return std::nullopt;
    const std::optional<Counts> counts = readHeader(in);
    if (!counts || !in.has(blockSize(*counts, 8))) return std::nullopt;

    ZoneInfoFile zone;
    std::vector<std::int64_t> times(counts->time);
    for (std::int64_t& t : times) t = in.int64();
    std::vector<std::uint8_t> typeOf(counts->time);
    for (std::uint8_t& type : typeOf) type = in.byte();
    std::vector<std::int32_t> offsets(counts->type);
    for (std::int32_t& offset : offsets) {
        offset = in.int32();
        in.skip(2);  // daylight flag and name index
    }
    for (std::size_t i = 0; i < times.size(); ++i) {
        // A type index beyond the type table rejects the whole file.
        if (typeOf[i] >= offsets.size()) return std::nullopt;
        zone.transitions.push_back({times[i], offsets[typeOf[i]]});
    }
    in.skip(counts->chars);
    for (std::uint32_t i = 0; i < counts->leap; ++i) {
        zone.leapSeconds.push_back(in.int64());
        in.skip(4);  // the correction in force from then on
    }
    in.skip(std::size_t{counts->isStd} + counts->isUt);
    // The footer: a newline, the rule, a newline.
    if (in.has(1) && bytes[in.position()] == '\n') {
        // The footer is kept only when a closing newline is found; otherwise it stays empty.
        const std::size_t start = in.position() + 1;
        const std::size_t end = bytes.find('\n', start);
        if (end != std::string::npos) zone.footer = bytes.substr(start, end - start);
    }
    return zone;
}

}  // namespace dw::test
