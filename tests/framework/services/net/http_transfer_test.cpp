#include "framework/app/app_fixture.h"
#include "framework/app/demo_records.h"
#include "framework/services/net/HTTPTransfer.h"
#include "framework/services/net/loopback_server.h"
#include "platform/net/winsock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>

namespace {

using lumo_test::LoopbackServer;
using lumo_test::Reply;
using Clock = std::chrono::steady_clock;

// Polls until the result leaves pending (or five seconds pass).
int finish(Lumo::HTTPTransfer& transfer) {
    auto deadline = Clock::now() + std::chrono::seconds(5);
    int result = transfer.get_result();
    while (result == Lumo::HTTPTransfer::k_pending && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        result = transfer.get_result();
    }
    return result;
}
std::string request_for(const std::string& host) {
    return "GET / HTTP/1.1\r\nHost: " + host + "\r\n\r\n";
}

// Names resolve only through this table: no test asks a name server.
class HTTPTransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_previous = win::set_host_resolver([](const std::string& name, in_addr* address) {
            if (name != "loopback.test")
                return false;
            address->s_addr = htonl(INADDR_LOOPBACK);
            return true;
        });
    }
    void TearDown() override { win::set_host_resolver(std::move(m_previous)); }

    win::HostResolver m_previous;
};

TEST_F(HTTPTransferTest, TheURLGivesProtocolHostPortAndPath) {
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
        EXPECT_EQ(transfer.get_result(), Lumo::HTTPTransfer::k_pending);
    }
}

TEST_F(HTTPTransferTest, ResponsesEndInTheirResultsAndBodies) {
    const std::string headers = "HTTP/1.1 200 OK\r\n";
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyz";
    struct Row {
        const char* name;
        std::vector<std::string> pieces;
        int result;
        std::string content;
    } rows[] = {
        {"404", {"HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nabc"}, 3, ""},
        {"302", {"HTTP/1.0 302 Found\r\nLocation: /x\r\n\r\n"}, 4, ""},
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
        {"lower case is not recognised",
         {headers + "transfer-encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n"},
         0,
         "5\r\nhello\r\n0\r\n\r\n"},
        {"sized", {headers + "Content-Length: 5\r\n\r\n0123456789"}, 0, "01234"},
        {"length 0 reads to the close",
         {headers + "Content-Length: 0\r\n\r\nhel", "lo"},
         0,
         "hello"},
        {"early close", {headers + "Content-Length: 10\r\n\r\nabc"}, 0, "abc"},
        {"chunk extension ends the body",
         {headers + "Transfer-Encoding: chunked\r\n\r\n2;x=1\r\nok\r\n0\r\n\r\n"},
         0,
         ""},
    };
    for (const Row& row : rows) {
        LoopbackServer server({Reply{row.pieces, 5}});
        Lumo::HTTPTransfer transfer;
        transfer.post(server.url(), request_for("127.0.0.1"));
        EXPECT_EQ(finish(transfer), row.result) << row.name;
        EXPECT_EQ(transfer.get_content(), row.content) << row.name;
        ASSERT_EQ(server.requests().size(), 1u) << row.name;
        EXPECT_EQ(server.requests()[0], request_for("127.0.0.1")) << row.name;
    }
}

TEST_F(HTTPTransferTest, NamesAndConnectionsThatFailGiveTheirCodes) {
    Lumo::HTTPTransfer unknown;
    unknown.post("http://nowhere.test/", request_for("nowhere.test"));
    EXPECT_EQ(finish(unknown), Lumo::HTTPTransfer::k_no_host);

    std::uint16_t closed_port = 0;
    {
        LoopbackServer gone({Reply{}});
        closed_port = gone.port();
    }
    Lumo::HTTPTransfer refused;
    refused.post("loopback.test:" + std::to_string(closed_port), request_for("x"));
    EXPECT_EQ(finish(refused), Lumo::HTTPTransfer::k_connect_failed);
}

