// Byte fixtures for object stream tests: little-endian u32 values and texts appended in order.
#pragma once

#include <cstdint>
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

} // namespace zorva::testing
