// One HTTP request over a plain TCP connection on a worker thread, polled by its caller through
// a result code; the crash report's submission uses one process-wide instance. Transfers take
// part in demos: a recording keeps every change of a result (command 17), a playback takes the
// results from the demo and touches no network. A response done is a whole one: a body cut short,
// a peer that stays silent past the deadline or sends more than the caller allows ends in a
// failure of its own.
#pragma once

#include "platform/core/types.h"
#include "platform/net/winsock.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace Lumo {

class HTTPTransfer {
public:
    // Result codes.
    static constexpr int k_done = 0;
    static constexpr int k_idle = 1;
    static constexpr int k_pending = 2;
    static constexpr int k_not_found = 3;
    static constexpr int k_bad_status = 4; // neither 200 nor 404, or no status line at all
    static constexpr int k_aborted = 5;
    static constexpr int k_socket_failed = 6;
    static constexpr int k_no_host = 7;
    static constexpr int k_connect_failed = 8;
    static constexpr int k_send_failed = 9;
    static constexpr int k_cut_short = 10;      // closed inside the headers or a sized body
    static constexpr int k_chunks_unended = 11; // closed before the chunked body's 0 chunk
    static constexpr int k_bad_chunk = 12;      // a chunk size that is no hexadecimal number
    static constexpr int k_headers_too_long = 13;
    static constexpr int k_body_too_long = 14; // over the caller's cap
    static constexpr int k_timed_out = 15;     // the peer was silent past the deadline
    static constexpr int k_bad_length = 16;    // a Content-Length that is no size
    static constexpr int k_worker_failed = 17; // no worker thread, or it stopped on an error

    static constexpr std::size_t k_default_max_body = 4 * 1024 * 1024;
    static constexpr win::DWORD k_default_timeout_ms = 30000;

    HTTPTransfer();
    virtual ~HTTPTransfer();
    HTTPTransfer(const HTTPTransfer&) = delete;
    HTTPTransfer& operator=(const HTTPTransfer&) = delete;

    // Sends the request text byte for byte to the URL's host and port.
    void post(const std::string& url, const std::string& request);
    void prepare(const std::string& url);
    void start();
    // Safe from any thread; the worker notices within one wait step.
    void abort();
    void reset();
    int get_result();
    void wait_for();

    // Limits of the requests that follow, set before they start: the body's size in bytes, and
    // how long the peer may stay silent (connecting, sending or receiving) on the platform clock,
    // the virtual one under test. A headless transfer also waits that long in real time, so a
    // main thread that spins the virtual clock cannot give up on a peer that is still answering.
    void set_max_body(std::size_t bytes) { m_max_body = bytes; }
    void set_timeout_ms(win::DWORD milliseconds) { m_timeout_ms = milliseconds; }

    // The response body; empty while the result is pending.
    std::string get_content() const;
    int get_id() const { return m_transfer_id; }
    const std::string& get_protocol() const { return m_protocol; }
    const std::string& get_host() const { return m_host; }
    std::uint16_t get_port() const { return m_port; }
    const std::string& get_path() const { return m_path; }
    std::int32_t get_content_length() const { return m_content_length.load(); }
    // Whether a worker thread owns the transfer now.
    bool worker_running() const { return m_worker_running.load(std::memory_order_acquire); }

private:
    void fail(int result);
    bool wait_socket(bool read, bool write);
    void run();
    void update_demo();
    void connect_and_send_(win::SOCKET socket);
    void receive_(win::SOCKET socket);
    // The worker's last act: the result, then the flags that let callers go on.
    void finish_run_();
    void join_worker_();
    void note_activity_();
    bool silent_too_long_() const;

    std::int32_t m_transfer_id = 0;
    std::atomic<win::SOCKET> m_socket{win::INVALID_SOCKET}; // the connection; INVALID_SOCKET: none
    std::string m_send_text; // what remains to be sent; the worker's while it runs
    std::string m_url;
    std::string m_protocol;
    std::string m_host;
    std::uint16_t m_port = 80;
    std::string m_path;
    std::atomic<std::int32_t> m_content_length{0};
    std::string m_content; // written by the worker before the result leaves pending
    std::atomic<bool> m_pending{false};
    std::atomic<bool> m_worker_running{false};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_aborted{false};
    std::atomic<std::int32_t> m_result{k_idle};
    std::int32_t m_last_recorded_result = k_idle; // the result last written to or read from a demo
    // The worker's failure so far, published as the result when it ends; the last one counts.
    std::atomic<std::int32_t> m_failure{k_pending};
    std::size_t m_max_body = k_default_max_body;
    win::DWORD m_timeout_ms = k_default_timeout_ms;
    win::DWORD m_activity_tick = 0;        // platform clock at the last sign of the peer
    win::ULONGLONG m_activity_real_ns = 0; // and the machine's clock then; the worker's
    std::mutex m_worker_lock;              // guards m_worker
    std::thread m_worker;
};

namespace testing {
// The next worker start fails, as a system out of threads refuses one.
void refuse_next_worker_start();
} // namespace testing

} // namespace Lumo
