// A stream buffer whose put and get areas the object streams copy small values into and out of
// themselves: the editor's undo snapshots are written and read a value at a time, and the
// virtual call per value would cost more than the copy.
#pragma once

#include <cstddef>
#include <cstring>
#include <streambuf>

namespace zorva::io {

class DirectBuf : public std::basic_streambuf<char> {
public:
    // The n bytes into the put area when they fit there; false changes nothing, and the caller
    // goes the buffer's own way.
    bool put_direct(const void* source, std::size_t n) {
        char* at = pptr();
        if (!at || static_cast<std::size_t>(epptr() - at) < n)
            return false;
        std::memcpy(at, source, n);
        pbump(static_cast<int>(n));
        return true;
    }
    // The next n bytes of the put area, taken, when they fit there; null changes nothing. For a
    // row of values copied in at once.
    char* take_put(std::size_t n) {
        char* at = pptr();
        if (!at || static_cast<std::size_t>(epptr() - at) < n)
            return nullptr;
        pbump(static_cast<int>(n));
        return at;
    }
    // The next n bytes of the get area, taken, when it holds them; null changes nothing.
    const char* take_get(std::size_t n) {
        char* at = gptr();
        if (!at || static_cast<std::size_t>(egptr() - at) < n)
            return nullptr;
        gbump(static_cast<int>(n));
        return at;
    }
    // The n bytes out of the get area when it holds them; false changes nothing.
    bool get_direct(void* destination, std::size_t n) {
        char* at = gptr();
        if (!at || static_cast<std::size_t>(egptr() - at) < n)
            return false;
        std::memcpy(destination, at, n);
        gbump(static_cast<int>(n));
        return true;
    }
};

} // namespace zorva::io
