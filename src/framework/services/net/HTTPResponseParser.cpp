/*
 * Turns a byte stream cut at arbitrary places into one checked response body. Each feed appends to
 * a buffer and runs step_ until it returns false; m_part says what the bytes at m_at are, and a
 * step that lacks bytes leaves them for the next feed. Header lines settle how the body is
 * delimited before any of it is taken. Once the state is done or failed it stays so, and later
 * calls to feed or close just return it.
 */
#include "framework/services/net/HTTPResponseParser.h"

#include "framework/services/net/HTTPTransfer.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace Lumo {

namespace {

// A chunk-size line longer than this is no size at all.
constexpr std::size_t k_max_chunk_line = 4096;
// Parsed bytes are dropped from the front once this many have gathered.
constexpr std::size_t k_compact_after = 4096;

std::string_view trimmed_(std::string_view text) {
    const char* blanks = " \t";
    std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    // A character that is no blank exists here, so the backward search succeeds and the length is
    // at least 1.
    return text.substr(first, text.find_last_not_of(blanks) + 1 - first);
}

char lower_(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Header names and the codings are ASCII tokens, matched without regard to case.
bool same_token_(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lower_(x) == lower_(y);
           });
}

// The whole text as a number of that base, or false: no sign, no blanks, no rest, no overflow.
bool whole_number_(std::string_view text, int base, std::uint64_t& value) {
    if (text.empty())
        return false;
    // Base 16 takes bare digits: "1A" gives 26, while "0x1A" stops at the x and is refused because
    // text is left over.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return error == std::errc() && end == text.data() + text.size();
}

} // namespace

HTTPResponseParser::State HTTPResponseParser::feed(std::string_view bytes) {
    if (m_state != State::more)
        return m_state;
    // Lines handed out during parsing are views into m_buffer, so it may grow or shrink only
    // outside the step loop.
    m_buffer.append(bytes);
    while (step_()) {
    }
    // What was parsed no longer needs keeping; the unparsed rest keeps its place relative to m_at.
    if (m_at > k_compact_after) {
        m_buffer.erase(0, m_at);
        m_at = 0;
    }
    return m_state;
}

HTTPResponseParser::State HTTPResponseParser::close() {
    if (m_state != State::more)
        return m_state;
    // A sized body that received all its bytes is already done, so one that gets here is still
    // missing some.
    switch (m_part) {
    case Part::closing_body:
        finish_();
        break;
    case Part::chunk_size:
    case Part::chunk_data:
    case Part::chunk_end:
        fail_(HTTPTransfer::k_chunks_unended);
        break;
    default:
        fail_(HTTPTransfer::k_cut_short);
        break;
    }
    return m_state;
}

bool HTTPResponseParser::step_() {
    if (m_state != State::more)
        return false;
    std::string_view line;
    switch (m_part) {
    case Part::status:
    case Part::headers:
        if (!take_line_(line)) {
            // The unfinished line counts too, or a peer that never sends a line end could make the
            // buffer grow without bound.
            if (m_header_bytes + (m_buffer.size() - m_at) > k_max_header_bytes)
                return fail_(HTTPTransfer::k_headers_too_long);
            return false;
        }
        // take_line_ strips the CR LF, so its two bytes are added back to the count.
        m_header_bytes += line.size() + 2;
        if (m_header_bytes > k_max_header_bytes)
            return fail_(HTTPTransfer::k_headers_too_long);
        return header_line_(line);
    case Part::chunk_size:
        if (!take_line_(line)) {
            if (m_buffer.size() - m_at > k_max_chunk_line)
                return fail_(HTTPTransfer::k_bad_chunk);
            return false;
        }
        return chunk_size_line_(line);
    case Part::chunk_data:
        // A chunk may span several feeds: with 10 bytes due and 4 in the buffer, m_left becomes 6
        // and parsing waits.
        m_left -= take_body_(m_left);
        if (m_left > 0)
            return false;
        m_part = Part::chunk_end;
        return true;
    case Part::chunk_end:
        // The line end after a chunk's data: wait for both bytes rather than step past them.
        if (m_buffer.size() - m_at < 2)
            return false;
        m_at += 2;
        m_part = Part::chunk_size;
        return true;
    case Part::sized_body:
        m_left -= take_body_(m_left);
        return m_left == 0 ? finish_() : false;
    case Part::closing_body:
        // No length is known, so the body cap in take_body_ is the only limit. The step returns
        // false even after taking bytes, because only close can complete this kind of body.
        take_body_(std::numeric_limits<std::uint64_t>::max());
        return false;
    }
    return false;
}

