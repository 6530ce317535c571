// A one-thread HTTP server on 127.0.0.1 for the transfer tests: each connection reads the request
// (headers and any Content-Length body) and gets the next scripted reply, sent in its pieces
// with a pause before each, then the connection closes; a held reply waits for release() before
// it is sent; a stalling reply sends its pieces and then never closes. Nothing leaves the
// machine.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lumo_test {

struct Reply {
    std::vector<std::string> pieces;
    int pause_ms = 0; // before each piece
    bool stall = false;
    bool held = false;
};

class LoopbackServer {
public:
    explicit LoopbackServer(std::vector<Reply> replies) : m_replies(std::move(replies)) {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t size = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
        ::listen(m_listener, 8);
        m_thread = std::thread([this] { serve_(); });
    }
    ~LoopbackServer() {
        m_stop = true;
        m_thread.join();
        ::close(m_listener);
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::uint16_t port() const { return m_port; }
    std::string url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }
    std::vector<std::string> requests() const {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_requests;
    }
    // Lets held replies go.
    void release() { m_released = true; }

private:
    bool readable_(int fd, int ms) const {
        pollfd entry{fd, POLLIN, 0};
        return ::poll(&entry, 1, ms) > 0;
    }
    std::string read_request_(int fd) const {
        std::string request;
        char piece[4096];
        for (;;) {
            std::size_t end = request.find("\r\n\r\n");
            if (end != std::string::npos) {
                std::size_t length = 0;
                std::size_t field = request.find("Content-Length: ");
                if (field != std::string::npos && field < end)
                    length = std::strtoul(request.c_str() + field + 16, nullptr, 10);
                if (request.size() >= end + 4 + length)
                    return request;
            }
            if (!readable_(fd, 2000))
                return request;
            ssize_t got = ::recv(fd, piece, sizeof piece, 0);
            if (got <= 0)
                return request;
            request.append(piece, static_cast<std::size_t>(got));
        }
    }
    void serve_() {
        std::size_t next = 0;
        while (!m_stop) {
            if (!readable_(m_listener, 20))
                continue;
            int fd = ::accept(m_listener, nullptr, nullptr);
            if (fd < 0)
                continue;
            std::string request = read_request_(fd);
            {
                std::lock_guard<std::mutex> guard(m_lock);
                m_requests.push_back(request);
            }
            const Reply& reply = m_replies[std::min(next++, m_replies.size() - 1)];
            while (reply.held && !m_released && !m_stop)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            for (const std::string& piece : reply.pieces) {
                std::this_thread::sleep_for(std::chrono::milliseconds(reply.pause_ms));
                ::send(fd, piece.data(), piece.size(), MSG_NOSIGNAL);
            }
            while (reply.stall && !m_stop)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ::close(fd);
        }
    }

    std::vector<Reply> m_replies; // by connection; the last repeats
    int m_listener = -1;
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_released{false};
    mutable std::mutex m_lock;
    std::vector<std::string> m_requests; // what each connection sent
    std::thread m_thread;
};

} // namespace lumo_test
