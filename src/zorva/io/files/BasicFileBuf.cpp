/*
 * Buffers reads and writes of an AbstractFile in one byte array, which serves either as get area
 * or as put area. Filling happens in underflow and flushing in overflow, and each enters its mode
 * first; the other mode is refused until a seek or close calls reset_after_seek_. The file itself
 * stands behind the read-ahead, so m_file_position and the fill's start and length are kept to
 * work out where the reader is. Seeking first flushes and drops put-back characters through
 * leave_mode_, then moves the get pointer or the file.
 */
#include "zorva/io/files/BasicFileBuf.h"

#include "zorva/io/files/File.h"

#include <algorithm>
#include <limits>
#include <new>

namespace zorva::io {

namespace {

using traits = std::char_traits<char>;

// The file's seek takes a 32-bit distance, and a larger one would be cut by the cast: 3000000000
// is refused here.
bool fits_distance_(std::int64_t distance) {
    return distance >= std::numeric_limits<std::int32_t>::min() &&
           distance <= std::numeric_limits<std::int32_t>::max();
}

} // namespace

BasicFileBuf::BasicFileBuf(AbstractFile* file) : m_file(file) {}

// Flushes nothing; pending output has to go out through close or sync before.
BasicFileBuf::~BasicFileBuf() {
    if (m_owns_buffer)
        delete[] m_buffer;
}

bool BasicFileBuf::is_open() const {
    return m_file && m_file->is_open();
}

const ErrorInfo* BasicFileBuf::error_info() const {
    return m_file ? &m_file->error_detail() : nullptr;
}

// Needs a file, since m_file is used without a test.
bool BasicFileBuf::text_mode_() const {
    return !(m_file->mode() & k_mode_binary);
}

bool BasicFileBuf::ensure_buffer_() {
    if (m_buffer)
        return true;
    // With nothrow, a failed allocation ends as eof from the caller instead of an exception.
    m_buffer = new (std::nothrow) char[k_io_buffer_size];
    if (!m_buffer)
        return false;
    m_buffer_size = k_io_buffer_size;
    m_owns_buffer = true;
    return true;
}

bool BasicFileBuf::begin_reading_() {
    if (m_reading)
        return true;
    // is_open comes first because it also guards the mode call against a null file. The m_writing
    // test keeps a fill from overwriting output that still waits in the shared array.
    if (!is_open() || !(m_file->mode() & k_mode_input) || m_writing || m_error || !ensure_buffer_())
        return false;
    m_reading = true;
    return true;
}

bool BasicFileBuf::begin_writing_() {
    if (m_writing)
        return true;
    if (!is_open() || !(m_file->mode() & k_mode_output) || m_reading || m_error ||
        !ensure_buffer_())
        return false;
    // The last byte stays free for the character that overflow receives.
    setp(m_buffer, m_buffer + m_buffer_size - 1);
    m_writing = true;
    return true;
}

// Without areas the next character goes back to overflow or underflow, and m_error makes them
// refuse. Output still pending is given up.
void BasicFileBuf::fail_() {
    m_reading = false;
    m_writing = false;
    m_error = true;
    setg(nullptr, nullptr, nullptr);
    setp(nullptr, nullptr);
}

// Also serves as the flush: sync, close and leave_mode_ call it with eof, which adds no character.
BasicFileBuf::int_type BasicFileBuf::overflow(int_type ch) {
    if (!begin_writing_())
        return traits::eof();
    bool has_char = !traits::eq_int_type(ch, traits::eof());
    std::size_t pending = static_cast<std::size_t>(pptr() - pbase());
    // Fits even when the put area is full, because setp kept one byte back.
    if (has_char)
        m_buffer[pending++] = traits::to_char_type(ch);
    if (pending > 0) {
        std::uint32_t written = m_file->write(m_buffer, static_cast<std::uint32_t>(pending));
        if (written < pending) {
            fail_();
            return traits::eof();
        }
        // An appending file moves to its own end before it writes, so the old position plus the
        // count would be wrong; the next fill asks the file.
        if (m_file->mode() & k_mode_append)
            m_file_position = -1;
        else if (m_file_position >= 0)
            m_file_position += written;
    }
    setp(m_buffer, m_buffer + m_buffer_size - 1);
    // A flush that worked must not return eof, which its callers take as failure.
    return has_char ? ch : traits::not_eof(ch);
}

BasicFileBuf::int_type BasicFileBuf::underflow() {
    // The put-back characters are used up, so the saved get area returns and its next character is
    // served before the file is read.
    if (m_reading && m_putback_active) {
        setg(m_saved_get[0], m_saved_get[1], m_saved_get[2]);
        m_putback_active = false;
    }
    if (m_reading && gptr() < egptr())
        return traits::to_int_type(*gptr());
    if (!begin_reading_())
        return traits::eof();
    if (m_file_position < 0)
        m_file_position = m_file->seek(0, 1);
    std::int64_t start = m_file_position;
    std::uint32_t got = m_file->read(m_buffer, static_cast<std::uint32_t>(m_buffer_size));
    // An end of file and a failed read look alike here; both stop reading until a seek or close
    // clears m_error.
    if (got == 0) {
        fail_();
        return traits::eof();
    }
    // Text mode may deliver fewer characters than it passed in the file, so the file is asked.
    // Reading the four bytes a, CR, LF, b gives 3 characters while the position moves by 4.
    if (text_mode_())
        m_file_position = m_file->seek(0, 1);
    else if (m_file_position >= 0)
        m_file_position += got;
    m_fill_start = start;
    m_fill_file_bytes = start >= 0 && m_file_position >= start
                            ? static_cast<std::size_t>(m_file_position - start)
                            : got;
    setg(m_buffer, m_buffer, m_buffer + got);
    return traits::to_int_type(*gptr());
}

BasicFileBuf::int_type BasicFileBuf::pbackfail(int_type ch) {
    if (!m_reading)
        return traits::eof();
    bool is_eof = traits::eq_int_type(ch, traits::eof());
    if (gptr() && gptr() > eback()) {
        // Room is left in the area, so the pointer steps back; a different character replaces the
        // old one in memory only, not in the file.
        gbump(-1);
        if (!is_eof && traits::to_char_type(ch) != *gptr())
            *gptr() = traits::to_char_type(ch);
        return traits::not_eof(ch);
    }
    // At the start of the area the preceding character is not known, so only a given character can
    // be put back.
    if (is_eof)
        return traits::eof();
    // The small array fills from its end towards its front, so characters come back last first.
    // The first one lands in m_putback[7], the next in m_putback[6], and after eight unread ones
    // the ninth is refused.
    if (!m_putback_active) {
        m_saved_get[0] = eback();
        m_saved_get[1] = gptr();
        m_saved_get[2] = egptr();
        m_putback_active = true;
        char* last = m_putback + k_putback_size - 1;
        *last = traits::to_char_type(ch);
        setg(last, last, last + 1);
        return ch;
    }
    if (eback() == m_putback)
        return traits::eof();
    char* front = eback() - 1;
    *front = traits::to_char_type(ch);
    setg(front, front, egptr());
    return ch;
}

std::streamsize BasicFileBuf::showmanyc() {
    if (!is_open() || m_writing || m_error)
        return -1;
    if (m_putback_active)
        return egptr() - gptr();
    // Counts the bytes between the file's own position, behind the read-ahead, and its end; in
    // text mode that includes carriage returns a read would drop.
    std::int64_t size = m_file->size();
    std::int64_t position = m_file->seek(0, 1);
    return position >= 0 && position < size ? static_cast<std::streamsize>(size - position) : 0;
}

bool BasicFileBuf::leave_mode_() {
    // Output that cannot be flushed refuses the seek, since the reset after it would throw that
    // output away.
    if (m_writing && traits::eq_int_type(overflow(traits::eof()), traits::eof()))
        return false;
    if (m_putback_active) {
        setg(m_saved_get[0], m_saved_get[1], m_saved_get[2]);
        m_putback_active = false;
    }
    return true;
}

// Discards both areas without flushing, so pending output must have been dealt with before.
// Clearing m_error is what lets a stream read again after it met the end of the file.
void BasicFileBuf::reset_after_seek_(std::int64_t position) {
    m_reading = false;
    m_writing = false;
    m_putback_active = false;
    m_error = false;
    setg(nullptr, nullptr, nullptr);
    setp(nullptr, nullptr);
    m_file_position = position;
    m_fill_start = -1;
    m_fill_file_bytes = 0;
}

// In text mode the file drops the carriage return of every CR LF it reads, so characters and
// file bytes differ by what was actually dropped: none for a file with bare line feeds. When the
// last fill dropped any, the consumed characters are read again from where the fill began to
// find the exact file position.
std::int64_t BasicFileBuf::unconsumed_file_bytes_() {
    // The counts hold only for the file's own get area, so leave_mode_ must have dropped the
    // put-back area first.
    std::size_t unconsumed = static_cast<std::size_t>(egptr() - gptr());
    std::size_t filled = static_cast<std::size_t>(egptr() - eback());
    if (!text_mode_() || m_fill_file_bytes == filled)
        return static_cast<std::int64_t>(unconsumed);
    if (m_fill_start < 0 || m_file_position < 0 || !fits_distance_(m_fill_start) ||
        m_file->seek(static_cast<std::int32_t>(m_fill_start), 0) < 0)
        return -1;
    // With a, CR, LF, b filled from position 0 and a and LF consumed, 2 characters are read again.
    // The first read delivers a and drops the CR, the second delivers LF, and the file then stands
    // at 3. From a fill that ended at 4 this leaves 1 unconsumed byte.
    std::size_t consumed = filled - unconsumed;
    char scratch[512];
    std::int64_t here = m_fill_start;
    while (consumed > 0) {
        std::uint32_t got =
            m_file->read(scratch, static_cast<std::uint32_t>(std::min(consumed, sizeof scratch)));
        consumed -= std::min<std::size_t>(got, consumed);
        // A read may deliver nothing yet move on, when all it met was a dropped CR.
        std::int64_t moved = m_file->seek(0, 1);
        if (got == 0 && moved <= here)
            break;
        here = moved;
    }
    // The replay moved the file, and the next fill needs it behind the read-ahead again.
    m_file->seek(static_cast<std::int32_t>(m_file_position), 0);
    if (consumed > 0 || here < 0 || here > m_file_position)
        return -1;
    return m_file_position - here;
}

BasicFileBuf::pos_type BasicFileBuf::seekoff(off_type offset, std::ios_base::seekdir direction,
                                             std::ios_base::openmode) {
    const pos_type invalid(off_type(-1));
    if (!is_open() || !leave_mode_())
        return invalid;
    // A count of characters does not tell a count of file bytes in text mode, so only the start,
    // the end and the current position can be asked for.
    if (offset != 0 && text_mode_())
        return invalid;
    std::int32_t origin = direction == std::ios_base::beg   ? 0
                          : direction == std::ios_base::cur ? 1
                                                            : 2;
    std::int64_t distance = offset;
    if (direction == std::ios_base::cur && m_reading && gptr()) {
        std::int64_t unconsumed = unconsumed_file_bytes_();
        if (unconsumed < 0)
            return invalid;
        // Inside the read-ahead only the get pointer moves; the file is not asked.
        if (m_file_position >= 0 && offset >= eback() - gptr() && offset <= egptr() - gptr()) {
            gbump(static_cast<int>(offset));
            // With 100 bytes filled from 0 and 30 consumed, an offset of 10 gives 100 - 70 + 10 =
            // 40.
            return pos_type(m_file_position - unconsumed + offset);
        }
        // The file is ahead of the reader by the unconsumed bytes. In the same fill an offset of
        // 200 becomes 130, and 100 + 130 is the wanted 230.
        distance = offset - unconsumed;
    }
    if (!fits_distance_(distance))
        return invalid;
    std::int32_t position = m_file->seek(static_cast<std::int32_t>(distance), origin);
    if (position < 0)
        return invalid;
    reset_after_seek_(position);
    return pos_type(position);
}

// Takes file positions such as seekoff returns, so text mode needs no limit here. The read-ahead
// is dropped even when the target lies inside it.
BasicFileBuf::pos_type BasicFileBuf::seekpos(pos_type position, std::ios_base::openmode) {
    const pos_type invalid(off_type(-1));
    off_type offset = position;
    if (!is_open() || !leave_mode_() || offset < 0 || !fits_distance_(offset))
        return invalid;
    std::int32_t reached = m_file->seek(static_cast<std::int32_t>(offset), 0);
    if (reached < 0)
        return invalid;
    reset_after_seek_(reached);
    return pos_type(reached);
}

std::streambuf* BasicFileBuf::setbuf(char* buffer, std::streamsize n) {
    // A buffer in place stays, since the areas may point into it.
    if (m_reading || m_writing || m_buffer)
        return this;
    if (buffer && n > 0) {
        // The caller's array is used directly and has to outlive its use here.
        m_buffer = buffer;
        m_buffer_size = static_cast<std::size_t>(n);
        m_owns_buffer = false;
    } else if (!buffer && n == 0) {
        // One byte means no buffering: the put area is empty, so each character reaches overflow
        // and goes to the file at once.
        m_buffer = new (std::nothrow) char[1];
        m_buffer_size = m_buffer ? 1 : 0;
        m_owns_buffer = m_buffer != nullptr;
    }
    return this;
}

// Concerns output only; read-ahead stays as it is.
int BasicFileBuf::sync() {
    if (m_writing && traits::eq_int_type(overflow(traits::eof()), traits::eof()))
        return -1;
    return 0;
}

bool BasicFileBuf::close() {
    bool flushed = true;
    if (m_writing)
        flushed = !traits::eq_int_type(overflow(traits::eof()), traits::eof());
    // The file is closed even when the flush failed, and the result tells of either failure.
    bool closed = m_file && m_file->close();
    reset_after_seek_(-1);
    return flushed && closed;
}

} // namespace zorva::io
