// One window message waiting in the application's input queue for the next tick, with its text
// form for the log and its binary form for object streams (the three integers in order).
#pragma once

#include <cstdint>
#include <ostream>

namespace zorva::io {
class IStream;
class OStream;
} // namespace zorva::io

namespace zorva::lumo {

struct MessageEntry {
    std::uint32_t message = 0;
    std::uint32_t wparam = 0;
    std::int32_t lparam = 0;

    bool operator==(const MessageEntry&) const = default;
};

// "{ message = 512, wparam = 0, lparam = 6553700 }"
std::ostream& operator<<(std::ostream& out, const MessageEntry& entry);
io::OStream& operator<<(io::OStream& out, const MessageEntry& entry);
io::IStream& operator>>(io::IStream& in, MessageEntry& entry);

} // namespace zorva::lumo
