// An input object stream over whatever buffer zorva::io::ArcFormatsManager serves for a path
// (a plain file in this system). The player-profile list is read through it.
#pragma once

#include "zorva/io/streams/IStream.h"

#include <cstdint>

namespace zorva::io {

class StreamBufEx;

// The buffer an archive stream owns.
class ArcStreamMixin {
public:
    ArcStreamMixin() = default;
    ~ArcStreamMixin();
    ArcStreamMixin(const ArcStreamMixin&) = delete;
    ArcStreamMixin& operator=(const ArcStreamMixin&) = delete;

protected:
    // Takes the buffer, deleting the one owned before when it differs.
    void own_buffer_(StreamBufEx* buffer);
    StreamBufEx* owned_buffer_() const { return m_owned; }

private:
    StreamBufEx* m_owned = nullptr; // null while closed
};

class IArcStream : public IStream, public ArcStreamMixin {
public:
    // Closed: no buffer, state bit 1.
    IArcStream();
    // Opens at once; raises as open does.
    IArcStream(const char* path, std::uint32_t mode, std::uint32_t mask);

    // The manager's buffer for the path becomes the stream's, then the header is read unless
    // the flags say there is none. A path that cannot be opened leaves the stream without
    // buffer and raises (the no-buffer bit is always in the mask then) naming the path. The
    // mode is not used: the buffer always reads. True when a buffer was opened.
    bool open(const char* path, std::uint32_t mode, std::uint32_t mask);
};

} // namespace zorva::io
