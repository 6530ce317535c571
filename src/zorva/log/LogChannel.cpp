#include "zorva/log/LogChannel.h"

#include "zorva/log/LogStream.h"
#include "zorva/log/level_file.h"
#include "zorva/text/BasicStrDup.h"

#include <atomic>
#include <mutex>

namespace zorva {

constinit LogChannel log_error(&main_log_stream, k_log_error);
constinit LogChannel log_warning(&main_log_stream, k_log_warning);
constinit LogChannel log_info(&main_log_stream, k_log_info);

namespace {

thread_local int t_suspension = 0; // the calling thread's open ThreadLogSuspension scopes

// 0 unread, 1 being read, 2 read. The file counts as read from the moment a thread starts on
// it, so nothing done while reading can start a second read; other threads wait until the
// tables are set.
std::atomic<int> g_level_file_state{0};

void read_level_file_once_() {
    if (g_level_file_state.load(std::memory_order_acquire) == 2)
        return;
    int expected = 0;
    if (g_level_file_state.compare_exchange_strong(expected, 1)) {
        read_log_level_file();
        g_level_file_state.store(2, std::memory_order_release);
        g_level_file_state.notify_all();
        return;
    }
    while (expected == 1) {
        g_level_file_state.wait(1);
        expected = g_level_file_state.load(std::memory_order_acquire);
    }
}

} // namespace

std::recursive_mutex& logging_lock() {
    static std::recursive_mutex* lock = new std::recursive_mutex; // usable in exit-time code
    return *lock;
}

struct LogMessage::Sentry {
    explicit Sentry(LogStream& stream) : sentry(stream) {}
    LogStream::Sentry sentry;
};

LogMessage::LogMessage(LogStream* stream, std::shared_ptr<Sentry> sentry)
    : m_stream(stream), m_sentry(std::move(sentry)) {}

std::ostream* LogMessage::stream_() const {
    return m_stream;
}

LogMessage& LogMessage::write_text(const std::string& text) {
    if (m_stream)
        *m_stream << text;
    return *this;
}

LogMessage& LogMessage::write_c_string(const char* text) {
    if (m_stream && text)
        *m_stream << text;
    return *this;
}

LogMessage& LogMessage::write_str_dup(const BasicStrDup& text) {
    if (m_stream)
        *m_stream << text.view();
    return *this;
}

LogMessage& LogMessage::apply_manipulator(std::ostream& (*manipulator)(std::ostream&)) {
    if (m_stream)
        manipulator(*m_stream);
    return *this;
}

LogChannel::LogChannel(const std::string& name, std::int32_t flags, std::int32_t level)
    : m_stream(nullptr), m_stream_source(&main_log_stream),
      m_name(std::make_unique<const std::string>(name)), m_levels(find_or_create_log_levels(name)),
      m_kind(kind_from_flags(flags)), m_level(level) {}

LogChannel::LogChannel(LogStream* stream, std::int32_t flags, std::int32_t level)
    : m_stream(stream), m_stream_source(nullptr), m_name(nullptr), m_levels(nullptr),
      m_kind(kind_from_flags(flags)), m_level(level) {}

const std::string& LogChannel::name() const {
    static const std::string* none = new std::string; // usable in exit-time code
    return m_name ? *m_name : *none;
}

ThreadLogSuspension::ThreadLogSuspension() {
    ++t_suspension;
}

ThreadLogSuspension::~ThreadLogSuspension() {
    --t_suspension;
}

bool ThreadLogSuspension::active() {
    return t_suspension > 0;
}

bool LogChannel::enabled(std::int32_t kind, std::int32_t level) const {
    if (t_suspension > 0)
        return false;
    const LogLevels& own = m_levels ? *m_levels : default_log_levels();
    return master_log_levels().passes(kind, level) && own.passes(kind, level);
}

LogMessage LogChannel::open_sentry(std::int32_t level) const {
    // A suspended thread is inside the log or the level file: it must neither read the level
    // file again nor take the logging lock while it may hold the buffer's.
    if (t_suspension > 0)
        return LogMessage();
    read_level_file_once_();
    if (!enabled(m_kind, level))
        return LogMessage();
    return start_message(name(), m_kind, level);
}

LogMessage LogChannel::open_named(const std::string& name, std::int32_t level) const {
    if (t_suspension > 0)
        return LogMessage();
    read_level_file_once_();
    if (!log_levels_pass_for_name(name, m_kind, level))
        return LogMessage();
    return start_message(name, m_kind, level);
}

LogMessage LogChannel::start_message(const std::string& name, std::int32_t kind,
                                     std::int32_t level) const {
    LogStream* stream = nullptr;
    {
        // Only the stream is made under the logging lock. The buffer's lock is taken after it
        // is left, so a thread holding an open message that starts another one can never wait
        // on the logging lock held by a thread that waits for that buffer.
        std::lock_guard<std::recursive_mutex> guard(logging_lock());
        stream = m_stream.load();
        if (!stream && m_stream_source) {
            stream = m_stream_source();
            m_stream = stream;
        }
    }
    if (!stream)
        return LogMessage();
    // A write that failed once (a full disk) must not silence every later message.
    if (!stream->good())
        stream->clear();
    auto sentry = std::make_shared<LogMessage::Sentry>(*stream);
    stream->file_buf()->begin_message(name.c_str(), kind, level);
    return LogMessage(stream, std::move(sentry));
}

LogMessage LogChannel::message(const char* first) const {
    LogMessage started = begin_message();
    started.write_c_string(first);
    return started;
}

LogMessage LogChannel::message(char first) const {
    LogMessage started = begin_message();
    if (started.active())
        started << first;
    return started;
}

void set_log_levels(std::int32_t mask, std::int32_t n) {
    std::lock_guard<std::recursive_mutex> guard(logging_lock());
    master_log_levels().lower(mask, n);
    default_log_levels().lower(mask, n);
}

bool log_level_enabled(std::int32_t kind, std::int32_t level) {
    std::lock_guard<std::recursive_mutex> guard(logging_lock());
    return master_log_levels().passes(kind, level);
}

bool log_levels_pass_for_name(const std::string& name, std::int32_t kind, std::int32_t level) {
    std::lock_guard<std::recursive_mutex> guard(logging_lock());
    LogLevels* own = find_log_levels(name);
    return master_log_levels().passes(kind, level) &&
           (own ? *own : default_log_levels()).passes(kind, level);
}

} // namespace zorva
