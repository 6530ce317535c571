/*
 * Exercises the Winsock-style calls in win with real loopback sockets and a replaceable host
 * resolver. The connect test takes its target from closed_port_, so the refusal comes from the
 * local machine and no outside network is needed. The name test installs its own resolver and
 * hands the former one back at the end, so later lookups do not reach the lambda.
 */
#include "platform/net/winsock.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A loopback port nothing listens on.
std::uint16_t closed_port_() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, which makes bind pick a free one; getsockname then tells which, and
    // closing the socket leaves that number without a listener.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}

TEST(Winsock, AFailedConnectShowsInTheExceptionSet) {
    win::SOCKET socket = win::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    ASSERT_NE(socket, win::INVALID_SOCKET);
    win::u_long on = 1;
    ASSERT_EQ(win::ioctlsocket(socket, win::FIONBIO, &on), 0);
    win::sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(closed_port_());
    address.sin_addr.s_addr = static_cast<in_addr_t>(win::inet_addr("127.0.0.1"));
    int connected =
        win::connect(socket, reinterpret_cast<const win::sockaddr*>(&address), sizeof address);
    // A non-blocking connect may still be pending or may be refused at once, so both outcomes are
    // accepted.
    if (connected == win::SOCKET_ERROR && win::WSAGetLastError() == win::WSAEWOULDBLOCK) {
        fd_set write_set;
        fd_set error_set;
        FD_ZERO(&write_set);
        FD_ZERO(&error_set);
        FD_SET(static_cast<int>(socket), &write_set);
        FD_SET(static_cast<int>(socket), &error_set);
        win::timeval wait{1, 0};
        // A plain POSIX select reports a refused connect as writable; here the one ready entry
        // must sit in the error set instead. The wait is bounded to one second.
        EXPECT_EQ(win::select(0, nullptr, &write_set, &error_set, &wait), 1);
        EXPECT_FALSE(FD_ISSET(static_cast<int>(socket), &write_set));
        EXPECT_TRUE(FD_ISSET(static_cast<int>(socket), &error_set));
    } else {
        EXPECT_EQ(connected, win::SOCKET_ERROR);
        EXPECT_EQ(win::WSAGetLastError(), win::WSAECONNREFUSED);
    }
    EXPECT_EQ(win::closesocket(socket), 0);
}

TEST(Winsock, AddressesAndNamesGoThroughTheResolver) {
    EXPECT_EQ(win::inet_addr("127.0.0.1"), htonl(INADDR_LOOPBACK));
    EXPECT_EQ(win::inet_addr("server"), win::INADDR_NONE_VALUE);
    auto previous = win::set_host_resolver([](const std::string& name, in_addr* address) {
        if (name != "known.test")
            return false;
        address->s_addr = htonl(0x0A000001);
        return true;
    });
    win::hostent* found = win::gethostbyname("known.test");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(reinterpret_cast<in_addr*>(found->h_addr_list[0])->s_addr, htonl(0x0A000001));
    EXPECT_EQ(found->h_addr_list[1], nullptr);
    EXPECT_EQ(win::gethostbyname("unknown.test"), nullptr);
    EXPECT_EQ(win::WSAGetLastError(), win::WSAHOST_NOT_FOUND);
    win::set_host_resolver(std::move(previous));
}

} // namespace
