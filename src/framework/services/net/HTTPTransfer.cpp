/*
 * Runs one HTTP request at a time on a worker thread while the owner polls for its result. prepare
 * splits the URL and start launches run, which connects, sends, receives through the parser and
 * lets finish_run_ publish the outcome. Failures are noted in m_failure and become visible in
 * m_result only at the end, after the content is in place. During demo playback no worker starts:
 * update_demo supplies results from the recording, so the owner has to keep calling get_result or
 * wait_for.
 */
#include "framework/services/net/HTTPTransfer.h"

#include "framework/app/LumoAppBase.h"
#include "framework/app/demo_records.h"
#include "framework/services/net/HTTPResponseParser.h"
#include "platform/sys/clock.h"

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>

namespace Lumo {

namespace {

constexpr int k_receive_size = 256;
// Upper bound on one poll, and so on how long a waiting worker takes to notice m_stop.
constexpr int k_wait_step_ms = 100;
constexpr win::DWORD k_poll_ms = 20;

// Recording and playback make the same transfers, so the ids, and with them the demo's
// commands, match.
std::atomic<std::int32_t> g_next_transfer_id{1};
std::atomic<bool> g_refuse_next_start{false};

std::int32_t take_id_() {
    return g_next_transfer_id.fetch_add(1);
}

} // namespace

namespace testing {

// Works once: the next start that gets as far as making a thread takes the failure path instead.
void refuse_next_worker_start() {
    g_refuse_next_start = true;
}

} // namespace testing

HTTPTransfer::HTTPTransfer() : m_transfer_id(take_id_()) {}

// The worker uses this object's members, so destruction blocks until it has ended.
HTTPTransfer::~HTTPTransfer() {
    abort();
    while (m_worker_running.load(std::memory_order_acquire))
        win::Sleep(k_poll_ms);
    // The flag alone is not enough: finish_run_ still writes m_pending after clearing
    // m_worker_running, and destroying a joinable std::thread ends the program.
    join_worker_();
}

void HTTPTransfer::join_worker_() {
    std::lock_guard<std::mutex> guard(m_worker_lock);
    if (m_worker.joinable())
        m_worker.join();
}

void HTTPTransfer::post(const std::string& url, const std::string& request) {
    prepare(url);
    // Must follow prepare, whose reset clears the send text.
    m_send_text = request;
    start();
}

void HTTPTransfer::prepare(const std::string& url) {
    reset();
    // reset has taken an id as well, so each prepare uses up two. Changing that number shifts the
    // ids that demo records are matched by.
    m_transfer_id = take_id_();
    m_url = url;
    m_stop = false;
    m_aborted = false;
    // In m_failure this value means that nothing has failed so far; finish_run_ turns it into
    // k_done.
    m_failure = k_pending;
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
        // The port is read before the host is cut: "host:8080" gives 8080 and then "host". Without
        // a colon the default of 80 stays.
        m_port = static_cast<std::uint16_t>(std::atoi(m_host.c_str() + colon + 1));
        m_host.resize(colon);
    }
}

void HTTPTransfer::start() {
    m_pending = true;
    LumoAppBase* app = g_app;
    // In playback m_pending stays set until update_demo reads a final result for this id.
    if (app && app->m_playing_demo)
        return;
    // An ended thread remains joinable until joined, and assigning over a joinable std::thread
    // would terminate the program.
    std::lock_guard<std::mutex> guard(m_worker_lock);
    if (m_worker.joinable())
        m_worker.join();
    // Set before the thread exists; set afterwards, it could overwrite the false of a worker that
    // had already finished.
    m_worker_running.store(true, std::memory_order_release);
    try {
        if (g_refuse_next_start.exchange(false))
            throw std::system_error(
                std::make_error_code(std::errc::resource_unavailable_try_again));
        m_worker = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        // No worker will ever end the request: it ends here, failed.
        fail(k_worker_failed);
        finish_run_();
    }
}

void HTTPTransfer::abort() {
    // Set before m_stop, so that a worker that sees the stop also finds the abort and does not
    // publish k_done.
    m_aborted = true;
    m_stop = true;
}

