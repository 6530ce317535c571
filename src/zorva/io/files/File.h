// Files of the maker's code: a file object over an operating-system handle whose failures are
// logged on "zorva.io" and never thrown, with an optional text mode for reading. The object
// stream buffers, the log and the level file stand on it.
#pragma once

#include "zorva/errors/ErrorInfo.h"

#include "platform/core/types.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace zorva {

// Open-mode bits; the object streams use the same.
constexpr std::uint32_t k_mode_input = 1;
constexpr std::uint32_t k_mode_output = 2;
constexpr std::uint32_t k_mode_at_end = 4; // move to the end after opening
constexpr std::uint32_t k_mode_append = 8; // every write goes to the end
constexpr std::uint32_t k_mode_truncate = 16;
constexpr std::uint32_t k_mode_binary = 32; // no text conversion when reading

// The library-wide I/O buffer size: the log's collecting buffer and the file stream buffers.
constexpr std::size_t k_io_buffer_size = 4096;

// The base of all files. The public operations forward to the virtual ones; open stores the
// mode on success and close resets it, so the mode is 0 exactly while the file is closed.
class AbstractFile {
public:
    virtual ~AbstractFile() = default;

    bool open(const char* name, std::uint32_t mode);
    bool close();
    std::uint32_t size() { return do_size(); }
    bool flush() { return do_flush(); }
    std::uint32_t read(void* buffer, std::uint32_t count) { return do_read(buffer, count); }
    std::uint32_t write(const void* data, std::uint32_t count) { return do_write(data, count); }
    // Origin 0 beginning, 1 current position, 2 end; the new position or -1.
    std::int32_t seek(std::int32_t distance, int origin) { return do_seek(distance, origin); }
    const SystemErrorInfo& error_detail() const { return do_error_detail(); }

    std::uint32_t mode() const { return m_mode; }
    bool is_open() const { return m_mode != 0; }

protected:
    virtual bool do_open(const char* name, std::uint32_t mode) = 0;
    virtual bool do_close() = 0;
    virtual std::uint32_t do_size() = 0;
    virtual bool do_flush() = 0;
    virtual std::uint32_t do_read(void* buffer, std::uint32_t count) = 0;
    virtual std::uint32_t do_write(const void* data, std::uint32_t count) = 0;
    virtual std::int32_t do_seek(std::int32_t distance, int origin) = 0;
    virtual const SystemErrorInfo& do_error_detail() const = 0;

    void set_mode_(std::uint32_t mode) { m_mode = mode; }

private:
    std::uint32_t m_mode = 0; // the open mode; 0 while closed
};

class File : public AbstractFile {
public:
    File();
    ~File() override;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Modes without bits 4 and 32: 1 read an existing file; 2 or 10 write, creating; 18 write
    // an emptied or new file; 3 read and write, creating; 19 the same, emptied. Any other mode
    // fails. Failures are logged (a warning for input modes, else an error).
    bool open_ex(const char* name, std::uint32_t mode, win::DWORD attributes);
    // Uses a handle opened elsewhere without taking it over.
    bool attach(win::HANDLE handle, std::uint32_t mode);

    win::HANDLE handle() const { return m_handle; }

protected:
    bool do_open(const char* name, std::uint32_t mode) override;
    bool do_close() override;
    std::uint32_t do_size() override;
    bool do_flush() override;
    std::uint32_t do_read(void* buffer, std::uint32_t count) override;
    std::uint32_t do_write(const void* data, std::uint32_t count) override;
    std::int32_t do_seek(std::int32_t distance, int origin) override;
    const SystemErrorInfo& do_error_detail() const override { return *m_error; }

private:
    // Drops carriage returns before line feeds and ends the data at a Ctrl-Z.
    std::uint32_t convert_text_(char* bytes, std::uint32_t count);
    void log_failure_(const char* what);

    win::HANDLE m_handle;                     // the invalid handle while closed
    bool m_owns_handle = false;               // whether closing closes the handle
    std::unique_ptr<SystemErrorInfo> m_error; // the cause of the last failure
};

} // namespace zorva
