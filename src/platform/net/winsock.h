// Windows sockets over POSIX sockets. The address, set and poll types are the POSIX ones, so the
// usual FD_ macros and POLL flags work on them; select keeps Winsock's rule that a failed connect
// shows in the exception set, WSAPoll (poll underneath, for any descriptor number) that it shows
// as POLLERR, and send never raises SIGPIPE. Host names go through one resolver that tests
// replace, so no test reaches a name server.
#pragma once

#include "platform/core/types.h"

#include <functional>
#include <string>

#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/select.h>

namespace win {

using SOCKET = UINT_PTR;
using u_long = unsigned long;
using fd_set = ::fd_set;
using timeval = ::timeval;
using sockaddr = ::sockaddr;
using sockaddr_in = ::sockaddr_in;
using hostent = ::hostent;
using WSAPOLLFD = ::pollfd;

inline SOCKET const INVALID_SOCKET = ~static_cast<SOCKET>(0);
constexpr int SOCKET_ERROR = -1;
// The system's ioctl header names its own request FIONBIO as a macro; here the name is ours.
#ifdef FIONBIO
#undef FIONBIO
#endif
constexpr long FIONBIO = 0x8004667E;
constexpr unsigned long INADDR_NONE_VALUE = 0xFFFFFFFFu;

constexpr int WSAEWOULDBLOCK = 10035;
constexpr int WSAEINPROGRESS = 10036;
constexpr int WSAECONNREFUSED = 10061;
constexpr int WSAHOST_NOT_FOUND = 11001;

constexpr WORD MAKEWORD(int low, int high) {
    return static_cast<WORD>((low & 0xFF) | ((high & 0xFF) << 8));
}

struct WSADATA {
    WORD wVersion = 0;
    WORD wHighVersion = 0;
    char szDescription[257] = {};
    char szSystemStatus[129] = {};
};

// Nothing to start or stop: both answer 0.
int WSAStartup(WORD version, WSADATA* data);
int WSACleanup();
int WSAGetLastError();

SOCKET socket(int family, int type, int protocol);
// FIONBIO only: a nonzero argument makes the socket non-blocking.
int ioctlsocket(SOCKET socket, long command, u_long* argument);
// The dotted IPv4 address in network order, INADDR_NONE_VALUE when the text is not one.
unsigned long inet_addr(const char* text);
// The first IPv4 address of the name, or null (WSAHOST_NOT_FOUND). The record is the calling
// thread's and lasts until its next call.
hostent* gethostbyname(const char* name);
int connect(SOCKET socket, const sockaddr* address, int length);
// The first argument is ignored, as Winsock ignores it.
int select(int ignored, fd_set* read_set, fd_set* write_set, fd_set* error_set,
           const timeval* timeout);
// Waits at most `timeout` milliseconds (-1: no limit) for the events asked of each socket;
// answers how many sockets have events, 0 on a timeout, SOCKET_ERROR on a failure. Unlike select,
// any descriptor number works.
int WSAPoll(WSAPOLLFD* sockets, ULONG count, INT timeout);
int send(SOCKET socket, const char* data, int length, int flags);
int recv(SOCKET socket, char* data, int length, int flags);
int closesocket(SOCKET socket);

// The name lookup behind gethostbyname: true with the address (network order) when the name
// resolves. Answers the previous resolver; an empty one puts back the system's.
using HostResolver = std::function<bool(const std::string& name, in_addr* address)>;
HostResolver set_host_resolver(HostResolver resolver);

} // namespace win
