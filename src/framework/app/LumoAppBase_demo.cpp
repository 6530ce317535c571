// Demo recording and playback: the record headers, the data records of file reads and data
// blocks, and the demo file.
#include "framework/app/LumoAppBase.h"

#include "framework/services/archive/pak.h"
#include "framework/services/values/MersenneTwister.h"
#include "platform/fs/path_resolver.h"

#include <cstdio>
#include <vector>

namespace Lumo {

namespace {

// The longest program version a demo file carries: its length field is read up to 255.
constexpr std::size_t k_max_version_length = 255;

// The lowest byte goes out first: 0x0102 written with 2 bytes becomes 02, 01. Bits above the
// requested count are dropped, so a caller must keep its value within the field. FileReader::read
// is the inverse.
void put_le_(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Reads a demo file's fields in order; a read past the end marks the file as short.
class FileReader {
public:
    explicit FileReader(const std::vector<std::uint8_t>& bytes) : m_bytes(bytes) {}

    // A missing byte counts as zero and the position still advances, so the value alone does not
    // show that the file ended; is_short() does. A count above 4 would shift past the 32 bits of
    // the value.
    std::uint32_t read(int count) {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i, ++m_pos)
            if (m_pos < m_bytes.size())
                value |= static_cast<std::uint32_t>(m_bytes[m_pos]) << (8 * i);
            else
                m_short = true;
        return value;
    }
    std::string read_text(std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i, ++m_pos)
            if (m_pos < m_bytes.size())
                text += static_cast<char>(m_bytes[m_pos]);
            else
                m_short = true;
        return text;
    }
    // Signed on purpose: after a short read the position lies past the end and the result is
    // negative, where an unsigned difference would wrap to a huge number.
    long long remaining() const {
        return static_cast<long long>(m_bytes.size()) - static_cast<long long>(m_pos);
    }
    std::size_t position() const { return m_pos; }
    bool is_short() const { return m_short; }

private:
    // Held by reference, so the byte vector must outlive the reader and keep its contents.
    const std::vector<std::uint8_t>& m_bytes;
    std::size_t m_pos = 0;
    bool m_short = false; // a field ran past the end of the file
};

// Appends count bytes of the stream to the buffer, never more than the stream holds.
void copy_from_stream_(Buffer& stream, Buffer& buffer, std::uint32_t count) {
    read_demo_bytes(stream, count, [&](std::uint8_t byte) { buffer.write_byte(byte); });
}

} // namespace

// Each record starts with the updates passed since the previous one, in 4 bits. A longer gap is
// cut into filler records: with a maximum of M, a gap of 2M + 3 gives two fillers of M and a last
// field of 3. A gap of exactly M needs no filler. The caller must write the record's kind next.
void LumoAppBase::begin_demo_record() {
    int delta = m_update_count - m_demo_record_update;
    while (delta > k_demo_max_delta) {
        m_demo_buffer.write_bits(k_demo_max_delta, 4);
        m_demo_record_update += k_demo_max_delta;
        write_demo_kind(m_demo_buffer, DemoCommand::filler);
        delta -= k_demo_max_delta;
    }
    m_demo_buffer.write_bits(static_cast<std::uint32_t>(delta), 4);
    m_demo_record_update = m_update_count;
}

// The header is read once and kept until whoever consumes the record's body sets
// m_demo_need_header again, so repeated calls while waiting for a later update do not move the
// stream. The result says whether the record is due in the current update.
bool LumoAppBase::read_demo_header() {
    if (m_demo_need_header) {
        m_demo_record_update += m_demo_buffer.read_bits(4, false);
        m_demo_short_record = m_demo_buffer.read_bits(1, false) != 0;
        // The short flag sets the width of the command: a short header takes 4 + 1 + 1 = 6 bits, a
        // long one 4 + 1 + 5 = 10.
        m_demo_command = m_demo_buffer.read_bits(m_demo_short_record ? 1 : 5, false);
        m_demo_need_header = false;
    }
    return m_update_count == m_demo_record_update;
}

