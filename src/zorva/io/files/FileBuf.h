// The file stream buffer of the object file streams: a zorva::io::BasicFileBuf over a
// zorva::File of its own, named after the path it was constructed with.
#pragma once

#include "zorva/io/files/BasicFileBuf.h"
#include "zorva/io/files/File.h"

namespace zorva::io {

class FileBuf : public BasicFileBuf {
public:
    // Closed; empty name.
    FileBuf();
    // Opens the path with the file mode bits (the result shows in is_open) and takes the path as
    // its name.
    FileBuf(const char* path, std::uint32_t mode);
    // Reads or writes an already open handle, which stays its opener's; empty name.
    FileBuf(win::HANDLE handle, std::uint32_t mode);
    ~FileBuf() override;

    // This buffer on success, null otherwise; the name does not change.
    FileBuf* open(const char* path, std::uint32_t mode);

private:
    File m_own_file;
};

} // namespace zorva::io
