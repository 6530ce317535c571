// The HTTP transfer's response parser, fed as its receive loop feeds it: in pieces of at most 256
// bytes, then the peer's close. http_response takes any bytes as a response and must end within
// its limits; http_body takes the input as a body, sends it sized and chunked in several chunk
// sizes, and must get exactly that body back.
#include "fuzz_target.h"

#include "framework/services/net/HTTPResponseParser.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Lumo::HTTPResponseParser;

constexpr std::size_t k_max_body = 1 << 20;

void check_(bool condition, const char* what) {
    if (condition)
        return;
    std::fprintf(stderr, "http fuzz target: %s\n", what);
    std::abort();
}

HTTPResponseParser::State parse_(HTTPResponseParser& parser, std::string_view bytes,
                                 std::size_t piece) {
    for (std::size_t at = 0; at < bytes.size() && parser.state() == HTTPResponseParser::State::more;
         at += piece)
        parser.feed(bytes.substr(at, piece));
    return parser.close();
}

std::string chunked_(std::string_view body, std::size_t size) {
    std::string out = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (std::size_t at = 0; at < body.size(); at += size) {
        std::string_view chunk = body.substr(at, size);
        char line[32];
        std::snprintf(line, sizeof line, "%zx;n=%zu\r\n", chunk.size(), at);
        out += line;
        out += chunk;
        out += "\r\n";
    }
    return out + "0\r\n\r\n";
}

std::vector<std::string> response_seeds_() {
    return {
        "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello",
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1a;x=y\r\nabcdefghijklmnopqrstuvwxyz"
        "\r\n0\r\n\r\n",
        "HTTP/1.0 404 Not Found\r\n\r\n",
        "HTTP/1.1 200 OK\r\n\r\nread to the close",
    };
}

std::vector<std::string> body_seeds_() {
    std::string bytes;
    for (int i = 0; i < 600; ++i)
        bytes += static_cast<char>(i * 7);
    return {"x", "a body\r\n0\r\n\r\n with line ends", bytes};
}

} // namespace

LUMO_FUZZ_TARGET(http_response, response_seeds_) {
    lumo_fuzz::InputReader reader(input);
    const std::size_t piece = 1 + reader.take(1) % 256;
    HTTPResponseParser parser(k_max_body);
    const std::string_view response = reader.rest();
    HTTPResponseParser::State state = parse_(parser, response, piece);
    check_(state != HTTPResponseParser::State::more, "still open after the close");
    check_(parser.content().size() <= response.size(), "a body larger than the response");
    check_(state == HTTPResponseParser::State::done || parser.failure() != 0,
           "a failure without its result");
}

LUMO_FUZZ_TARGET(http_body, body_seeds_) {
    if (input.size() > k_max_body)
        return;
    std::vector<std::string> responses = {
        "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(input.size()) + "\r\n\r\n" +
        std::string(input)};
    for (std::size_t size : {1, 32, 255, 4096})
        responses.push_back(chunked_(input, size));
    for (const std::string& response : responses) {
        HTTPResponseParser parser(k_max_body);
        // An empty sized body is read to the close, which gives the same empty body.
        check_(parse_(parser, response, 256) == HTTPResponseParser::State::done,
               "a whole response did not end done");
        check_(parser.content() == input, "the body came back different");
    }
}
