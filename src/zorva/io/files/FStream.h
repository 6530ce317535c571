// Object streams over files. Saving: an OFStream opened with mode 0x12 and mask 13 writes the
// header, the caller a version value and its data, and the stream closes the file when it goes.
// Loading: an IFStream opened with mode 1 and mask 13 reads the header, the caller the version
// and the data in the order they were saved.
#pragma once

#include "zorva/io/files/FileBuf.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"

#include <cstdint>

namespace zorva::io {

// The file buffer that a file stream owns.
class FStreamMixin {
public:
    FileBuf& file_buf() { return m_file_buf; }
    bool is_open() const { return m_file_buf.is_open(); }

protected:
    FileBuf m_file_buf; // closed until open
};

class IFStream : public IStream, public FStreamMixin {
public:
    IFStream();
    // Opens at once; raises as open does.
    IFStream(const char* path, std::uint32_t mode, std::uint32_t mask);

    // Opens the file for binary reading (mode | 0x21) with the exception mask, then reads the
    // header unless the flags say there is none. A file that cannot be opened fails the stream
    // with the system's error text and the path. True when the file is open.
    bool open(const char* path, std::uint32_t mode, std::uint32_t mask);
    bool close();
};

class OFStream : public OStream, public FStreamMixin {
public:
    OFStream();
    OFStream(const char* path, std::uint32_t mode, std::uint32_t mask);
    // Flushes pending output and closes the file.
    ~OFStream() override;

    // As IFStream::open, for binary writing (mode | 0x22), writing the header.
    bool open(const char* path, std::uint32_t mode, std::uint32_t mask);
    // Creates the missing folders of the path first; when that fails nothing is opened and
    // nothing raised.
    bool open_creating_directories(const char* path, std::uint32_t mode, std::uint32_t mask);
    bool close();
};

} // namespace zorva::io
