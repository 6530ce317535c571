/*
 * Checks the pooled string: equal texts share one pool entry, so pooled() gives the same pointer
 * for them, while the empty text has no entry and gives null. The tests reach the pool through the
 * constructors, the stream reader and two racing threads, and compare pointers as well as
 * characters, since equal characters alone would not show sharing. Comparison with a plain string
 * and log output are checked by content.
 */
#include "zorva/io/stream_bytes.h"
#include "zorva/log_capture.h"

#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/str_dup_stream.h"
#include "zorva/log/LogChannel.h"
#include "zorva/text/BasicStrDup.h"

#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <thread>
#include <vector>

namespace {

using zorva::BasicStrDup;
using zorva::io::IStream;
using zorva::io::MemBuf;
using zorva::io::OStream;
using zorva::testing::Bytes;

TEST(BasicStrDupTest, EqualTextsShareOneEntryAndTheEmptyTextIsNone) {
    BasicStrDup apple("apple");
    // A separate buffer with the same characters, so the shared pointer can only come from the
    // pool matching by content.
    std::string text = "apple";
    BasicStrDup again(text.data(), text.size());
    EXPECT_EQ(apple.pooled(), again.pooled());
    EXPECT_EQ(apple, again);
    EXPECT_NE(apple, BasicStrDup("pear"));
    EXPECT_EQ(std::string(apple), "apple");
    EXPECT_EQ(apple.size(), 5u);

    EXPECT_EQ(BasicStrDup("").pooled(), nullptr);
    EXPECT_EQ(BasicStrDup().pooled(), nullptr);
    EXPECT_EQ(BasicStrDup(""), BasicStrDup());
    EXPECT_STREQ(BasicStrDup().c_str(), "");
    EXPECT_TRUE(BasicStrDup().empty());

    // Embedded zeros are part of the text.
    BasicStrDup zeros(std::string("a\0b", 3));
    EXPECT_EQ(zeros.str(), std::string("a\0b", 3));
    EXPECT_NE(zeros, BasicStrDup("a"));
}

TEST(BasicStrDupTest, TheThreeConstructorsMeetInOnePool) {
    const std::string apple = "apple";
    struct Case {
        const char* what;
        BasicStrDup made;
        BasicStrDup same;
    } const cases[] = {
        {"characters and a length take that many", BasicStrDup("apple pie", 5), BasicStrDup(apple)},
        {"a length past a zero keeps it", BasicStrDup("a\0b", 3),
         BasicStrDup(std::string("a\0b", 3))},
        {"no characters is the empty text", BasicStrDup("apple", 0), BasicStrDup()},
        {"an empty string is the empty text", BasicStrDup(std::string()), BasicStrDup()},
        {"a null pointer is the empty text", BasicStrDup(nullptr, 4), BasicStrDup()},
    };
    // Equal pointers show that both constructors reached the same entry, or null in the three
    // empty rows. In the last row the null pointer decides and the length 4 is ignored.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.made.pooled(), c.same.pooled());
        EXPECT_EQ(c.made.str(), c.same.str());
    }
    // str is a copy: changing it leaves the pooled text as it was.
    const BasicStrDup pooled(apple);
    std::string copy = pooled.str();
    copy[0] = 'A';
    EXPECT_EQ(pooled.str(), "apple");
    EXPECT_EQ(BasicStrDup(copy).str(), "Apple");
}

TEST(BasicStrDupTest, APooledTextEqualsTheStringOfItsBytes) {
    struct Case {
        BasicStrDup pooled;
        std::string text;
        bool equal;
    };
    // The unequal rows differ in length either way, in case, or after an embedded zero: a
    // comparison that stopped at the zero would take the last pair for equal.
    const Case cases[] = {
        {BasicStrDup(), "", true}, // the absent text is empty
        {BasicStrDup(), "a", false},
        {BasicStrDup("abc"), "abc", true},
        {BasicStrDup("abc"), "abcd", false},
        {BasicStrDup("abc"), "ab", false},
        {BasicStrDup("Abc"), "abc", false},
        {BasicStrDup(std::string("a\0b", 3)), std::string("a\0b", 3), true},
        {BasicStrDup(std::string("a\0b", 3)), "a", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.pooled.str() + "\" and \"" + c.text + "\"");
        EXPECT_EQ(c.pooled == c.text, c.equal);
        EXPECT_EQ(c.text == c.pooled, c.equal);
    }
}

