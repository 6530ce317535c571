/*
 * Drives HTTPTransfer against a real socket server on the loopback address and checks the result
 * code and body that each kind of reply, failure or delay ends in. A transfer is started with
 * post(), its worker runs beside the test, and get_result() is polled until it leaves k_pending;
 * only then is the content compared. Host names go through a resolver installed by the fixture,
 * and the deadline is driven by a virtual clock. The last two tests replace or watch the worker
 * through a demo buffer: playback takes results from it, recording writes them to it.
 */
#include "framework/app/app_fixture.h"
#include "framework/app/demo_records.h"
#include "framework/services/net/HTTPResponseParser.h"
#include "framework/services/net/HTTPTransfer.h"
#include "framework/services/net/loopback_server.h"
#include "platform/net/winsock.h"
#include "platform/sys/virtual_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace {

using Lumo::HTTPTransfer;
using lumo_test::LoopbackServer;
using lumo_test::Reply;

// Waits until the result leaves pending; the worker's own deadline bounds the wait.
int finish(HTTPTransfer& transfer) {
    int result = transfer.get_result();
    while (result == HTTPTransfer::k_pending) {
        // The pause lets the worker thread run instead of spinning on the result.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        result = transfer.get_result();
    }
    return result;
}
std::string request_for(const std::string& host) {
    return "GET / HTTP/1.1\r\nHost: " + host + "\r\n\r\n";
}
// Cuts the body into chunks with their sizes in hex and closes with the empty chunk: 1001 bytes by
// 300 gives three chunks marked 12c and one marked 65. The size must not be 0, or the loop would
// never advance.
std::string chunked(const std::string& body, std::size_t size) {
    std::string out;
    for (std::size_t at = 0; at < body.size(); at += size) {
        // substr stops at the end of the body, so the last chunk may be shorter; its size line is
        // written from what was really taken.
        const std::string chunk = body.substr(at, size);
        char line[16];
        std::snprintf(line, sizeof line, "%zx\r\n", chunk.size());
        out += line + chunk + "\r\n";
    }
    return out + "0\r\n\r\n";
}
// A body that once came out cut: the fuzz replay keeps it with the other saved inputs.
std::string saved_body(const char* name) {
    // Binary mode, because the body must arrive byte for byte. A file that cannot be opened gives
    // an empty string rather than an error, so the caller checks the size.
    std::ifstream in(std::string(LUMO_FIXTURES_DIR) + "/../fuzz/crashes/http_body/" + name,
                     std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Names resolve only through this table: no test asks a name server.
class HTTPTransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Setting a resolver hands back the one before it, which TearDown puts back so that the
        // next test does not inherit this table. An unknown name returns false and leaves the
        // address alone.
        m_previous = win::set_host_resolver([](const std::string& name, in_addr* address) {
            if (name != "loopback.test")
                return false;
            // The socket address is kept in network byte order, so the constant has to be
            // converted.
            address->s_addr = htonl(INADDR_LOOPBACK);
            return true;
        });
    }
    void TearDown() override { win::set_host_resolver(std::move(m_previous)); }

    win::HostResolver m_previous;
};

TEST_F(HTTPTransferTest, TheURLGivesProtocolHostPortAndPath) {
    // What a URL leaves out is filled in: the protocol stays empty, the path becomes "/" and the
    // port 80, for https as well. A query stays part of the path, as in "/x?y".
    struct Row {
        const char* url;
        const char* protocol;
        const char* host;
        std::uint16_t port;
        const char* path;
    } rows[] = {
        {"server", "", "server", 80, "/"},
        {"http://server:8080/a/b", "http", "server", 8080, "/a/b"},
        {"server:81", "", "server", 81, "/"},
        {"https://host/x?y", "https", "host", 80, "/x?y"},
    };
    for (const Row& row : rows) {
        Lumo::HTTPTransfer transfer;
        transfer.prepare(row.url);
        EXPECT_EQ(transfer.get_protocol(), row.protocol) << row.url;
        EXPECT_EQ(transfer.get_host(), row.host) << row.url;
        EXPECT_EQ(transfer.get_port(), row.port) << row.url;
        EXPECT_EQ(transfer.get_path(), row.path) << row.url;
        // prepare() alone already moves the transfer to pending, before anything is sent.
        EXPECT_EQ(transfer.get_result(), Lumo::HTTPTransfer::k_pending);
    }
}

