// Byte fixtures for object stream tests: little-endian u32 values and texts appended in order.
#pragma once

#include "zorva/errors/Exception.h"
#include "zorva/io/streams/MemBuf.h"

#include <cstdint>
#include <functional>
#include <string>

namespace zorva::testing {

class Bytes {
public:
    Bytes& u32(std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            m_bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
        return *this;
    }
    Bytes& text(const std::string& text) {
        m_bytes += text;
        return *this;
    }
    // u32 length, then the text.
    Bytes& name(const std::string& text) {
        return u32(static_cast<std::uint32_t>(text.size())).text(text);
    }
    const std::string& str() const { return m_bytes; }

private:
    std::string m_bytes;
};

// What the buffer holds, and appending raw bytes to it.
inline std::string contents(io::MemBuf& buffer) {
    return std::string(buffer.block(), buffer.data_size());
}
inline void fill(io::MemBuf& buffer, const std::string& bytes) {
    buffer.sputn(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The text of the failure the action raises.
inline std::string failure_text(const std::function<void()>& action) {
    try {
        action();
    } catch (const io::Failure& failure) {
        return failure.what();
    }
    return "(no failure)";
}

} // namespace zorva::testing
