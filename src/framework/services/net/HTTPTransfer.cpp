#include "framework/services/net/HTTPTransfer.h"

#include "framework/app/LumoAppBase.h"
#include "framework/app/demo_records.h"
#include "framework/services/text/numbers.h"
#include "framework/services/text/strings.h"
#include "platform/sys/clock.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace Lumo {

namespace {

constexpr int k_receive_size = 256;
constexpr long k_wait_step_us = 100000;
constexpr win::DWORD k_poll_ms = 20;

// Recording and playback make the same transfers, so the ids, and with them the demo's
// commands, match.
std::atomic<std::int32_t> g_next_transfer_id{1};

std::int32_t take_id_() {
    return g_next_transfer_id.fetch_add(1);
}

} // namespace

HTTPTransfer::HTTPTransfer() : m_transfer_id(take_id_()) {}

HTTPTransfer::~HTTPTransfer() {
    abort();
    while (m_worker_running.load(std::memory_order_acquire))
        win::Sleep(k_poll_ms);
    join_worker_();
}

void HTTPTransfer::join_worker_() {
    if (m_worker.joinable())
        m_worker.join();
}

void HTTPTransfer::post(const std::string& url, const std::string& request) {
    prepare(url);
    m_send_text = request;
    start();
}

void HTTPTransfer::prepare(const std::string& url) {
    reset();
    m_transfer_id = take_id_();
    m_url = url;
    m_stop = false;
    m_aborted = false;
    m_result.store(k_pending, std::memory_order_release);
    m_content.clear();
    m_content_length = 0;
    m_port = 80;
    m_protocol.clear();
    std::size_t host_start = 0;
    std::size_t slashes = url.find("//");
    if (slashes != std::string::npos) {
        m_protocol = url.substr(0, slashes > 0 ? slashes - 1 : 0);
        host_start = slashes + 2;
    }
    std::size_t path_start = url.find('/', host_start);
    if (path_start == std::string::npos) {
        m_host = url.substr(host_start);
        m_path = "/";
    } else {
        m_host = url.substr(host_start, path_start - host_start);
        m_path = url.substr(path_start);
    }
    std::size_t colon = m_host.find(':');
    if (colon != std::string::npos) {
        m_port = static_cast<std::uint16_t>(std::atoi(m_host.c_str() + colon + 1));
        m_host.resize(colon);
    }
}

void HTTPTransfer::start() {
    m_pending = true;
    LumoAppBase* app = g_app;
    if (app && app->m_playing_demo)
        return;
    join_worker_();
    m_worker_running.store(true, std::memory_order_release);
    m_worker = std::thread([this] { run(); });
}

void HTTPTransfer::abort() {
    m_aborted = true;
    m_stop = true;
}

void HTTPTransfer::reset() {
    if (m_worker_running.load(std::memory_order_acquire)) {
        abort();
        wait_for();
    }
    while (m_worker_running.load(std::memory_order_acquire))
        win::Sleep(k_poll_ms);
    join_worker_();
    m_result.store(k_idle, std::memory_order_release);
    m_last_recorded_result = k_idle;
    m_transfer_id = take_id_();
    m_content.clear();
    m_url.clear();
    m_send_text.clear();
    m_path.clear();
    m_stop = false;
    m_aborted = false;
}

int HTTPTransfer::get_result() {
    update_demo();
    return m_result.load(std::memory_order_acquire);
}

void HTTPTransfer::wait_for() {
    while (m_pending.load(std::memory_order_acquire)) {
        update_demo();
        win::Sleep(k_poll_ms);
    }
}

std::string HTTPTransfer::get_content() const {
    if (m_result.load(std::memory_order_acquire) == k_pending)
        return {};
    return m_content;
}

void HTTPTransfer::fail(int result) {
    m_result.store(result, std::memory_order_release);
    m_stop = true;
}