bool HTTPResponseParser::header_line_(std::string_view line) {
    if (m_part == Part::status) {
        // The first line is the status line; a reply without one is no HTTP response.
        if (line.substr(0, 7) != "HTTP/1.")
            return fail_(HTTPTransfer::k_bad_status);
        // In "HTTP/1.1 200 OK" the version and its blank fill positions 0 to 8, so the code is the
        // three characters from 9. A line too short for one gives an empty status, which fails
        // below.
        std::string_view status = line.size() > 9 ? line.substr(9, 3) : std::string_view();
        if (status == "404")
            return fail_(HTTPTransfer::k_not_found);
        if (status != "200")
            return fail_(HTTPTransfer::k_bad_status);
        m_part = Part::headers;
        return true;
    }
    if (line.empty()) {
        // Chunked coding wins over a Content-Length when both were sent.
        if (m_chunked) {
            m_part = Part::chunk_size;
        } else if (m_content_length > 0) {
            m_part = Part::sized_body;
            m_left = static_cast<std::uint64_t>(m_content_length);
        } else {
            m_part = Part::closing_body; // no length, or 0: the body ends at the close
        }
        return true;
    }
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return true;
    std::string_view name = line.substr(0, colon);
    std::string_view value = trimmed_(line.substr(colon + 1));
    if (same_token_(name, "Transfer-Encoding")) {
        if (!same_token_(value, "identity"))
            m_chunked = true;
    } else if (same_token_(name, "Content-Length")) {
        std::uint64_t length = 0;
        // The value must fit the signed 32-bit field, and a repeated header must agree with the
        // first one.
        if (!whole_number_(value, 10, length) ||
            length > std::uint64_t(std::numeric_limits<std::int32_t>::max()) ||
            (m_has_length && length != std::uint64_t(m_content_length)))
            return fail_(HTTPTransfer::k_bad_length);
        // A body announced as too long fails here, before any of it is stored.
        if (length > m_max_body)
            return fail_(HTTPTransfer::k_body_too_long);
        m_has_length = true;
        m_content_length = static_cast<std::int32_t>(length);
    }
    return true;
}

bool HTTPResponseParser::chunk_size_line_(std::string_view line) {
    // A chunk extension (";name=value") follows the size and is passed over.
    std::uint64_t size = 0;
    // "1a;name=value" is cut at the semicolon and read as 26.
    if (!whole_number_(trimmed_(line.substr(0, line.find(';'))), 16, size))
        return fail_(HTTPTransfer::k_bad_chunk);
    // The zero-size chunk completes the response at once; bytes after that line are not parsed.
    if (size == 0)
        return finish_();
    // m_content never exceeds m_max_body, so this subtraction cannot wrap, whereas adding a huge
    // size to the current length could.
    if (size > m_max_body - m_content.size())
        return fail_(HTTPTransfer::k_body_too_long);
    m_left = size;
    m_part = Part::chunk_data;
    return true;
}

bool HTTPResponseParser::take_line_(std::string_view& line) {
    // A line feed alone ends no line. The search restarts at m_at, so a CR and LF split between
    // two receives are still found together.
    std::size_t end = m_buffer.find("\r\n", m_at);
    if (end == std::string::npos)
        return false;
    line = std::string_view(m_buffer).substr(m_at, end - m_at);
    m_at = end + 2;
    return true;
}

std::size_t HTTPResponseParser::take_body_(std::uint64_t limit) {
    // The minimum is taken in 64 bits before narrowing, so the result never exceeds what the
    // buffer holds.
    std::size_t take = static_cast<std::size_t>(
        std::min<std::uint64_t>(limit, static_cast<std::uint64_t>(m_buffer.size() - m_at)));
    if (take > m_max_body - m_content.size()) {
        // Nothing of an oversized piece is appended, which keeps the content within the cap.
        fail_(HTTPTransfer::k_body_too_long);
        return 0;
    }
    m_content.append(m_buffer, m_at, take);
    m_at += take;
    return take;
}

// Returns false, as finish_ does, so a caller can return the call directly and thereby end the
// step loop.
bool HTTPResponseParser::fail_(int result) {
    m_state = State::failed;
    m_failure = result;
    return false;
}

bool HTTPResponseParser::finish_() {
    m_state = State::done;
    return false;
}

} // namespace Lumo
