// Detail objects that describe the cause of a failure as text. A detail may name an inner detail;
// the outer text begins with the inner one ("<system text> ('file name')"). None of them owns
// the texts or the inner detail it points to.
#pragma once

#include "platform/core/types.h"

#include <cstddef>
#include <iosfwd>

namespace zorva {

class ErrorInfo {
public:
    explicit ErrorInfo(const char* detail = nullptr, const ErrorInfo* inner = nullptr)
        : m_detail(detail), m_inner(inner) {}
    virtual ~ErrorInfo() = default;

    // Writes the inner text, then " ('detail')"; always NUL-terminated within size. Answers the
    // number of characters written, without the terminator.
    virtual std::size_t text(char* out, std::size_t size) const;

    const char* detail() const { return m_detail; }
    const ErrorInfo* inner() const { return m_inner; }

protected:
    // The base text (inner text and detail) appended at out[position].
    std::size_t append_base_(char* out, std::size_t size, std::size_t position) const;

private:
    const char* m_detail;     // for example a file name; may be null
    const ErrorInfo* m_inner; // the cause behind this one; may be null
};

class TextualErrorInfo : public ErrorInfo {
public:
    explicit TextualErrorInfo(const char* text, const char* detail = nullptr,
                              const ErrorInfo* inner = nullptr)
        : ErrorInfo(detail, inner), m_text(text) {}

    std::size_t text(char* out, std::size_t size) const override;

private:
    const char* m_text; // may be null
};

class SystemErrorInfo : public ErrorInfo {
public:
    // Code 0 stands for the calling thread's last error, read now.
    explicit SystemErrorInfo(win::DWORD code = 0, const char* detail = nullptr,
                             const ErrorInfo* inner = nullptr);

    // Same as the constructor on an existing object; answers the stored code.
    win::DWORD capture(win::DWORD code = 0);
    win::DWORD code() const { return m_code; }

    std::size_t text(char* out, std::size_t size) const override;

private:
    win::DWORD m_code; // operating-system error code
};

// Writes the detail's text (at most 4095 characters) to the stream.
void write_error_text(std::ostream& out, const ErrorInfo& detail);

} // namespace zorva