bool HTTPTransfer::wait_socket(bool read, bool write) {
    const auto socket = static_cast<int>(m_socket.load());
    while (!m_stop) {
        fd_set read_set;
        fd_set write_set;
        fd_set error_set;
        FD_ZERO(&read_set);
        FD_ZERO(&write_set);
        FD_ZERO(&error_set);
        if (read)
            FD_SET(socket, &read_set);
        if (write)
            FD_SET(socket, &write_set);
        FD_SET(socket, &error_set);
        win::timeval wait{};
        wait.tv_usec = k_wait_step_us;
        int count = win::select(0, &read_set, &write_set, &error_set, &wait);
        if (count == win::SOCKET_ERROR || FD_ISSET(socket, &error_set)) {
            fail(k_socket_failed);
            return false;
        }
        if (FD_ISSET(socket, &read_set) || FD_ISSET(socket, &write_set))
            return true;
    }
    return true;
}

void HTTPTransfer::run() {
    win::WSADATA data;
    win::WSAStartup(win::MAKEWORD(1, 1), &data);
    win::SOCKET socket = win::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (socket == win::INVALID_SOCKET) {
        fail(k_socket_failed);
    } else {
        m_socket = socket;
        win::u_long non_blocking = 1;
        win::ioctlsocket(socket, win::FIONBIO, &non_blocking);
        if (!m_stop) {
            win::sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(m_port);
            unsigned long ip = win::inet_addr(m_host.c_str());
            if (ip == win::INADDR_NONE_VALUE) {
                win::hostent* host = win::gethostbyname(m_host.c_str());
                if (host && host->h_addr_list && host->h_addr_list[0])
                    std::memcpy(&address.sin_addr, host->h_addr_list[0], sizeof address.sin_addr);
                else
                    fail(k_no_host);
            } else {
                address.sin_addr.s_addr = static_cast<in_addr_t>(ip);
            }
            if (!m_stop) {
                if (win::connect(socket, reinterpret_cast<const win::sockaddr*>(&address),
                                 sizeof address) == win::SOCKET_ERROR &&
                    win::WSAGetLastError() != win::WSAEWOULDBLOCK)
                    fail(k_connect_failed);
                else if (!wait_socket(false, true))
                    fail(k_connect_failed);
            }
        }
        while (!m_send_text.empty() && !m_stop) {
            if (!wait_socket(false, true) || m_stop)
                break;
            int sent =
                win::send(socket, m_send_text.data(), static_cast<int>(m_send_text.size()), 0);
            if (sent < 1) {
                fail(k_send_failed);
                break;
            }
            m_send_text.erase(0, static_cast<std::size_t>(sent));
        }
        receive_();
        win::closesocket(socket);
        m_socket = 0;
    }
    win::WSACleanup();
    if (m_aborted) {
        m_stop = true;
        m_result.store(k_aborted, std::memory_order_release);
    } else {
        std::int32_t pending = k_pending;
        m_result.compare_exchange_strong(pending, k_done, std::memory_order_acq_rel);
    }
    m_worker_running.store(false, std::memory_order_release);
    m_pending.store(false, std::memory_order_release);
}

