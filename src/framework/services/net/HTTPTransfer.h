// One HTTP request over a plain TCP connection on a worker thread, polled by its caller through
// a result code; the crash report's submission uses one process-wide instance. Transfers take
// part in demos: a recording keeps every change of a result (command 17), a playback takes the
// results from the demo and touches no network.
#pragma once

#include "platform/net/winsock.h"

#include <atomic>
#include <cstdint>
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
    static constexpr int k_bad_status = 4;
    static constexpr int k_aborted = 5;
    static constexpr int k_socket_failed = 6;
    static constexpr int k_no_host = 7;
    static constexpr int k_connect_failed = 8;
    static constexpr int k_send_failed = 9;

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

    // The response body; empty while the result is pending.
    std::string get_content() const;
    int get_id() const { return m_transfer_id; }
    const std::string& get_protocol() const { return m_protocol; }
    const std::string& get_host() const { return m_host; }
    std::uint16_t get_port() const { return m_port; }
    const std::string& get_path() const { return m_path; }
    std::int32_t get_content_length() const { return m_content_length.load(); }

private:
    void fail(int result);
    bool wait_socket(bool read, bool write);
    void run();
    void update_demo();
    void receive_();
    void join_worker_();

    std::int32_t m_transfer_id = 0;
    std::atomic<win::SOCKET> m_socket{0}; // 0 when none
    std::string m_send_text;              // what remains to be sent; the worker's while it runs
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
    std::thread m_worker;
};

} // namespace Lumo