TEST(BasicStrDupTest, StreamRoundTripAndHandMadeBytes) {
    MemBuf buffer;
    OStream out(&buffer);
    EXPECT_TRUE(zorva::io::write_str_dup(out, BasicStrDup()));
    EXPECT_TRUE(zorva::io::write_str_dup(out, BasicStrDup("apple")));
    // The empty text is written as a zero length alone, with no characters after it.
    EXPECT_EQ(zorva::testing::contents(buffer), Bytes().u32(0).name("apple").str());
    // A length of -1 is the empty text as well.
    zorva::testing::fill(buffer, Bytes().u32(0xFFFFFFFF).str());

    IStream in(&buffer);
    // The buffer now holds a length of 0, then apple, then a length of -1, read in that order.
    // first and third start with text, so ending empty shows that the read replaced it.
    BasicStrDup first("x"), second, third("y");
    EXPECT_TRUE(zorva::io::read_str_dup(in, first));
    EXPECT_TRUE(zorva::io::read_str_dup(in, second));
    EXPECT_TRUE(zorva::io::read_str_dup(in, third));
    EXPECT_EQ(first.pooled(), nullptr);
    EXPECT_EQ(second.pooled(), BasicStrDup("apple").pooled());
    EXPECT_EQ(third.pooled(), nullptr);

    // A length beyond the bytes there fails and leaves the text empty.
    MemBuf cut;
    zorva::testing::fill(cut, Bytes().u32(10).text("abc").str());
    IStream damaged(&cut);
    // With stream exceptions off, the short read has to show in the false result and the fail
    // state.
    damaged.exceptions(0);
    // Starts non-empty so that the empty result shows the old text was cleared.
    BasicStrDup lost("z");
    EXPECT_FALSE(zorva::io::read_str_dup(damaged, lost));
    EXPECT_TRUE(lost.empty());
    EXPECT_TRUE(damaged.fail());
}

TEST(BasicStrDupTest, TwoThreadsPoolingTheSameTextsGetTheSamePointers) {
    constexpr int k_count = 1000;
    // Several rounds of fresh texts, both threads let go at once, so that their inserts meet.
    for (int round = 0; round < 10; ++round) {
        std::vector<std::string> texts;
        for (int i = 0; i < k_count; ++i)
            texts.push_back("threaded text " + std::to_string(round) + "." + std::to_string(i));
        std::vector<const std::string*> first(k_count), second(k_count);
        // Neither thread gets past the latch until both have arrived, so thread start-up time does
        // not let one finish before the other begins.
        std::latch start(2);
        auto pool = [&texts, &start](std::vector<const std::string*>& out) {
            start.arrive_and_wait();
            for (int i = 0; i < k_count; ++i)
                out[i] = BasicStrDup(texts[i]).pooled();
        };
        // std::thread copies its arguments, so std::ref is needed for each thread to fill its own
        // vector in place. Both joins must come before the vectors are read.
        std::thread a(pool, std::ref(first));
        std::thread b(pool, std::ref(second));
        a.join();
        b.join();
        // This compares addresses, not characters. The temporaries that gave them are gone by now,
        // so reading through the pointers below relies on pool entries outliving their handles.
        ASSERT_EQ(first, second);
        for (int i = 0; i < k_count; ++i)
            ASSERT_EQ(*first[i], texts[i]);
    }
}

TEST(BasicStrDupTest, ALogMessageWritesThePooledText) {
    zorva::testing::LogCapture capture;
    zorva::log_error.message("name = ")
        << BasicStrDup("candle") << "; " << BasicStrDup() << "." << std::endl;
    EXPECT_NE(capture.text().find("name = candle; ."), std::string::npos) << capture.text();
}

} // namespace