void HTTPTransfer::receive_() {
    const win::SOCKET socket = m_socket.load();
    std::string received;
    std::size_t position = 0;
    std::size_t previous = 0;
    bool chunked = false;
    bool headers_done = false;
    bool chunk_open = false;
    bool chunk_end_due = false; // the line end after a chunk's data is still to be passed
    std::int64_t chunk_left = 0;
    std::int64_t content_left = 0;
    // The body goes straight into the transfer: every append comes before the worker stores a
    // result other than pending, and none after (the worker's own failure ends its loop).
    std::string& content = m_content;
    while (!m_stop) {
        if (position == previous) {
            if (!wait_socket(true, false) || m_stop)
                break;
            char piece[k_receive_size];
            int got = win::recv(socket, piece, k_receive_size, 0);
            if (got < 1)
                break;
            received.append(piece, static_cast<std::size_t>(got));
        }
        previous = position;
        if (!headers_done) {
            std::size_t end = received.find("\r\n", position);
            if (end == std::string::npos)
                continue;
            std::string line = received.substr(position, end - position);
            position = end + 2;
            if (line.compare(0, 7, "HTTP/1.") == 0) {
                std::string status = line.size() > 9 ? line.substr(9, 3) : std::string();
                if (status == "404")
                    fail(k_not_found);
                else if (status != "200")
                    fail(k_bad_status);
            } else if (line == "Transfer-Encoding: chunked") {
                chunked = true;
            } else if (line.compare(0, 19, "Transfer-Encoding: ") == 0) {
                if (line.substr(19) != "identity")
                    chunked = true;
            } else if (line.compare(0, 16, "Content-Length: ") == 0) {
                content_left = std::atoi(line.c_str() + 16);
                m_content_length = static_cast<std::int32_t>(content_left);
            } else if (line.empty()) {
                headers_done = true;
            }
            continue;
        }
        std::size_t available = received.size() - position;
        if (chunked) {
            if (chunk_end_due) {
                // Wait for both bytes rather than step past what has arrived.
                if (available < 2)
                    continue;
                position += 2;
                chunk_end_due = false;
                continue;
            }
            if (!chunk_open) {
                std::size_t end = received.find("\r\n", position);
                if (end == std::string::npos)
                    continue;
                std::int32_t size = 0;
                if (!string_to_int("0x" + trim(received.substr(position, end - position)), size) ||
                    size <= 0)
                    break;
                position = end + 2;
                chunk_open = true;
                chunk_left = size;
                available = received.size() - position;
            }
            auto take = static_cast<std::size_t>(
                std::min<std::int64_t>(chunk_left, static_cast<std::int64_t>(available)));
            content.append(received, position, take);
            position += take;
            chunk_left -= static_cast<std::int64_t>(take);
            if (chunk_left == 0) {
                chunk_open = false;
                chunk_end_due = true;
            }
        } else if (content_left < 1) {
            content.append(received, position, std::string::npos);
            position = received.size();
        } else {
            auto take = static_cast<std::size_t>(
                std::min<std::int64_t>(content_left, static_cast<std::int64_t>(available)));
            content.append(received, position, take);
            position += take;
            content_left -= static_cast<std::int64_t>(take);
            if (content_left == 0)
                break;
        }
        // What was parsed no longer needs keeping.
        if (position > 4096) {
            received.erase(0, position);
            previous -= std::min(previous, position);
            position = 0;
        }
    }
}

void HTTPTransfer::update_demo() {
    LumoAppBase* app = g_app;
    if (!app)
        return;
    if (app->m_playing_demo) {
        if (!app->read_demo_header() || app->m_demo_short_record ||
            app->m_demo_command != static_cast<int>(DemoCommand::http_result))
            return;
        int before_id = app->m_demo_buffer.get_read_pos();
        auto id = static_cast<std::int32_t>(app->m_demo_buffer.read_long());
        if (id != m_transfer_id) {
            app->m_demo_buffer.set_read_pos(before_id);
            return;
        }
        std::int32_t result = app->m_demo_buffer.read_byte();
        m_content = app->m_demo_buffer.read_string();
        m_result.store(result, std::memory_order_release);
        m_last_recorded_result = result;
        app->m_demo_need_header = true;
        if (result != k_pending)
            m_pending = false;
    } else if (app->m_recording_demo) {
        std::int32_t result = m_result.load(std::memory_order_acquire);
        if (result == m_last_recorded_result)
            return;
        app->begin_demo_record();
        write_demo_kind(app->m_demo_buffer, DemoCommand::http_result);
        app->m_demo_buffer.write_long(static_cast<std::uint32_t>(m_transfer_id));
        app->m_demo_buffer.write_byte(static_cast<std::uint8_t>(result));
        app->m_demo_buffer.write_string(result == k_pending ? std::string() : m_content);
        m_last_recorded_result = result;
    }
}

} // namespace Lumo