// Playback replaces the buffer with the recorded bytes, recording stores a copy of it, and
// otherwise it is left alone. Both directions must handle the same fields in the same order:
// header, length, bytes.
void LumoAppBase::sync_demo_buffer(Buffer& buffer) {
    if (m_playing_demo) {
        if (m_closed_by_window)
            return;
        // If the header was read earlier this does nothing, so the stream stands at the body
        // either way.
        read_demo_header();
        m_demo_need_header = true;
        std::uint32_t size = m_demo_buffer.read_long();
        buffer.clear();
        copy_from_stream_(m_demo_buffer, buffer, size);
    } else if (m_recording_demo) {
        begin_demo_record();
        write_demo_kind(m_demo_buffer, DemoCommand::data);
        // The length is written for an empty buffer too, because playback reads one in every case.
        m_demo_buffer.write_long(static_cast<std::uint32_t>(buffer.get_data_len()));
        if (buffer.get_data())
            m_demo_buffer.write_bytes(buffer.get_data(), buffer.get_data_len());
    }
}

// The string travels as a packed buffer. Outside a demo it is packed and unpacked again with no
// record made.
void LumoAppBase::sync_demo_string(std::string& text) {
    Buffer packed;
    packed.write_string(text);
    sync_demo_buffer(packed);
    packed.seek_front();
    text = packed.read_string();
}

// Playback takes the result and contents from the demo and does not touch the disk; skip_demo
// bypasses both playback and recording. When the result is false the buffer keeps what it held.
bool LumoAppBase::read_file_to_buffer(const std::string& path, Buffer& buffer, bool skip_demo) {
    if (m_playing_demo && !skip_demo) {
        if (m_closed_by_window)
            return false;
        read_demo_header();
        m_demo_need_header = true;
        // A zero bit is a recorded failure, and no length or data follows it.
        if (m_demo_buffer.read_bits(1, false) == 0)
            return false;
        std::uint32_t size = m_demo_buffer.read_long();
        buffer.clear();
        copy_from_stream_(m_demo_buffer, buffer, size);
        return true;
    }
    bool record = m_recording_demo && !skip_demo;
    PakFileHandle* file = pak_fopen(path.c_str(), "rb");
    if (!file) {
        // Failures are recorded as well, so that playback fails at the same call and the stream
        // stays in step.
        if (record) {
            record_demo_result_(DemoCommand::file_read, false);
        }
        return false;
    }
    pak_fseek(file, 0, SEEK_END);
    long size = pak_ftell(file);
    pak_fseek(file, 0, SEEK_SET);
    std::vector<std::uint8_t> bytes(size > 0 ? static_cast<std::size_t>(size) : 0);
    std::size_t got = bytes.empty() ? 0 : pak_fread(bytes.data(), 1, bytes.size(), file);
    pak_fclose(file);
    // A short read trims the block, so the buffer and the record hold only bytes that were really
    // read.
    bytes.resize(got);
    buffer.clear();
    buffer.set_data(bytes.data(), static_cast<int>(bytes.size()));
    if (record) {
        record_demo_result_(DemoCommand::file_read, true);
        m_demo_buffer.write_long(static_cast<std::uint32_t>(bytes.size()));
        m_demo_buffer.write_bytes(bytes.data(), static_cast<int>(bytes.size()));
    }
    return true;
}

