// The main log: an output stream over a buffer that puts the channel's prefix before the first
// line of each message, indents its further lines under the text, copies errors and warnings to
// the debugger when one was attached, and writes everything to the log file.
#pragma once

#include "zorva/io/files/File.h"

#include "platform/sys/critical_section.h"

#include <cstdint>
#include <ostream>
#include <streambuf>
#include <string>

namespace zorva {

class LogFileBuf : public std::basic_streambuf<char> {
public:
    static constexpr std::size_t k_buffer_size = k_io_buffer_size;

    LogFileBuf();
    ~LogFileBuf() override;
    LogFileBuf(const LogFileBuf&) = delete;
    LogFileBuf& operator=(const LogFileBuf&) = delete;

    // Copies the name (empty for null) and keeps the mode, or 0 when there is no name.
    void set_file(const char* name, std::int32_t mode);
    // Called when a message starts, while its sentry holds the lock: flushes text pending under
    // another channel or kind, then takes the new prefix.
    void begin_message(const char* name, std::int32_t kind, std::int32_t level);
    // Writes what is pending, with the character unless it is end-of-file.
    int_type write_pending(int_type ch);
    // "[name] ", then "error: " or "warning: " for those kinds.
    static std::string format_line(const char* name, std::int32_t kind);

    win::CRITICAL_SECTION* lock() { return &m_lock; }
    // The name the log file was asked to open under; empty after a failed open.
    const std::string& file_name() const { return m_file_name; }
    // Where the file was actually opened, as a path on disk; empty while it is not open.
    const std::string& opened_path() const { return m_opened_path; }
    bool file_open() const { return m_file.is_open(); }

protected:
    int_type overflow(int_type ch) override;
    int sync() override;

private:
    // Opens the file where it can; empties the name for good when it cannot.
    void open_file_();

    win::CRITICAL_SECTION m_lock;    // entered by every message's sentry
    bool m_debugger_attached;        // a debugger was attached when the buffer was built
    File m_file;                     // the log file, opened on the first write
    std::int32_t m_open_mode = 0;    // 0 when there is no file name
    std::string m_file_name;         // the name to open; emptied for good when opening fails
    std::string m_opened_path;       // where the file was opened, on disk
    char* m_buffer = nullptr;        // the collecting area, allocated on the first output
    std::string m_current_name;      // the current channel's name
    std::int32_t m_current_kind = 2; // kind of the message being collected
    std::int32_t m_current_level = 0;
    std::string m_line_prefix;
    bool m_at_message_start = true;
    bool m_continuation_pending = false; // the last write ended a line inside a message
};

class LogStream : public std::ostream {
public:
    // Keeps the buffer locked from the start of a message until its last holder goes; entered
    // after the standard sentry is built, left before its end-of-output step.
    class Sentry {
    public:
        explicit Sentry(LogStream& stream);
        ~Sentry();
        Sentry(const Sentry&) = delete;
        Sentry& operator=(const Sentry&) = delete;
        bool good() const { return static_cast<bool>(m_sentry); }

    private:
        std::ostream::sentry m_sentry;
        win::CRITICAL_SECTION* m_lock;
    };

    explicit LogStream(LogFileBuf* buffer);
    LogStream(LogFileBuf* buffer, const char* file_name, std::int32_t mode);

    LogFileBuf* file_buf() const { return m_buffer; }

private:
    LogFileBuf* m_buffer;
};

// The stream of every named channel, built on first use over the log file.
LogStream* main_log_stream();
// The executable's base name with ".log" / ".log.ini"; "_zorva" when it is not known.
const char* log_file_name();
const char* log_level_file_name();

} // namespace zorva