TEST_F(HTTPTransferTest, ResponsesEndInTheirResultsAndBodies) {
    const std::string headers = "HTTP/1.1 200 OK\r\n";
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyz";
    const std::string body_3555 = saved_body("chunked_body_3555.bin");
    // Stops here if the saved file is missing or changed; otherwise the last row could pass with
    // an empty body.
    ASSERT_EQ(body_3555.size(), 3555u);
    // Each row is one reply and how it must end. 404 gives 3, and another status or none gives 4,
    // both without content. 10 is a close before the promised end, 11 chunks without the closing
    // one, 12 an unreadable chunk size and 16 a bad length. With 10, 11 and 12 the bytes received
    // so far are kept, so "abc" of 10 is still returned.
    struct Row {
        const char* name;
        // Sent one after another, so a row can break the reply at an awkward place: the first
        // chunked row has size 1a, which is 26 for the alphabet, and splits the line end after it
        // between CR and LF.
        std::vector<std::string> pieces;
        int result;
        std::string content;
    } rows[] = {
        {"404", {"HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nabc"}, 3, ""},
        {"302", {"HTTP/1.0 302 Found\r\nLocation: /x\r\n\r\n"}, 4, ""},
        {"no status line", {"garbage\r\n\r\nbody"}, 4, ""},
        {"chunked",
         {headers + "Transfer-Encoding: chunked\r\n\r\n1a\r\n" + alphabet, "\r", "\n0\r\n\r\n"},
         0,
         alphabet},
        {"chunks in pieces",
         {headers + "Transfer-Encoding: chunked\r\n\r\n", "3\r\nab", "c\r\n2\r\nde\r\n0\r\n\r\n"},
         0,
         "abcde"},
        {"other coding is chunked",
         {headers + "Transfer-Encoding: gzip\r\n\r\n2\r\nok\r\n0\r\n"},
         0,
         "ok"},
        {"identity", {headers + "Transfer-Encoding: identity\r\n\r\n2\r\nok"}, 0, "2\r\nok"},
        {"names in any case",
         {headers + "transfer-encoding: Chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n"},
         0,
         "hello"},
        {"content-length in lower case",
         {headers + "content-length:5\r\n\r\n0123456789"},
         0,
         "01234"},
        {"sized", {headers + "Content-Length: 5\r\n\r\n0123456789"}, 0, "01234"},
        {"length 0 reads to the close",
         {headers + "Content-Length: 0\r\n\r\nhel", "lo"},
         0,
         "hello"},
        {"closed before the length", {headers + "Content-Length: 10\r\n\r\nabc"}, 10, "abc"},
        {"closed inside the headers", {headers + "Content-Length: 10\r\n"}, 10, ""},
        {"chunk extension",
         {headers + "Transfer-Encoding: chunked\r\n\r\n2;x=1\r\nok\r\n0\r\n\r\n"},
         0,
         "ok"},
        {"chunks without their end",
         {headers + "Transfer-Encoding: chunked\r\n\r\n2\r\nok\r\n"},
         11,
         "ok"},
        {"chunk size that is no number",
         {headers + "Transfer-Encoding: chunked\r\n\r\n2\r\nok\r\nzz\r\nmore\r\n0\r\n\r\n"},
         12,
         "ok"},
        {"negative length", {headers + "Content-Length: -5\r\n\r\nabc"}, 16, ""},
        {"overflowing length",
         {headers + "Content-Length: 99999999999999999999\r\n\r\nabc"},
         16,
         ""},
        {"length with a tail", {headers + "Content-Length: 3x\r\n\r\nabc"}, 16, ""},
        {"two lengths", {headers + "Content-Length: 3\r\nContent-Length: 4\r\n\r\nabcd"}, 16, ""},
        // Once reported done with the end of the body missing: everything arrives before the
        // close, in one piece, and the parsed part is dropped from the front meanwhile.
        {"a long chunked body before the close",
         {headers + "Transfer-Encoding: chunked\r\n\r\n" + chunked(body_3555, 32)},
         0,
         body_3555},
    };
    for (const Row& row : rows) {
        // A fresh server for each row, with a single reply to give, so requests() can only hold
        // what this row sent.
        LoopbackServer server({Reply{row.pieces, 5}});
        HTTPTransfer transfer;
        transfer.post(server.url(), request_for("127.0.0.1"));
        // Waiting comes before reading the content, as the body is complete only once the result
        // has left pending.
        EXPECT_EQ(finish(transfer), row.result) << row.name;
        EXPECT_EQ(transfer.get_content(), row.content) << row.name;
        // Must be an ASSERT: without a request the index on the next check would be out of range.
        ASSERT_EQ(server.requests().size(), 1u) << row.name;
        EXPECT_EQ(server.requests()[0], request_for("127.0.0.1")) << row.name;
    }
}