TEST_F(HTTPTransferTest, AnAbortEndsAStalledTransferWithinAStep) {
    LoopbackServer server({Reply{{}, 0, true}});
    Lumo::HTTPTransfer transfer;
    transfer.post("loopback.test:" + std::to_string(server.port()), request_for("x"));
    while (server.requests().empty())
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(transfer.get_result(), Lumo::HTTPTransfer::k_pending);
    auto start = Clock::now();
    transfer.abort();
    EXPECT_EQ(finish(transfer), Lumo::HTTPTransfer::k_aborted);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(350));
}

TEST_F(HTTPTransferTest, IdsCountOnePerConstructionResetAndRequest) {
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
    std::mt19937 random(20261215);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const char* statuses[] = {"HTTP/1.1 200 OK", "HTTP/1.0 404 Nope", "HTTP/1.1 500 x",
                              "HTTP/1.",         "garbage",           ""};
    for (int round = 0; round < 40; ++round) {
        std::string response = statuses[pick(6)] + std::string("\r\n");
        if (pick(2))
            response += "Content-Length: " + std::to_string(pick(40) - 5) + "\r\n";
        if (pick(2))
            response += "Transfer-Encoding: chunked\r\n";
        if (pick(4))
            response += "\r\n";
        for (int i = pick(60); i > 0; --i) {
            const char alphabet[] = "0123456789abcdefXYZ\r\n ;-";
            response += alphabet[pick(sizeof alphabet - 1)];
        }
        std::vector<std::string> pieces;
        for (std::size_t at = 0; at < response.size();) {
            std::size_t length = static_cast<std::size_t>(1 + pick(12));
            pieces.push_back(response.substr(at, length));
            at += length;
        }
        LoopbackServer server({Reply{pieces, pick(2)}});
        Lumo::HTTPTransfer transfer;
        transfer.post(server.url(), request_for("x"));
        int result = finish(transfer);
        EXPECT_TRUE(result == 0 || result == 3 || result == 4) << round << ": " << result;
        EXPECT_LE(transfer.get_content().size(), response.size()) << round;
    }
}

class HTTPDemoTest : public lumo_test::AppTest {};

TEST_F(HTTPDemoTest, PlaybackTakesResultsFromTheDemoForTheirOwnIdOnly) {
    lumo_test::TestApp app;
    app.m_playing_demo = true;
    Lumo::HTTPTransfer other;
    Lumo::HTTPTransfer transfer;
    other.post("127.0.0.1:9", "x");
    transfer.post("127.0.0.1:9", "x");
    app.m_demo_buffer.write_bits(2, 4); // due two updates on
    Lumo::write_demo_kind(app.m_demo_buffer, Lumo::DemoCommand::http_result);
    app.m_demo_buffer.write_long(static_cast<std::uint32_t>(transfer.get_id()));
    app.m_demo_buffer.write_byte(0);
    app.m_demo_buffer.write_string("body");
    app.m_demo_buffer.seek_front();
    // No worker: a closed port would have failed it by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(transfer.get_result(), Lumo::HTTPTransfer::k_pending);
    app.m_update_count = 2;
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
    LoopbackServer server({Reply{{"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"}, 100}});
    Lumo::HTTPTransfer transfer;
    transfer.post(server.url(), request_for("x"));
    EXPECT_EQ(finish(transfer), Lumo::HTTPTransfer::k_done);
    Lumo::Buffer expected;
    for (auto [result, content] : {std::pair<int, const char*>{2, ""}, {0, "ok"}}) {
        expected.write_bits(0, 4);
        expected.write_bits(0, 1);
        expected.write_bits(17, 5);
        expected.write_long(static_cast<std::uint32_t>(transfer.get_id()));
        expected.write_byte(static_cast<std::uint8_t>(result));
        expected.write_string(content);
    }
    EXPECT_EQ(lumo_test::hex_of(app.m_demo_buffer), lumo_test::hex_of(expected));
    EXPECT_EQ(app.m_demo_buffer.get_data()[0], 0x20); // 4 bits 0, a 0 bit, then 17 from bit 5
    app.m_recording_demo = false;
}

} // namespace
