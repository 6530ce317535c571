// Named log channels and the messages built on them. A channel pairs a name with one message
// kind; whether a message is written is decided by the level tables before anything is
// formatted. Logging one line:
//     log_info.message("loaded ") << count << std::endl;
#pragma once

#include "zorva/log/LogLevels.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>

namespace zorva {

class BasicStrDup;
class LogStream;
class LogChannel;

using LogStreamSource = LogStream* (*)();

// One message: appends reach the stream only when the message passed its tables. Copies share
// the sentry, which holds the stream's buffer locked until the last copy is released.
class LogMessage {
public:
    LogMessage() = default;

    bool active() const { return m_stream != nullptr; }

    LogMessage& write_text(const std::string& text);
    LogMessage& write_c_string(const char* text);
    LogMessage& write_str_dup(const BasicStrDup& text);
    LogMessage& apply_manipulator(std::ostream& (*manipulator)(std::ostream&));

    LogMessage& operator<<(const std::string& text) { return write_text(text); }
    LogMessage& operator<<(const char* text) { return write_c_string(text); }
    LogMessage& operator<<(const BasicStrDup& text) { return write_str_dup(text); }
    LogMessage& operator<<(std::ostream& (*manipulator)(std::ostream&)) {
        return apply_manipulator(manipulator);
    }
    template <class T>
    LogMessage& operator<<(const T& value) {
        if (m_stream)
            *stream_() << value;
        return *this;
    }

private:
    friend class LogChannel;
    struct Sentry;
    LogMessage(LogStream* stream, std::shared_ptr<Sentry> sentry);
    std::ostream* stream_() const;

    LogStream* m_stream = nullptr;    // null when the message does not pass
    std::shared_ptr<Sentry> m_sentry; // keeps the buffer locked while the message is built
};

class LogChannel {
public:
    // Flags: bit 1 error, else bit 2 warning, else information.
    static constexpr std::int32_t kind_from_flags(std::int32_t flags) {
        return (flags & 1) ? k_log_error : (flags & 2) ? k_log_warning : k_log_info;
    }

    // A named channel writing to the main log; its table is the name's registry entry.
    LogChannel(const std::string& name, std::int32_t flags, std::int32_t level);
    // A channel bound to a stream of its own: no name, no table of its own.
    LogChannel(LogStream* stream, std::int32_t flags, std::int32_t level);
    // The unnamed process-wide channels, usable before any start-up code runs.
    constexpr LogChannel(LogStreamSource source, std::int32_t kind)
        : m_stream(nullptr), m_stream_source(source), m_name(nullptr), m_levels(nullptr),
          m_kind(kind), m_level(0) {}
    LogChannel(const LogChannel&) = delete;
    LogChannel& operator=(const LogChannel&) = delete;

    // False while the calling thread's logging is suspended; otherwise the master table and the
    // channel's own (or the default) table must pass.
    bool enabled(std::int32_t kind, std::int32_t level) const;
    LogMessage open_sentry(std::int32_t level) const;
    LogMessage open_named(const std::string& name, std::int32_t level) const;
    LogMessage start_message(const std::string& name, std::int32_t kind, std::int32_t level) const;
    LogMessage begin_message() const { return open_sentry(m_level); }
    LogMessage message(const char* first) const;
    LogMessage message(const std::string& first) const { return message(first.c_str()); }
    LogMessage message(char first) const;

    // Empty for the unnamed channels.
    const std::string& name() const;
    std::int32_t kind() const { return m_kind; }
    std::int32_t level() const { return m_level; }
    // The stream once the first passing message made it; null before.
    LogStream* stream() const { return m_stream.load(); }

private:
    mutable std::atomic<LogStream*> m_stream; // set by the first passing message, when sourced
    LogStreamSource m_stream_source;          // main_log_stream for named channels
    // Held apart so that the unnamed channels stay constant-initialisable; null means no name.
    std::unique_ptr<const std::string> m_name;
    LogLevels* m_levels; // the name's registry entry; null means the default table
    std::int32_t m_kind;
    std::int32_t m_level; // level of begin_message and message
};

extern constinit LogChannel log_error;
extern constinit LogChannel log_warning;
extern constinit LogChannel log_info;

// Lowers the master and default tables for the kinds in the mask.
void set_log_levels(std::int32_t mask, std::int32_t n);
// Whether the master table passes the kind and level.
bool log_level_enabled(std::int32_t kind, std::int32_t level);
// The master table and the name's entry (or the default table) both pass.
bool log_levels_pass_for_name(const std::string& name, std::int32_t kind, std::int32_t level);
// The process-wide lock over the level tables and the creation of streams.
std::recursive_mutex& logging_lock();

// Holds back the calling thread's own messages while it lives, as while the log file is opened
// or the level file read: other threads go on logging. Scopes nest.
class ThreadLogSuspension {
public:
    ThreadLogSuspension();
    ~ThreadLogSuspension();
    ThreadLogSuspension(const ThreadLogSuspension&) = delete;
    ThreadLogSuspension& operator=(const ThreadLogSuspension&) = delete;

    // Whether the calling thread's messages are held back now.
    static bool active();
};

} // namespace zorva

// A soft check: a failed condition is logged as "EXPECT: <condition>" and execution goes on.
#define ZORVA_EXPECT(condition)                                                                    \
    do {                                                                                           \
        if (!(condition))                                                                          \
            ::zorva::log_error.message("EXPECT: " #condition) << std::endl;                        \
    } while (0)
#define ZORVA_EXPECT_MSG(condition, text)                                                          \
    do {                                                                                           \
        if (!(condition))                                                                          \
            ::zorva::log_error.message("EXPECT: ") << (text) << std::endl;                         \
    } while (0)
