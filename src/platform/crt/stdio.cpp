/*
 * Opens files by Windows path and, for read-only text modes, puts a translating stream over the
 * real one. The outer stream comes from fopencookie, and its callbacks share a TextReader that
 * holds the inner file. Closing the outer stream closes the inner file and frees the reader.
 */
#include "platform/crt/stdio.h"

#include "platform/fs/path_resolver.h"

#include <cstring>
#include <string>

namespace win {

namespace {

// A text-mode read stream over the real file: CR LF reads as LF, Ctrl-Z ends the text.
struct TextReader {
    std::FILE* file = nullptr;
    bool ended = false; // Ctrl-Z met; a seek clears it
};

// Turns "a\r\nb" into "a\nb" and keeps a CR that no LF follows. A count of 0, at the end of the
// file or after Ctrl-Z, reads as end of file to stdio.
ssize_t text_read_(void* cookie, char* buffer, std::size_t size) {
    auto* reader = static_cast<TextReader*>(cookie);
    std::size_t count = 0;
    while (count < size && !reader->ended) {
        int c = std::fgetc(reader->file);
        if (c == EOF)
            break;
        if (c == 0x1A) {
            reader->ended = true;
            break;
        }
        if (c == '\r') {
            // The look-ahead reads the file, not the buffer, so a CR LF pair is joined even when
            // the buffer ends between the two.
            int next = std::fgetc(reader->file);
            if (next == '\n')
                c = '\n';
            else if (next != EOF)
                std::ungetc(next, reader->file);
        }
        buffer[count++] = static_cast<char>(c);
    }
    return static_cast<ssize_t>(count);
}

int text_seek_(void* cookie, off64_t* offset, int origin) {
    auto* reader = static_cast<TextReader*>(cookie);
    if (std::fseek(reader->file, static_cast<long>(*offset), origin) != 0)
        return -1;
    reader->ended = false;
    *offset = std::ftell(reader->file);
    return 0;
}

int text_close_(void* cookie) {
    auto* reader = static_cast<TextReader*>(cookie);
    int result = std::fclose(reader->file);
    delete reader;
    return result;
}

// Modes with "+" and the writing modes get the plain stream, without translation.
bool is_text_read_(const char* mode) {
    return mode[0] == 'r' && !std::strchr(mode, 'b') && !std::strchr(mode, '+');
}

} // namespace

std::FILE* fopen(const char* path, const char* mode) {
    if (!path || !mode)
        return nullptr;
    // "t" is not a standard mode letter, so "rt" opens as "r".
    std::string native_mode;
    for (const char* c = mode; *c; ++c)
        if (*c != 't')
            native_mode += *c;
    std::FILE* file = std::fopen(resolve_path(path).c_str(), native_mode.c_str());
    if (!file || !is_text_read_(mode))
        return file;
    auto* reader = new TextReader{file};
    cookie_io_functions_t functions{text_read_, nullptr, text_seek_, text_close_};
    std::FILE* text = ::fopencookie(reader, "r", functions);
    if (!text) {
        // No outer stream exists to run text_close_, so both are released here.
        std::fclose(file);
        delete reader;
    }
    return text;
}

} // namespace win