TEST_F(HTTPTransferTest, HeadersAndBodiesOverTheirLimitsFailWithoutWaitingForTheClose) {
    const std::string headers = "HTTP/1.1 200 OK\r\n";
    std::string many_lines = headers;
    // Every filler line is 10 + 50 + 2 = 62 bytes, added until the total is past the limit. No
    // single line is long, so the limit has to count the headers as a whole; the 70000-byte row
    // tests one endless line.
    while (many_lines.size() <= Lumo::HTTPResponseParser::k_max_header_bytes)
        many_lines += "X-Filler: " + std::string(50, 'f') + "\r\n";
    // Result 13 is for headers over their limit and 14 for bodies over the cap. The row with
    // Content-Length 1001 sends no body at all, so the announced length alone has to end the
    // transfer.
    struct Row {
        const char* name;
        std::string reply;
        int result;
    } rows[] = {
        {"a header line that never ends", headers + "X: " + std::string(70000, 'a'), 13},
        {"header lines that never end", many_lines, 13},
        {"a length over the cap", headers + "Content-Length: 1001\r\n\r\n", 14},
        {"a body to the close over the cap", headers + "\r\n" + std::string(1001, 'b'), 14},
        {"chunks over the cap",
         headers + "Transfer-Encoding: chunked\r\n\r\n" + chunked(std::string(1001, 'c'), 300), 14},
    };
    for (const Row& row : rows) {
        // The peer keeps the connection open: only the limit ends the transfer.
        LoopbackServer server({Reply{{row.reply}, 0, true}});
        HTTPTransfer transfer;
        // Set before post(), with the rows at 1001 bytes, the first size over the cap.
        transfer.set_max_body(1000);
        transfer.post(server.url(), request_for("x"));
        EXPECT_EQ(finish(transfer), row.result) << row.name;
        // Bytes kept before the failure may remain, but never more than the cap: chunks of 300 can
        // leave 900 and not 1200.
        EXPECT_LE(transfer.get_content().size(), 1000u) << row.name;
    }
}

