/*
 * Turns the characters written to a log stream into prefixed, indented lines for the log file and,
 * for errors and warnings, the debugger. A message first takes a Sentry, which holds the buffer's
 * lock, then calls begin_message to set its name, kind and prefix. Its characters collect in the
 * put area until that overflows or is flushed, and both paths end in write_pending. The file is
 * opened there, when there is text to write, not when the stream is made.
 */
#include "zorva/log/LogStream.h"

#include "zorva/io/paths/paths.h"
#include "zorva/log/LogChannel.h"
#include "zorva/log/open_with_fallback.h"

#include "platform/core/debug.h"
#include "platform/fs/files.h"
#include "platform/fs/path_resolver.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace zorva {

LogFileBuf::LogFileBuf() : m_debugger_attached(win::IsDebuggerPresent() != 0) {
    win::InitializeCriticalSection(&m_lock);
}

LogFileBuf::~LogFileBuf() {
    // What is still pending is dropped, as the last message already answered its flush.
    delete[] m_buffer;
    m_file.close();
    win::DeleteCriticalSection(&m_lock);
}

void LogFileBuf::set_file(const char* name, std::int32_t mode) {
    m_file_name = name ? name : "";
    // Without a name the mode is 0, which makes overflow refuse text unless a debugger is
    // attached.
    m_open_mode = m_file_name.empty() ? 0 : mode;
}

std::string LogFileBuf::format_line(const char* name, std::int32_t kind) {
    std::string prefix = "[";
    prefix += name ? name : "";
    prefix += "] ";
    if (kind == k_log_error)
        prefix += "error: ";
    else if (kind == k_log_warning)
        prefix += "warning: ";
    return prefix;
}

void LogFileBuf::begin_message(const char* name, std::int32_t kind, std::int32_t level) {
    const char* new_name = name ? name : "";
    // Text left from a message of another name or kind must go out under its own prefix, before
    // the fields below replace it.
    if (pptr() != pbase() && (kind != m_current_kind || m_current_name != new_name))
        write_pending(traits_type::eof());
    m_current_name = new_name;
    m_current_kind = kind;
    m_current_level = level;
    m_line_prefix = format_line(new_name, kind);
    m_continuation_pending = false;
    m_at_message_start = true;
}

LogFileBuf::int_type LogFileBuf::overflow(int_type ch) {
    // A buffer without a file still collects while a debugger takes the copy.
    if (!(m_open_mode & k_mode_output) && !m_debugger_attached)
        return traits_type::eof();
    // There is no put area at first, so the first character arrives here and creates it.
    if (!m_buffer) {
        m_buffer = new char[k_buffer_size];
        setp(m_buffer, m_buffer + k_buffer_size - 2);
        if (traits_type::eq_int_type(ch, traits_type::eof()))
            return 0;
        *pptr() = traits_type::to_char_type(ch);
        pbump(1);
        return ch;
    }
    return write_pending(ch);
}

int LogFileBuf::sync() {
    return traits_type::eq_int_type(write_pending(traits_type::eof()), traits_type::eof()) ? -1 : 0;
}

