/*
 * Checks the texts that exceptions and error details produce: fallbacks for a missing message, the
 * cut-off of long ones, nested causes and output into small buffers. Error details are linked to
 * their cause by pointer, so the tests declare the innermost one first and keep it alive while the
 * chain is read. The system detail starts from the platform's last error code, which is why that
 * code is set just before it.
 */
#include "zorva/errors/ErrorInfo.h"
#include "zorva/errors/Exception.h"

#include "platform/core/last_error.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

TEST(Exception, WithoutMessageReportsItsTypeName) {
    EXPECT_NE(std::string(zorva::Exception(static_cast<const char*>(nullptr)).what())
                  .find("zorva::Exception"),
              std::string::npos);
    EXPECT_NE(std::string(zorva::Exception("").what()).find("zorva::Exception"), std::string::npos);
    // A derived type reports its own name, not the base's.
    struct Special : zorva::Exception {};
    EXPECT_NE(std::string(Special().what()).find("Special"), std::string::npos);
}

TEST(Exception, LongMessagesKeepTheirFirst2047Characters) {
    std::string text(3000, 'x');
    // Index 2046 is the last character kept, so the 'y' must end the text and the 953 characters
    // after it are dropped.
    text[2046] = 'y';
    std::string kept = zorva::Exception(text).what();
    EXPECT_EQ(kept.size(), 2047u);
    EXPECT_EQ(kept.back(), 'y');
}

TEST(Exception, FailureAndFactoryDefaults) {
    EXPECT_STREQ(zorva::io::Failure("").what(), "i/o error");
    EXPECT_STREQ(zorva::io::Failure(static_cast<const char*>(nullptr)).what(), "i/o error");
    EXPECT_STREQ(zorva::io::Failure("short read").what(), "short read");
    EXPECT_STREQ(zorva::FactoryExc("X", 0).what(), "Factory<X> not found");
    EXPECT_STREQ(zorva::FactoryExc(std::string("class zorva::A"), 0).what(),
                 "Factory<class zorva::A> not found");
    // A copy thrown after the original went keeps the text.
    zorva::FactoryExc original("Y", 0);
    zorva::FactoryExc copy(original);
    EXPECT_STREQ(copy.what(), "Factory<Y> not found");
}

TEST(ErrorInfo, ChainReadsInnermostFirst) {
    zorva::TextualErrorInfo io_error("i/o error");
    zorva::ErrorInfo a("a", &io_error);
    zorva::ErrorInfo b("b", &a);
    char out[128];
    std::size_t length = b.text(out, sizeof out);
    EXPECT_STREQ(out, "i/o error ('a') ('b')");
    // The returned length leaves out the terminating zero: 21 here.
    EXPECT_EQ(length, std::string(out).size());
    EXPECT_STREQ(zorva::Exception(b).what(), "i/o error ('a') ('b')");
}

TEST(ErrorInfo, TinyBuffersStayTerminated) {
    zorva::TextualErrorInfo detail("i/o error", "file.dat");
    char out[8] = "unset";
    // A null buffer or a size of 0 yields 0 and writes nothing, so "unset" is still there.
    EXPECT_EQ(detail.text(nullptr, 10), 0u);
    EXPECT_EQ(detail.text(out, 0), 0u);
    EXPECT_STREQ(out, "unset");
    EXPECT_EQ(detail.text(out, 1), 0u);
    EXPECT_STREQ(out, "");
    // Eight bytes hold seven characters and the terminating zero.
    EXPECT_EQ(detail.text(out, sizeof out), 7u);
    EXPECT_STREQ(out, "i/o err");
    zorva::ErrorInfo empty_detail("");
    EXPECT_EQ(empty_detail.text(out, sizeof out), 0u);
}

TEST(ErrorInfo, SystemDetailTakesTheLastErrorAndTrimsLineEnds) {
    win::SetLastError(win::ERROR_FILE_NOT_FOUND);
    zorva::SystemErrorInfo cause;
    zorva::ErrorInfo detail("saves\\profiles.dat", &cause);
    EXPECT_EQ(cause.code(), win::ERROR_FILE_NOT_FOUND);
    char out[256];
    detail.text(out, sizeof out);
    EXPECT_STREQ(out, "The system cannot find the file specified. ('saves\\profiles.dat')");

    std::ostringstream stream;
    zorva::write_error_text(stream, detail);
    EXPECT_EQ(stream.str(), "The system cannot find the file specified. ('saves\\profiles.dat')");

    win::SetLastError(win::ERROR_ACCESS_DENIED);
    // Without an argument capture() takes the current last error; with one it takes the given code
    // instead.
    EXPECT_EQ(cause.capture(), win::ERROR_ACCESS_DENIED);
    EXPECT_EQ(cause.capture(win::ERROR_DISK_FULL), win::ERROR_DISK_FULL);

    // A code without a system text leaves only the base part.
    zorva::SystemErrorInfo unknown(0x7777, "x");
    // The space before the bracket stays even with nothing in front of it.
    unknown.text(out, sizeof out);
    EXPECT_STREQ(out, " ('x')");
}

} // namespace
