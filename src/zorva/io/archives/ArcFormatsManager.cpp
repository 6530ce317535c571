/*
 * Serves a path as a plain file buffer that then belongs to the caller, and gives null for a null
 * path or a file that does not open.
 */
#include "zorva/io/archives/ArcFormatsManager.h"

#include "zorva/io/files/FileBuf.h"
#include "zorva/profile/ProfileScope.h"

#include <memory>

namespace zorva::io {

namespace {

constexpr std::uint32_t k_read_binary = 0x21;

} // namespace

ArcFormatsManager& ArcFormatsManager::instance() {
    static ArcFormatsManager manager;
    return manager;
}

StreamBufEx* ArcFormatsManager::open(const char* path) {
    ProfileScope scope("ArcFormatsManager::open");
    if (!path)
        return nullptr;
    auto buffer = std::make_unique<FileBuf>(path, k_read_binary);
    // A buffer that did not open is still held by the unique_ptr and deleted on return.
    return buffer->is_open() ? buffer.release() : nullptr;
}

} // namespace zorva::io
