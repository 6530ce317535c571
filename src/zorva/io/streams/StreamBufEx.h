// A stream buffer that can name itself and tell why its file failed. The object streams ask it
// for the name in their failure texts and for the system error when opening fails.
#pragma once

#include <streambuf>

namespace zorva {
class ErrorInfo;
}

namespace zorva::io {

class StreamBufEx : public std::basic_streambuf<char> {
public:
    // The error detail of the attached file's last failure; null when no file is attached.
    virtual const ErrorInfo* error_info() const { return nullptr; }
    // The buffer's name; empty when it has none.
    virtual const char* name() const { return ""; }
};

} // namespace zorva::io