LogFileBuf::int_type LogFileBuf::write_pending(int_type ch) {
    bool has_char = !traits_type::eq_int_type(ch, traits_type::eof());
    std::string pending;
    if (pbase())
        pending.assign(pbase(), pptr());
    if (has_char)
        pending += traits_type::to_char_type(ch);
    // A plain flush has no character to return, so 0 stands for success, being distinct from eof.
    int_type success = has_char ? ch : 0;
    if (pending.empty())
        return success;

    // Whatever this thread would log from here on (the file's own messages, a failed write)
    // would come back into this buffer: it stays out. Other threads wait on the buffer's lock.
    ThreadLogSuspension quiet;
    if (!m_file.is_open() && !m_file_name.empty())
        open_file_();

    // With the prefix "[a] error: " of 11 characters, "x\ny\n" comes out as the prefix and x, then
    // 11 spaces and y.
    std::string indent(m_line_prefix.size(), ' ');
    std::string out;
    out.reserve(pending.size() + m_line_prefix.size() * 2);
    if (m_at_message_start) {
        out += m_line_prefix;
        m_at_message_start = false;
    } else if (m_continuation_pending) {
        out += indent;
        m_continuation_pending = false;
    }
    for (std::size_t i = 0; i < pending.size(); ++i) {
        out += pending[i];
        if (pending[i] == '\n' && i + 1 < pending.size())
            out += indent;
    }
    // A newline at the very end gets no indent yet: the message may be over. If more of it comes,
    // the next call adds the indent first.
    m_continuation_pending = pending.back() == '\n';

    bool written = false;
    if (m_debugger_attached) {
        if (m_current_kind == k_log_error || m_current_kind == k_log_warning)
            win::OutputDebugStringA(out.c_str());
        written = true;
    }
    if (m_file.is_open() && m_file.write(out.data(), static_cast<std::uint32_t>(out.size())) > 0)
        written = true;
    // The put area is emptied even when nothing could be written, so failed text is dropped and
    // not tried again.
    if (m_buffer)
        setp(m_buffer, m_buffer + k_buffer_size - 2);
    return written ? success : traits_type::eof();
}

void LogFileBuf::open_file_() {
    std::string opened;
    // When the open fails the name is cleared, so later flushes do not try it again.
    if (open_with_fallback(m_file, m_file_name.c_str(), m_open_mode, &opened)) {
        // Absolute, so that it still names the file after the current folder changes.
        char absolute[4096];
        const win::DWORD length =
            win::GetFullPathNameA(opened.c_str(), sizeof absolute, absolute, nullptr);
        // The call returns 0 on failure and the needed size when the array is too small; both
        // cases fall back to resolve_path.
        m_opened_path =
            length > 0 && length < sizeof absolute ? absolute : win::resolve_path(opened);
    } else
        m_file_name.clear();
}

LogStream::Sentry::Sentry(LogStream& stream) : m_sentry(stream), m_lock(stream.file_buf()->lock()) {
    // A critical section can be entered again by its owner, so a thread with an open message can
    // start another on the same stream.
    win::EnterCriticalSection(m_lock);
}

LogStream::Sentry::~Sentry() {
    win::LeaveCriticalSection(m_lock);
}

LogStream::LogStream(LogFileBuf* buffer) : std::ostream(buffer), m_buffer(buffer) {}

LogStream::LogStream(LogFileBuf* buffer, const char* file_name, std::int32_t mode)
    : std::ostream(buffer), m_buffer(buffer) {
    buffer->set_file(file_name, static_cast<std::int32_t>(mode | k_mode_output));
}

LogStream* main_log_stream() {
    // LogChannel::start_message calls this with the lock already held, which works because the
    // mutex is recursive.
    std::lock_guard<std::recursive_mutex> guard(logging_lock());
    // Declared before the stream that points to it, so it is destroyed after it.
    static LogFileBuf buffer;
    static LogStream stream(&buffer, log_file_name(), k_mode_output | k_mode_truncate);
    return &stream;
}

namespace {

void build_log_name_(char (&out)[PathBuffer::k_capacity + 1], const char* extension) {
    std::string base = "_zorva";
    PathBuffer module;
    // A module named "game" gives "game.log" and "game.log.ini"; "_zorva" remains when the path or
    // its name part is not available.
    if (get_module_path(module)) {
        std::string_view name = split_path(module.view()).name;
        if (!name.empty())
            base = name;
    }
    std::snprintf(out, sizeof out, "%s%s", base.c_str(), extension);
}

} // namespace

const char* log_file_name() {
    static char name[PathBuffer::k_capacity + 1];
    static std::once_flag once;
    std::call_once(once, [] { build_log_name_(name, ".log"); });
    return name;
}

const char* log_level_file_name() {
    static char name[PathBuffer::k_capacity + 1];
    static std::once_flag once;
    std::call_once(once, [] { build_log_name_(name, ".log.ini"); });
    return name;
}

} // namespace zorva