TEST_F(HTTPTransferTest, APeerSilentPastTheDeadlineEndsTheTransfer) {
    LoopbackServer server({Reply{{"HTTP/1.1 200 OK\r\n"}, 0, true}});
    HTTPTransfer transfer;
    transfer.set_timeout_ms(200);
    // Read before post(), so the time measured below covers the whole wait.
    const win::ULONGLONG posted = win::headless::virtual_time_ns();
    transfer.post(server.url(), request_for("x"));
    // The deadline follows the platform's clock: it moves only as far as the test moves it.
    int result = transfer.get_result();
    // Each round moves the virtual clock 20 ms, so about ten rounds reach the 200 ms deadline. The
    // real pause beside it gives the worker a chance to notice the new time.
    while (result == HTTPTransfer::k_pending) {
        win::headless::advance_virtual_time_ms(20);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        result = transfer.get_result();
    }
    EXPECT_EQ(result, HTTPTransfer::k_timed_out);
    // 200 ms in nanoseconds: the transfer must not give up before its deadline.
    EXPECT_GE(win::headless::virtual_time_ns() - posted, 200'000'000ull);
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(HTTPTransferTest, AWorkerThatCannotStartOrFailsEndsTheTransferFailed) {
    HTTPTransfer refused;
    // Has to come before post(), as it applies to the next worker to be started.
    Lumo::testing::refuse_next_worker_start();
    refused.post("http://127.0.0.1:9/", request_for("x"));
    // Read without polling: when no worker starts, the failure must be there as soon as post()
    // returns.
    EXPECT_EQ(refused.get_result(), HTTPTransfer::k_worker_failed);
    EXPECT_FALSE(refused.worker_running());
    // Has to return at once; a transfer that still counted as pending would hang the test here.
    refused.wait_for(); // nothing left pending

    // Replaces the fixture's table for the rest of this test, and TearDown still restores the
    // resolver from before both. The exception must end up as a result code and not leave the
    // worker thread, which would terminate the program.
    win::set_host_resolver(
        [](const std::string&, in_addr*) -> bool { throw std::runtime_error("resolver broke"); });
    HTTPTransfer thrown;
    thrown.post("http://broken.test/", request_for("broken.test"));
    EXPECT_EQ(finish(thrown), HTTPTransfer::k_worker_failed);
}

TEST_F(HTTPTransferTest, NamesAndConnectionsThatFailGiveTheirCodes) {
    Lumo::HTTPTransfer unknown;
    unknown.post("http://nowhere.test/", request_for("nowhere.test"));
    EXPECT_EQ(finish(unknown), Lumo::HTTPTransfer::k_no_host);

    // The inner scope lets a server take a free port and close it again. The port is then known to
    // have no listener of this test, so the connection is refused; a fixed number could be in use.
    std::uint16_t closed_port = 0;
    {
        LoopbackServer gone({Reply{}});
        closed_port = gone.port();
    }
    Lumo::HTTPTransfer refused;
    refused.post("loopback.test:" + std::to_string(closed_port), request_for("x"));
    EXPECT_EQ(finish(refused), Lumo::HTTPTransfer::k_connect_failed);
}

TEST_F(HTTPTransferTest, AnAbortEndsAStalledTransfer) {
    LoopbackServer server({Reply{{}, 0, true}});
    HTTPTransfer transfer;
    transfer.post("loopback.test:" + std::to_string(server.port()), request_for("x"));
    // Waits until the server has the request, so the abort hits a transfer that is waiting for its
    // reply and not one still connecting.
    while (server.requests().empty())
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(transfer.get_result(), HTTPTransfer::k_pending);
    transfer.abort();
    EXPECT_EQ(finish(transfer), HTTPTransfer::k_aborted);
}

TEST_F(HTTPTransferTest, IdsCountOnePerConstructionResetAndRequest) {
    // Ids are compared as differences because the counter is shared and earlier tests have already
    // moved it on. If first has n, second gets n + 1, reset() makes it n + 2, and prepare() takes
    // n + 3 for its reset and n + 4 for itself.
    Lumo::HTTPTransfer first;
    Lumo::HTTPTransfer second;
    EXPECT_EQ(second.get_id(), first.get_id() + 1);
    second.reset();
    EXPECT_EQ(second.get_id(), first.get_id() + 2);
    EXPECT_EQ(second.get_result(), Lumo::HTTPTransfer::k_idle);
    // A request resets the transfer, then takes its own id.
    second.prepare("server");
    EXPECT_EQ(second.get_id(), first.get_id() + 4);
}

TEST_F(HTTPTransferTest, RandomResponsesEndInAResultWithABoundedBody) {
    // The seed is fixed and the output of mt19937 is defined by the standard, so a failing round
    // fails the same way again and can be found by its number.
    std::mt19937 random(20261215);
    // Gives 0 to n - 1.
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const char* statuses[] = {"HTTP/1.1 200 OK", "HTTP/1.0 404 Nope", "HTTP/1.1 500 x",
                              "HTTP/1.",         "garbage",           ""};
    for (int round = 0; round < 40; ++round) {
        std::string response = statuses[pick(6)] + std::string("\r\n");
        // Half of the replies get a length from -5 to 34, so negative, zero, too short and too
        // long values all come up. It may also stand beside the chunked header added below.
        if (pick(2))
            response += "Content-Length: " + std::to_string(pick(40) - 5) + "\r\n";
        if (pick(2))
            response += "Transfer-Encoding: chunked\r\n";
        // One reply in four has no blank line here, so its headers may never end.
        if (pick(4))
            response += "\r\n";
        for (int i = pick(60); i > 0; --i) {
            const char alphabet[] = "0123456789abcdefXYZ\r\n ;-";
            // The size is reduced by one to keep the array's closing zero out of the choice.
            response += alphabet[pick(sizeof alphabet - 1)];
        }
        std::vector<std::string> pieces;
        // Pieces of 1 to 12 bytes. The last substr is cut at the end of the text while the
        // position may run past it, which ends the loop.
        for (std::size_t at = 0; at < response.size();) {
            std::size_t length = static_cast<std::size_t>(1 + pick(12));
            pieces.push_back(response.substr(at, length));
            at += length;
        }
        LoopbackServer server({Reply{pieces, pick(2)}});
        Lumo::HTTPTransfer transfer;
        transfer.post(server.url(), request_for("x"));
        int result = finish(transfer);
        // Whatever the peer sent, the worker ended the transfer with a result about the response.
        EXPECT_TRUE(result == 0 || result == 3 || result == 4 || (result >= 10 && result <= 16))
            << round << ": " << result;
        // Decoding can only take bytes away, so content larger than the reply would mean data was
        // used twice.
        EXPECT_LE(transfer.get_content().size(), response.size()) << round;
    }
}

class HTTPDemoTest : public lumo_test::AppTest {};

TEST_F(HTTPDemoTest, PlaybackTakesResultsFromTheDemoForTheirOwnIdOnly) {
    lumo_test::TestApp app;
    // Set before post(), which then starts no worker and leaves the result to the demo.
    app.m_playing_demo = true;
    Lumo::HTTPTransfer other;
    Lumo::HTTPTransfer transfer;
    other.post("127.0.0.1:9", "x");
    transfer.post("127.0.0.1:9", "x");
    // Builds one record as playback reads it: when it is due, its kind, the transfer's id, the
    // result 0 for done, and the body. The buffer is then moved back to its front for reading.
    app.m_demo_buffer.write_bits(2, 4); // due two updates on
    Lumo::write_demo_kind(app.m_demo_buffer, Lumo::DemoCommand::http_result);
    app.m_demo_buffer.write_long(static_cast<std::uint32_t>(transfer.get_id()));
    app.m_demo_buffer.write_byte(0);
    app.m_demo_buffer.write_string("body");
    app.m_demo_buffer.seek_front();
    // No worker: the result can only come from the demo.
    EXPECT_FALSE(transfer.worker_running());
    EXPECT_EQ(transfer.get_result(), Lumo::HTTPTransfer::k_pending);
    app.m_update_count = 2;
    // The transfer with the other id asks first. The record's header has now been read, as the
    // flag shows, but the id does not match, so the rest waits for its owner; once that one has
    // taken it, a new header is needed.
    EXPECT_EQ(other.get_result(), Lumo::HTTPTransfer::k_pending); // not its id: left in place
    EXPECT_FALSE(app.m_demo_need_header);
    EXPECT_EQ(transfer.get_result(), Lumo::HTTPTransfer::k_done);
    EXPECT_EQ(transfer.get_content(), "body");
    EXPECT_TRUE(app.m_demo_need_header);
    app.m_playing_demo = false;
}

TEST_F(HTTPDemoTest, RecordingWritesEachChangeOfTheResult) {
    lumo_test::TestApp app;
    app.m_recording_demo = true;
    Reply reply{{"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"}};
    // The reply waits for release(), so the first get_result() is certain to see pending;
    // otherwise a quick server could finish first and the first record would be missing.
    reply.held = true;
    LoopbackServer server({reply});
    Lumo::HTTPTransfer transfer;
    transfer.post(server.url(), request_for("x"));
    EXPECT_EQ(transfer.get_result(), Lumo::HTTPTransfer::k_pending); // recorded
    server.release();
    // finish() may ask many times while the result is still pending, yet only the change to done
    // may add a record.
    EXPECT_EQ(finish(transfer), Lumo::HTTPTransfer::k_done);
    Lumo::Buffer expected;
    // Two records are expected, pending (2) with no content and done (0) with "ok". Each has 4
    // bits for the updates passed, one 0 bit, the kind 17 in 5 bits, the id, the result byte and
    // the text.
    for (auto [result, content] : {std::pair<int, const char*>{2, ""}, {0, "ok"}}) {
        expected.write_bits(0, 4);
        expected.write_bits(0, 1);
        expected.write_bits(17, 5);
        expected.write_long(static_cast<std::uint32_t>(transfer.get_id()));
        expected.write_byte(static_cast<std::uint8_t>(result));
        expected.write_string(content);
    }
    EXPECT_EQ(lumo_test::hex_of(app.m_demo_buffer), lumo_test::hex_of(expected));
    // Bits fill a byte from the low end. 17 is 10001 in binary; its lowest three bits, 001, land
    // in bits 5 to 7 and give 1 << 5 = 0x20, and the other two go into the next byte.
    EXPECT_EQ(app.m_demo_buffer.get_data()[0], 0x20); // 4 bits 0, a 0 bit, then 17 from bit 5
    app.m_recording_demo = false;
}

} // namespace
