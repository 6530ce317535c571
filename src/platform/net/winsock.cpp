/*
 * Carries Winsock calls over to POSIX sockets: a SOCKET is the file descriptor itself, and a
 * failed system call goes through fail_, which turns errno into a WSA code kept per thread for
 * WSAGetLastError. After a wait, select and WSAPoll look up the pending error of writable sockets,
 * so that a failed connect shows where Winsock callers look for it. gethostbyname asks the
 * resolver installed by set_host_resolver, or the system when there is none.
 */
#include "platform/net/winsock.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/socket.h>
#include <unistd.h>

namespace win {

namespace {

// A success does not reset it, so it means something only right after a call has failed.
thread_local int t_last_error = 0;
std::mutex g_resolver_lock;
HostResolver g_resolver; // empty: the system's lookup

// Codes without a case of their own are moved up by 10000: EINVAL, 22 on Linux, becomes 10022, the
// value ioctlsocket sets by hand. EINPROGRESS joins EWOULDBLOCK because Winsock reports a started
// non-blocking connect as WSAEWOULDBLOCK.
int error_from_errno_(int err) {
    switch (err) {
    case EWOULDBLOCK:
    case EINPROGRESS:
        return WSAEWOULDBLOCK;
    case ECONNREFUSED:
        return WSAECONNREFUSED;
    default:
        return err ? 10000 + err : 0;
    }
}

// Call it straight after the failed system call, before anything else can change errno.
int fail_(int result) {
    t_last_error = error_from_errno_(errno);
    return result;
}

int fd_(SOCKET socket) {
    return static_cast<int>(socket);
}

bool system_resolve_(const std::string& name, in_addr* address) {
    addrinfo hints{};
    // Restricts the answers to IPv4, which the cast to sockaddr_in below relies on.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || !found)
        return false;
    *address = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return true;
}

} // namespace

int WSAStartup(WORD version, WSADATA* data) {
    if (data) {
        *data = WSADATA{};
        data->wVersion = version;
        data->wHighVersion = MAKEWORD(2, 2);
    }
    return 0;
}

int WSACleanup() {
    return 0;
}

int WSAGetLastError() {
    return t_last_error;
}

SOCKET socket(int family, int type, int protocol) {
    int fd = ::socket(family, type | SOCK_CLOEXEC, protocol);
    if (fd < 0) {
        fail_(0);
        return INVALID_SOCKET;
    }
    return static_cast<SOCKET>(fd);
}

int ioctlsocket(SOCKET socket, long command, u_long* argument) {
    if (command != FIONBIO || !argument) {
        t_last_error = 10022; // invalid argument
        return SOCKET_ERROR;
    }
    int flags = fcntl(fd_(socket), F_GETFL, 0);
    if (flags < 0)
        return fail_(SOCKET_ERROR);
    flags = *argument ? flags | O_NONBLOCK : flags & ~O_NONBLOCK;
    return fcntl(fd_(socket), F_SETFL, flags) < 0 ? fail_(SOCKET_ERROR) : 0;
}

unsigned long inet_addr(const char* text) {
    in_addr address{};
    if (!text || inet_pton(AF_INET, text, &address) != 1)
        return INADDR_NONE_VALUE;
    return address.s_addr;
}

hostent* gethostbyname(const char* name) {
    thread_local hostent record;
    thread_local in_addr address;
    thread_local char* addresses[2];
    thread_local char* aliases[1];
    thread_local std::string stored_name;
    if (!name) {
        t_last_error = WSAHOST_NOT_FOUND;
        return nullptr;
    }
    HostResolver resolver;
    {
        // Only the copy is made under the lock: a slow lookup then holds up no other thread, and a
        // resolver may itself call set_host_resolver without deadlock.
        std::lock_guard<std::mutex> guard(g_resolver_lock);
        resolver = g_resolver;
    }
    bool found = resolver ? resolver(name, &address) : system_resolve_(name, &address);
    if (!found) {
        t_last_error = WSAHOST_NOT_FOUND;
        return nullptr;
    }
    stored_name = name;
    addresses[0] = reinterpret_cast<char*>(&address);
    addresses[1] = nullptr;
    aliases[0] = nullptr;
    record.h_name = stored_name.data();
    record.h_aliases = aliases;
    record.h_addrtype = AF_INET;
    record.h_length = sizeof(in_addr);
    record.h_addr_list = addresses;
    return &record;
}

int connect(SOCKET socket, const sockaddr* address, int length) {
    if (::connect(fd_(socket), address, static_cast<socklen_t>(length)) != 0)
        return fail_(SOCKET_ERROR);
    return 0;
}

int select(int, fd_set* read_set, fd_set* write_set, fd_set* error_set, const timeval* timeout) {
    // ::select overwrites the sets with its results, so the sockets asked about are kept here for
    // the check afterwards.
    fd_set asked_write;
    FD_ZERO(&asked_write);
    if (write_set)
        asked_write = *write_set;
    // Linux writes the time left into the timeout; the copy keeps the caller's const value
    // unchanged.
    timeval wait{};
    if (timeout)
        wait = *timeout;
    int count = ::select(FD_SETSIZE, read_set, write_set, error_set, timeout ? &wait : nullptr);
    if (count < 0)
        return fail_(SOCKET_ERROR);
    // A connect that failed is writable on POSIX with its error pending; Winsock reports it in
    // the exception set instead.
    if (write_set) {
        for (int fd = 0; fd < FD_SETSIZE; ++fd) {
            if (!FD_ISSET(fd, &asked_write) || !FD_ISSET(fd, write_set))
                continue;
            int error = 0;
            socklen_t size = sizeof error;
            // Reading SO_ERROR also clears it, so the error number cannot be fetched again later.
            // With an exception set the socket moves there and the count stands; without one it
            // drops out, and a count of 1 becomes 0.
            if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error != 0) {
                FD_CLR(fd, write_set);
                if (error_set)
                    FD_SET(fd, error_set);
                else
                    --count;
            }
        }
    }
    return count;
}

