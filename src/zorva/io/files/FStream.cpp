/*
 * Ties the object streams to a file buffer they hold as a member. Opening closes a file still
 * open, resets the ids, registry and state, sets the exception mask, opens the file and then reads
 * or writes the header. The same stream can therefore serve several files one after another.
 */
#include "zorva/io/files/FStream.h"

#include "zorva/errors/ErrorInfo.h"
#include "zorva/io/paths/paths.h"

namespace zorva::io {

namespace {

constexpr std::uint32_t k_fstream_read_binary = 0x21;
constexpr std::uint32_t k_write_binary = 0x22;

} // namespace

IFStream::IFStream() : Stream(nullptr, nullptr, nullptr) {
    // m_file_buf is constructed after the Stream base, so the base starts without a buffer and
    // gets it here.
    rdbuf(&m_file_buf, &m_file_buf);
    set_state_(0);
}

IFStream::IFStream(const char* path, std::uint32_t mode, std::uint32_t mask) : IFStream() {
    open(path, mode, mask);
}

// Ids, keys and the header belong to one file: a reopened stream starts afresh.
bool IFStream::open(const char* path, std::uint32_t mode, std::uint32_t mask) {
    if (m_file_buf.is_open())
        m_file_buf.close();
    reset_input_();
    set_registry_(nullptr, false);
    clear();
    // The mask is in force before the file is tried, so a failed open can already raise.
    exceptions(mask);
    if (!m_file_buf.open(path, mode | k_fstream_read_binary)) {
        ErrorInfo detail(path, m_file_buf.error_info());
        setstate(k_failure, &detail);
        return false;
    }
    if (!(flags() & k_flag_no_header))
        read_header();
    return true;
}

bool IFStream::close() {
    return m_file_buf.close();
}

OFStream::OFStream() : Stream(nullptr, nullptr, nullptr) {
    rdbuf(&m_file_buf, &m_file_buf);
    set_state_(0);
}

OFStream::OFStream(const char* path, std::uint32_t mode, std::uint32_t mask) : OFStream() {
    open(path, mode, mask);
}

OFStream::~OFStream() {
    // The result of closing is lost here; a caller who must know that the last bytes went out
    // calls close before.
    if (m_file_buf.is_open())
        m_file_buf.close();
}

bool OFStream::open(const char* path, std::uint32_t mode, std::uint32_t mask) {
    if (m_file_buf.is_open())
        m_file_buf.close();
    reset_output_();
    set_registry_(nullptr, false);
    clear();
    exceptions(mask);
    // The fixed bits are added to the caller's: 0x12 becomes 0x32.
    if (!m_file_buf.open(path, mode | k_write_binary)) {
        ErrorInfo detail(path, m_file_buf.error_info());
        setstate(k_failure, &detail);
        return false;
    }
    if (!(flags() & k_flag_no_header))
        write_header();
    return true;
}

bool OFStream::open_creating_directories(const char* path, std::uint32_t mode, std::uint32_t mask) {
    if (!path || !create_directories(path))
        return false;
    return open(path, mode, mask);
}

bool OFStream::close() {
    return m_file_buf.close();
}

} // namespace zorva::io
