// Reads one HTTP/1.x response as its bytes arrive: the status line, the two headers the transfer
// honours (Content-Length and Transfer-Encoding, names in any case) and the body, sized, chunked
// or read to the close. HTTPTransfer's worker feeds it what each receive brought and tells it when
// the peer closed; the parser says whether it needs more, the response is complete or it failed,
// with the transfer's result code. Nothing a peer sends makes it hold more than the header limit
// and the caller's body cap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Lumo {

class HTTPResponseParser {
public:
    enum class State { more, done, failed };

    // Beyond this many bytes of status line and headers the response fails.
    static constexpr std::size_t k_max_header_bytes = 64 * 1024;

    explicit HTTPResponseParser(std::size_t max_body) : m_max_body(max_body) {}

    // Takes the bytes a receive brought and parses as far as they go.
    State feed(std::string_view bytes);
    // The peer closed the connection: a body read to the close is complete now, anything else
    // that is still open was cut short.
    State close();

    State state() const { return m_state; }
    // The transfer's result code once failed; 0 otherwise.
    int failure() const { return m_failure; }
    // The body so far; on a failure, what had arrived before it.
    std::string& content() { return m_content; }
    // The Content-Length header's value once read; 0 when there was none.
    std::int32_t content_length() const { return m_content_length; }

private:
    enum class Part {
        status,
        headers,
        sized_body,
        closing_body,
        chunk_size,
        chunk_data,
        chunk_end
    };

    // One step of parsing from m_at; false when it needs more bytes or the response ended.
    bool step_();
    bool header_line_(std::string_view line);
    bool chunk_size_line_(std::string_view line);
    // The next line ending in CR LF from m_at, without its line end; false while none is there.
    bool take_line_(std::string_view& line);
    // Appends up to `limit` bytes of the unparsed rest to the body.
    std::size_t take_body_(std::uint64_t limit);
    bool fail_(int result);
    bool finish_();

    std::size_t m_max_body;
    State m_state = State::more;
    int m_failure = 0;
    Part m_part = Part::status;
    std::string m_buffer;           // received and not yet dropped
    std::size_t m_at = 0;           // where parsing goes on in m_buffer
    std::size_t m_header_bytes = 0; // of the status line and headers parsed so far
    bool m_chunked = false;
    bool m_has_length = false;
    std::int32_t m_content_length = 0;
    std::uint64_t m_left = 0; // of the sized body or the open chunk
    std::string m_content;
};

} // namespace Lumo