int WSAPoll(WSAPOLLFD* sockets, ULONG count, INT timeout) {
    int ready;
    do
        ready = ::poll(sockets, count, timeout);
    while (ready < 0 && errno == EINTR);
    if (ready < 0)
        return fail_(SOCKET_ERROR);
    // A connect that failed is writable on POSIX with its error pending; Winsock reports only the
    // error.
    for (ULONG i = 0; i < count; ++i) {
        WSAPOLLFD& entry = sockets[i];
        if (!(entry.events & POLLOUT) || !(entry.revents & POLLOUT))
            continue;
        int error = 0;
        socklen_t size = sizeof error;
        // The entry still has an event after the swap, so ready needs no correction.
        if (getsockopt(entry.fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error != 0)
            entry.revents = static_cast<short>((entry.revents & ~POLLOUT) | POLLERR);
    }
    return ready;
}

int send(SOCKET socket, const char* data, int length, int flags) {
    // MSG_NOSIGNAL turns a write to a closed peer into a plain EPIPE error; the count sent can be
    // less than length.
    ssize_t sent =
        ::send(fd_(socket), data, static_cast<std::size_t>(length), flags | MSG_NOSIGNAL);
    return sent < 0 ? fail_(SOCKET_ERROR) : static_cast<int>(sent);
}

int recv(SOCKET socket, char* data, int length, int flags) {
    ssize_t got = ::recv(fd_(socket), data, static_cast<std::size_t>(length), flags);
    return got < 0 ? fail_(SOCKET_ERROR) : static_cast<int>(got);
}

int closesocket(SOCKET socket) {
    return ::close(fd_(socket)) != 0 ? fail_(SOCKET_ERROR) : 0;
}

HostResolver set_host_resolver(HostResolver resolver) {
    std::lock_guard<std::mutex> guard(g_resolver_lock);
    HostResolver previous = std::move(g_resolver);
    g_resolver = std::move(resolver);
    return previous;
}

} // namespace win
