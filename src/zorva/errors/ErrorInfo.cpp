/*
 * Builds a failure's text in the caller's buffer: a derived class writes its own part first, then
 * append_base_ adds the inner detail's text and the quoted detail behind it. Inner details go
 * through the virtual text(), so a chain unfolds by recursion into the rest of the same buffer.
 * One byte is kept for the terminator at each step, so long texts are cut. The pointers are
 * borrowed and must stay valid until text() has run.
 */
#include "zorva/errors/ErrorInfo.h"

#include "platform/core/last_error.h"

#include <cstdio>
#include <cstring>
#include <ostream>

namespace zorva {

std::size_t ErrorInfo::append_base_(char* out, std::size_t size, std::size_t position) const {
    if (m_inner && position + 1 < size)
        position += m_inner->text(out + position, size - position);
    if (m_detail && *m_detail && position + 1 < size) {
        int appended = std::snprintf(out + position, size - position, " ('%s')", m_detail);
        // snprintf answers the length it wanted, not what fitted: with size 10, position 4 and
        // detail "abc" it answers 8 but writes 5, so position becomes 9.
        if (appended > 0)
            position += std::min(static_cast<std::size_t>(appended), size - position - 1);
    }
    return position;
}

std::size_t ErrorInfo::text(char* out, std::size_t size) const {
    if (!out || size == 0)
        return 0;
    out[0] = 0;
    return append_base_(out, size, 0);
}

std::size_t TextualErrorInfo::text(char* out, std::size_t size) const {
    if (!out || size == 0)
        return 0;
    std::size_t length = m_text ? std::min(std::strlen(m_text), size - 1) : 0;
    if (length)
        std::memcpy(out, m_text, length);
    out[length] = 0;
    return append_base_(out, size, length);
}

SystemErrorInfo::SystemErrorInfo(win::DWORD code, const char* detail, const ErrorInfo* inner)
    : ErrorInfo(detail, inner), m_code(code ? code : win::GetLastError()) {}

win::DWORD SystemErrorInfo::capture(win::DWORD code) {
    m_code = code ? code : win::GetLastError();
    return m_code;
}

std::size_t SystemErrorInfo::text(char* out, std::size_t size) const {
    if (!out || size == 0)
        return 0;
    out[0] = 0;
    std::size_t length = win::FormatMessageA(
        win::FORMAT_MESSAGE_FROM_SYSTEM | win::FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, m_code,
        win::make_lang_id(win::LANG_NEUTRAL, win::SUBLANG_DEFAULT), out,
        static_cast<win::DWORD>(size), nullptr);
    length = std::min(length, size - 1);
    out[length] = 0;
    // System messages end in a line break, which would split the text from the detail appended
    // next.
    while (length > 0 && (out[length - 1] == '\r' || out[length - 1] == '\n'))
        out[--length] = 0;
    return append_base_(out, size, length);
}

void write_error_text(std::ostream& out, const ErrorInfo& detail) {
    char buffer[4096];
    std::size_t length = detail.text(buffer, sizeof buffer);
    out.write(buffer, static_cast<std::streamsize>(length));
}

} // namespace zorva
