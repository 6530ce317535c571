// The binary input stream of the game's data files: a foundation object stream that reads one
// file through the archive helpers, so that a file inside "main.pak" and a loose file on disk
// read alike. The a3d animations and their sound lists, the "_anim.dat" frame files and the
// game's own data files are read through it; a reader holds one on the stack for one file.
#pragma once

#include "zorva/io/streams/IStream.h"

#include <ios>
#include <streambuf>
#include <string>

struct PakFileHandle;

namespace zorva::lumo {

// A stream buffer without get or put area: every read goes straight to the archive helpers.
// Only whole-block reads and relative seeks exist; single characters, writes and absolute seeks
// keep the standard buffer's refusals.
class PakIFStreamBuf : public std::basic_streambuf<char> {
public:
    PakIFStreamBuf() = default;
    ~PakIFStreamBuf() override;
    PakIFStreamBuf(const PakIFStreamBuf&) = delete;
    PakIFStreamBuf& operator=(const PakIFStreamBuf&) = delete;

    // Opens the name for binary reading, the archive first, then the disk; a file already open
    // is closed first. True when it opened.
    bool open(const std::string& file_name);
    void close();
    bool is_open() const { return m_file != nullptr; }

protected:
    // One block of n bytes: n when all of it was there, else 0, even when some bytes arrived.
    std::streamsize xsgetn(char* buffer, std::streamsize n) override;
    // From the start, the current position or the end; the answer is the position the file is
    // at afterwards, or -1 without a file. The direction of the stream is not looked at.
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction,
                     std::ios_base::openmode which) override;

private:
    PakFileHandle* m_file = nullptr; // the open file; null while closed
};

// Reads the stream header on opening; a file without one is a legacy stream, which needs the
// absolute seek the buffer lacks, so such a file fails at once ("Failed to open legacy stream."
// reaches the log). Failures stay in the stream's state and are not raised, unless a reader
// sets an exception mask: readers test is_open and good and keep what they could read.
class PakIFStream : public zorva::io::IStream {
public:
    // Without a file: every read reports failure.
    PakIFStream();
    explicit PakIFStream(const std::string& file_name);
    // Closes the file.
    ~PakIFStream() override;

    // Starts afresh on the file: true when it opened (whether or not its header was good). A
    // file that neither the archive nor the disk has leaves the stream failed.
    bool open(const std::string& file_name);
    bool is_open() const { return m_buffer.is_open(); }
    void close() { m_buffer.close(); }

private:
    PakIFStreamBuf m_buffer; // what the stream reads through
};

} // namespace zorva::lumo