void HTTPTransfer::reset() {
    if (m_worker_running.load(std::memory_order_acquire)) {
        abort();
        // The id changes only further down, so demo records handled during this wait still carry
        // the old one.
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

// Polling has a side effect: it is what records a changed result, or reads one in playback.
int HTTPTransfer::get_result() {
    update_demo();
    return m_result.load(std::memory_order_acquire);
}

void HTTPTransfer::wait_for() {
    while (m_pending.load(std::memory_order_acquire)) {
        // Needed inside the loop, since in playback nothing else clears m_pending.
        update_demo();
        win::Sleep(k_poll_ms);
    }
}

std::string HTTPTransfer::get_content() const {
    // While the result is pending the worker may be writing m_content. The acquire pairs with the
    // release in finish_run_, so once another result is seen the body is complete in memory.
    if (m_result.load(std::memory_order_acquire) == k_pending)
        return {};
    return m_content;
}

void HTTPTransfer::fail(int result) {
    // Stored before the stop flag and not yet visible to the owner. A later call replaces the
    // earlier failure.
    m_failure = result;
    m_stop = true;
}

void HTTPTransfer::note_activity_() {
    m_activity_tick = win::GetTickCount();
    m_activity_real_ns = win::monotonic_nanoseconds();
}

bool HTTPTransfer::silent_too_long_() const {
    // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms.
    const win::DWORD clock_ms = win::GetTickCount() - m_activity_tick;
    const win::ULONGLONG real_ms = (win::monotonic_nanoseconds() - m_activity_real_ns) / 1000000;
    // Both clocks must agree, so a jump in one of them alone does not time the transfer out.
    return clock_ms >= m_timeout_ms && real_ms >= m_timeout_ms;
}

// True means ready or stopped, so callers test m_stop before using the socket; false means a
// failure has been noted.
bool HTTPTransfer::wait_socket(bool read, bool write) {
    const win::SOCKET socket = m_socket.load();
    while (!m_stop) {
        if (silent_too_long_()) {
            fail(k_timed_out);
            return false;
        }
        win::WSAPOLLFD entry{};
        entry.fd = static_cast<int>(socket);
        entry.events = static_cast<short>((read ? POLLIN : 0) | (write ? POLLOUT : 0));
        int ready = win::WSAPoll(&entry, 1, k_wait_step_ms);
        // Data that arrived before an error or the peer's close is still read.
        bool readable = read && (entry.revents & (POLLIN | POLLHUP));
        if (ready == win::SOCKET_ERROR || (!readable && (entry.revents & (POLLERR | POLLNVAL)))) {
            fail(k_socket_failed);
            return false;
        }
        if (readable || (write && (entry.revents & POLLOUT)))
            return true;
    }
    return true;
}

void HTTPTransfer::run() {
    win::WSADATA data;
    win::WSAStartup(win::MAKEWORD(1, 1), &data);
    // Whatever goes wrong in here ends this request, never the program.
    try {
        note_activity_();
        win::SOCKET socket = win::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        if (socket == win::INVALID_SOCKET) {
            fail(k_socket_failed);
        } else {
            struct Closer {
                HTTPTransfer& transfer;
                // Runs on exceptions too, and before WSACleanup because its scope ends inside the
                // try block.
                ~Closer() { win::closesocket(transfer.m_socket.exchange(win::INVALID_SOCKET)); }
            } closer{*this};
            m_socket = socket;
            win::u_long non_blocking = 1;
            // Keeps connect, send and recv from blocking, so that waiting happens in wait_socket,
            // where the deadline and m_stop are checked.
            win::ioctlsocket(socket, win::FIONBIO, &non_blocking);
            connect_and_send_(socket);
            receive_(socket);
        }
    } catch (...) {
        fail(k_worker_failed);
    }
    win::WSACleanup();
    finish_run_();
}

void HTTPTransfer::finish_run_() {
    if (m_aborted) {
        m_stop = true;
        // An abort takes precedence over any failure noted along the way.
        m_result.store(k_aborted, std::memory_order_release);
    } else {
        const std::int32_t failure = m_failure.load();
        m_result.store(failure == k_pending ? k_done : failure, std::memory_order_release);
    }
    m_worker_running.store(false, std::memory_order_release);
    // Cleared last, so wait_for cannot return before the result is published.
    m_pending.store(false, std::memory_order_release);
}

void HTTPTransfer::connect_and_send_(win::SOCKET socket) {
    if (m_stop)
        return;
    win::sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(m_port);
    unsigned long ip = win::inet_addr(m_host.c_str());
    // A dotted address is used directly; only other names go through the lookup.
    if (ip == win::INADDR_NONE_VALUE) {
        win::hostent* host = win::gethostbyname(m_host.c_str());
        if (!host || !host->h_addr_list || !host->h_addr_list[0]) {
            fail(k_no_host);
            return;
        }
        std::memcpy(&address.sin_addr, host->h_addr_list[0], sizeof address.sin_addr);
    } else {
        address.sin_addr.s_addr = static_cast<in_addr_t>(ip);
    }
    // On a non-blocking socket WSAEWOULDBLOCK means the connection is still being made; the socket
    // turns writable once it succeeds.
    if (win::connect(socket, reinterpret_cast<const win::sockaddr*>(&address), sizeof address) ==
            win::SOCKET_ERROR &&
        win::WSAGetLastError() != win::WSAEWOULDBLOCK) {
        fail(k_connect_failed);
        return;
    }
    // A peer that never accepts is silent: its deadline keeps its own result.
    if (!wait_socket(false, true)) {
        if (m_failure.load() != k_timed_out)
            fail(k_connect_failed);
        return;
    }
    note_activity_();
    while (!m_send_text.empty() && !m_stop) {
        if (!wait_socket(false, true) || m_stop)
            break;
        int sent = win::send(socket, m_send_text.data(), static_cast<int>(m_send_text.size()), 0);
        if (sent < 1) {
            fail(k_send_failed);
            break;
        }
        // send may take only part of the text: if 200 of 300 bytes went out, the last 100 remain
        // for the next round.
        m_send_text.erase(0, static_cast<std::size_t>(sent));
        note_activity_();
    }
}

void HTTPTransfer::receive_(win::SOCKET socket) {
    HTTPResponseParser parser(m_max_body);
    // Ends as soon as the parser has a full response, without waiting for the peer to close.
    while (!m_stop && parser.state() == HTTPResponseParser::State::more) {
        if (!wait_socket(true, false) || m_stop)
            break;
        char piece[k_receive_size];
        int got = win::recv(socket, piece, k_receive_size, 0);
        if (got == 0) {
            // The parser decides whether a close completes the body or cuts it short.
            parser.close();
            break;
        }
        if (got < 0) {
            // Nothing arrived after all, so it waits again without renewing the silence deadline.
            if (win::WSAGetLastError() == win::WSAEWOULDBLOCK)
                continue;
            fail(k_socket_failed);
            break;
        }
        note_activity_();
        parser.feed(std::string_view(piece, static_cast<std::size_t>(got)));
        // Updated after each piece, so the announced length is known before the body is complete.
        m_content_length = parser.content_length();
    }
    if (parser.state() == HTTPResponseParser::State::failed)
        fail(parser.failure());
    // The body goes into the transfer before the worker publishes its result.
    m_content = std::move(parser.content());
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
            // The record belongs to another transfer; rewinding to before the id lets that one
            // read it.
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
        // Only changes are recorded, however often the owner polls.
        if (result == m_last_recorded_result)
            return;
        app->begin_demo_record();
        write_demo_kind(app->m_demo_buffer, DemoCommand::http_result);
        app->m_demo_buffer.write_long(static_cast<std::uint32_t>(m_transfer_id));
        app->m_demo_buffer.write_byte(static_cast<std::uint8_t>(result));
        // A pending record gets an empty body, since the worker may still be writing m_content.
        app->m_demo_buffer.write_string(result == k_pending ? std::string() : m_content);
        m_last_recorded_result = result;
    }
}

} // namespace Lumo
