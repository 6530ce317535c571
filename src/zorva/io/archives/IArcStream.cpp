/*
 * Opens an input stream over the buffer that ArcFormatsManager serves for a path and keeps that
 * buffer in ArcStreamMixin. Opening swaps the buffer, drops the input state and registry of the
 * former file, and then reads the header. A missing buffer is reported with the system error
 * caught right after the attempt.
 */
#include "zorva/io/archives/IArcStream.h"

#include "zorva/errors/ErrorInfo.h"
#include "zorva/io/archives/ArcFormatsManager.h"
#include "zorva/io/files/BasicFileBuf.h"

namespace zorva::io {

ArcStreamMixin::~ArcStreamMixin() {
    delete m_owned;
}

void ArcStreamMixin::own_buffer_(StreamBufEx* buffer) {
    // Taking the owned buffer again must do nothing, or it would be deleted and then kept.
    if (buffer == m_owned)
        return;
    delete m_owned;
    m_owned = buffer;
}

IArcStream::IArcStream() : Stream(nullptr, nullptr, nullptr) {}

IArcStream::IArcStream(const char* path, std::uint32_t mode, std::uint32_t mask) : IArcStream() {
    open(path, mode, mask);
}

// Ids, keys and the header belong to one file: a reopened stream starts afresh.
bool IArcStream::open(const char* path, std::uint32_t, std::uint32_t mask) {
    StreamBufEx* buffer = ArcFormatsManager::instance().open(path);
    // Read now, before anything else can change the thread's last error.
    SystemErrorInfo cause(0);
    rdbuf(buffer, buffer);
    // The former buffer is deleted only now, when the stream already points to the new one.
    own_buffer_(buffer);
    reset_input_();
    set_registry_(nullptr, false);
    set_state_(buffer ? 0 : k_no_buffer);
    if (!buffer) {
        ErrorInfo detail(path ? path : "", &cause);
        set_exceptions_(mask | k_no_buffer);
        setstate(k_no_buffer, &detail);
        return false;
    }
    exceptions(mask);
    auto* file_buffer = dynamic_cast<BasicFileBuf*>(buffer);
    if (file_buffer && !file_buffer->is_open()) {
        setstate(k_failure, file_buffer->error_info());
        return false;
    }
    if (!(flags() & k_flag_no_header))
        read_header();
    return true;
}

} // namespace zorva::io
