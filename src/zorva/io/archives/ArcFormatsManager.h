// The process-wide server of stream buffers for paths read through zorva::io::IArcStream. It is
// made to serve entries of registered archives too; none is registered, so every path is served
// as a plain file opened for binary reading.
#pragma once

namespace zorva::io {

class StreamBufEx;

class ArcFormatsManager {
public:
    // Made on first use, gone at process exit.
    static ArcFormatsManager& instance();

    // A new buffer over the path, owned by the caller; null when it cannot be opened.
    StreamBufEx* open(const char* path);

private:
    ArcFormatsManager() = default;
};

} // namespace zorva::io
