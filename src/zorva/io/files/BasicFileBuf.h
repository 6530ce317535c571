// A buffered stream buffer over a file of the maker's own (zorva::AbstractFile). It reads ahead
// and collects writes in one byte buffer, is either reading or writing at a time, and refuses
// both after a failed fill or flush until it is repositioned or closed. The object file streams
// read and write through zorva::io::FileBuf, which adds a file of its own.
// Bytes pass unchanged: the system runs in the classic locale, whose facet converts nothing.
#pragma once

#include "zorva/io/streams/StreamBufEx.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace zorva {
class AbstractFile;
}

namespace zorva::io {

class BasicFileBuf : public StreamBufEx {
public:
    static constexpr std::size_t k_putback_size = 8;

    explicit BasicFileBuf(AbstractFile* file = nullptr);
    ~BasicFileBuf() override;
    BasicFileBuf(const BasicFileBuf&) = delete;
    BasicFileBuf& operator=(const BasicFileBuf&) = delete;

    bool is_open() const;
    // Flushes pending output and closes the file; true when both succeeded.
    bool close();

    const ErrorInfo* error_info() const override;
    const char* name() const override { return m_name.c_str(); }

    AbstractFile* file() const { return m_file; }
    bool reading() const { return m_reading; }
    bool writing() const { return m_writing; }
    // The last fill or flush failed.
    bool error() const { return m_error; }

protected:
    int_type overflow(int_type ch) override;
    int_type underflow() override;
    int_type pbackfail(int_type ch) override;
    std::streamsize showmanyc() override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction,
                     std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;
    std::streambuf* setbuf(char* buffer, std::streamsize n) override;
    int sync() override;

    void set_file_(AbstractFile* file) { m_file = file; }
    void set_name_(std::string name) { m_name = std::move(name); }

private:
    bool begin_reading_();
    bool begin_writing_();
    bool ensure_buffer_();
    // Before a seek or close: pending output goes out, put-back characters are dropped.
    bool leave_mode_();
    // After a repositioning: neither mode, no areas, no error.
    void reset_after_seek_(std::int64_t position);
    void fail_(); // after a failed fill or flush
    bool text_mode_() const;
    // File bytes behind the characters not yet consumed; -1 when they cannot be counted.
    std::int64_t unconsumed_file_bytes_();

    AbstractFile* m_file;       // not owned
    bool m_owns_buffer = false; // the byte buffer was allocated here, not given by setbuf
    bool m_reading = false;     // get mode
    bool m_writing = false;     // put mode
    bool m_error = false;       // reading and writing refused until a seek or close
    bool m_putback_active = false;
    char* m_buffer = nullptr; // the byte buffer; made on the first need
    std::size_t m_buffer_size = 0;
    char* m_saved_get[3] = {}; // the get area while the put-back area is in use
    char m_putback[k_putback_size] = {};
    std::string m_name;
    // Where the file stands after the last fill, flush or seek; -1 when not known. Kept here so
    // that a position inside the read-ahead is answered without asking the file.
    std::int64_t m_file_position = -1;
    std::int64_t m_fill_start = -1;    // the file position where the get area's bytes began
    std::size_t m_fill_file_bytes = 0; // file bytes the last fill consumed (text mode drops CRs)
};

} // namespace zorva::io
