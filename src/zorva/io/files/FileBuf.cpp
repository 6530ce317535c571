/*
 * Ties the file stream buffer to a file object it owns: each constructor hands m_own_file to the
 * base before opening or attaching it.
 */
#include "zorva/io/files/FileBuf.h"

namespace zorva::io {

FileBuf::FileBuf() {
    set_file_(&m_own_file);
}

FileBuf::FileBuf(const char* path, std::uint32_t mode) {
    set_file_(&m_own_file);
    set_name_(path ? path : "");
    m_own_file.open(path, mode);
}

FileBuf::FileBuf(win::HANDLE handle, std::uint32_t mode) {
    set_file_(&m_own_file);
    m_own_file.attach(handle, mode);
}

FileBuf::~FileBuf() {
    // Closes here because m_own_file is destroyed before the base destructor runs.
    if (is_open())
        close();
}

FileBuf* FileBuf::open(const char* path, std::uint32_t mode) {
    return m_own_file.open(path, mode) ? this : nullptr;
}

} // namespace zorva::io