// Fields are read in the order write_demo_file puts them. On failure *error is set, so error must
// not be null. The recorded seed is installed before the later checks, and stays installed if one
// of them fails.
bool LumoAppBase::read_demo_file(std::string* error) {
    std::FILE* file = std::fopen(win::resolve_path(m_demo_file_name).c_str(), "rb");
    if (!file) {
        *error = "Demo file not found: " + m_demo_file_name;
        return false;
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(file);

    const std::string invalid = "Invalid demo file.";
    FileReader in(bytes);
    if (in.read(4) != k_demo_signature || in.is_short()) {
        *error = invalid;
        return false;
    }
    std::uint32_t version = in.read(4);
    m_random_seed = in.read(4);
    seed_random(m_random_seed);
    // The whole version field is read, so that a longer one written by an older program does
    // not lose the reader its place; the first 255 bytes are what is compared.
    std::size_t length = in.read(2);
    std::string recorded = in.read_text(length).substr(0, k_max_version_length);
    if (in.is_short()) {
        *error = invalid;
        return false;
    }
    if (recorded != m_product_version.substr(0, k_max_version_length)) {
        *error = "This demo file appears to be for '" + recorded + "'";
        return false;
    }
    long long remaining = in.remaining();
    std::list<std::pair<std::string, int>> markers;
    if (version >= 2) {
        std::uint32_t block_length = in.read(4);
        remaining -= 4;
        // The block must leave something behind it. With 100 bytes remaining, a length of 100
        // fails here; 99 passes but fails below, when the 4 bytes of the demo length bring the
        // remainder to -3.
        if (in.is_short() || static_cast<long long>(block_length) >= remaining) {
            *error = invalid;
            return false;
        }
        Buffer block;
        block.set_data(bytes.data() + in.position(), static_cast<int>(block_length));
        // Called only to move the reader past the block, which is parsed from its own buffer.
        in.read_text(block_length);
        std::uint32_t count = block.read_long();
        std::uint32_t read = 0;
        for (; read < count && !block.at_end(); ++read) {
            std::string name = block.read_string();
            int update = static_cast<int>(block.read_long());
            markers.emplace_back(name, update);
        }
        // The entry count comes from the file; a block that ends before that many entries were
        // read is refused.
        if (read < count) {
            *error = invalid;
            return false;
        }
        remaining -= block_length;
    }
    m_demo_length = static_cast<int>(in.read(4));
    remaining -= 4;
    // At least one byte of records must follow. This also catches a length field cut off by the
    // end of the file, since the remainder is then negative.
    if (remaining <= 0) {
        *error = invalid;
        return false;
    }
    // Markers and records are replaced only here, after the last check has passed.
    m_demo_markers = std::move(markers);
    m_demo_buffer.clear();
    m_demo_buffer.set_data(bytes.data() + in.position(), static_cast<int>(remaining));
    m_demo_buffer.seek_front();
    return true;
}

// Must keep the field order and widths that read_demo_file expects. Opening with "wb" empties an
// earlier file of that name.
void LumoAppBase::write_demo_file() {
    if (!m_recording_demo)
        return;
    std::FILE* file = std::fopen(win::resolve_path(m_demo_file_name).c_str(), "wb");
    if (!file)
        return;
    std::vector<std::uint8_t> out;
    put_le_(out, k_demo_signature, 4);
    put_le_(out, k_demo_version, 4);
    put_le_(out, m_random_seed, 4);
    std::string version = m_product_version.substr(0, k_max_version_length);
    put_le_(out, static_cast<std::uint32_t>(version.size()), 2);
    out.insert(out.end(), version.begin(), version.end());
    // The markers are packed apart first, because their byte length has to stand in front of them.
    Buffer block;
    block.write_long(static_cast<std::uint32_t>(m_demo_markers.size()));
    for (const auto& [name, update] : m_demo_markers) {
        block.write_string(name);
        block.write_long(static_cast<std::uint32_t>(update));
    }
    put_le_(out, static_cast<std::uint32_t>(block.get_data_len()), 4);
    out.insert(out.end(), block.get_data(), block.get_data() + block.get_data_len());
    // The update count at the time of writing becomes m_demo_length on playback.
    put_le_(out, static_cast<std::uint32_t>(m_update_count), 4);
    if (m_demo_buffer.get_data())
        out.insert(out.end(), m_demo_buffer.get_data(),
                   m_demo_buffer.get_data() + m_demo_buffer.get_data_len());
    std::fwrite(out.data(), 1, out.size(), file);
    std::fclose(file);
}

} // namespace Lumo
