/*
 * Feeds the object stream from the archive helpers through a buffer that holds one file handle and
 * passes block reads and seeks straight to it. Opening closes the old file, resets the input state
 * and registry, opens the new file and reads its header, in that order. The reader's exception
 * mask is set aside meanwhile and put back whether or not the file opened.
 */
#include "lumo/resources/PakIFStream.h"

#include "framework/services/archive/pak.h"
#include "zorva/errors/ErrorInfo.h"
#include "zorva/errors/Exception.h"

#include <cstdint>
#include <cstdio>
#include <limits>

namespace zorva::lumo {

PakIFStreamBuf::~PakIFStreamBuf() {
    close();
}

bool PakIFStreamBuf::open(const std::string& file_name) {
    close();
    m_file = pak_fopen(file_name.c_str(), "rb");
    return m_file != nullptr;
}

void PakIFStreamBuf::close() {
    if (m_file)
        pak_fclose(m_file);
    m_file = nullptr;
}

std::streamsize PakIFStreamBuf::xsgetn(char* buffer, std::streamsize n) {
    if (!m_file || n <= 0)
        return 0;
    // The block is requested as one item of n bytes, so with n = 8 and 5 bytes left the answer is
    // 0, not 5.
    return pak_fread(buffer, static_cast<std::size_t>(n), 1, m_file) == 1 ? n : 0;
}

PakIFStreamBuf::pos_type PakIFStreamBuf::seekoff(off_type offset, std::ios_base::seekdir direction,
                                                 std::ios_base::openmode) {
    // The cast below keeps 32 bits: 4294967296 would become 0 and seek elsewhere, so such offsets
    // are refused.
    if (!m_file || offset < std::numeric_limits<std::int32_t>::min() ||
        offset > std::numeric_limits<std::int32_t>::max())
        return pos_type(off_type(-1));
    int origin = direction == std::ios_base::beg   ? SEEK_SET
                 : direction == std::ios_base::cur ? SEEK_CUR
                                                   : SEEK_END;
    pak_fseek(m_file, static_cast<std::int32_t>(offset), origin);
    return pos_type(off_type(pak_ftell(m_file)));
}

// The buffer is a member and is constructed after both bases, so they may keep its address but
// must not read through it yet.
PakIFStream::PakIFStream() : Stream(&m_buffer, nullptr, nullptr), IStream(&m_buffer) {
    set_exceptions_(0);
}

PakIFStream::PakIFStream(const std::string& file_name) : PakIFStream() {
    open(file_name);
}

PakIFStream::~PakIFStream() {
    close();
}

bool PakIFStream::open(const std::string& file_name) {
    m_buffer.close();
    reset_input_();
    set_registry_(nullptr, false);
    const std::uint32_t mask = exceptions();
    set_exceptions_(0);
    set_state_(0);
    if (!m_buffer.open(file_name)) {
        // The mask goes back before the failure is set, so that a reader who asked for exceptions
        // gets one for a missing file.
        set_exceptions_(mask);
        ErrorInfo detail(file_name.c_str());
        setstate(k_failure, &detail);
        return false;
    }
    // The start routine's failure goes through the throw hook, so that the log says why the file
    // cannot be read; the stream stays failed.
    set_exceptions_(k_default_exceptions);
    try {
        read_header();
    } catch (const zorva::io::Failure&) {
    }
    set_exceptions_(0);
    exceptions(mask);
    return true;
}

} // namespace zorva::lumo
