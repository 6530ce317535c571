/*
 * Checks the stream buffer over AbstractFile, first on SpyFile, which counts the calls that reach
 * it, then on real files for text mode. The buffer is either reading or writing, and once it has
 * started one, only a repositioning seek lets it change to the other. A failed fill or flush
 * sticks in the same way until a seek. Writing sends the first character straight to the file and
 * collects the rest, so a test can tell waiting bytes from written ones by looking at the file's
 * data.
 */
#include "zorva/io/files/FileBuf.h"

#include "zorva/io/files/File.h"

#include "platform/testing/Sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using traits = std::char_traits<char>;

// A file in memory that counts how it is used.
class SpyFile : public zorva::AbstractFile {
public:
    explicit SpyFile(std::string content = {}) : data(std::move(content)) {}

    std::string data;
    std::int64_t position = 0;
    int reads = 0;
    int writes = 0;
    int seeks = 0;
    std::uint32_t largest_read = 0;
    bool refuse_writes = false;

    // largest_read isn't cleared and keeps the maximum over the file's whole life.
    void reset_counts() { reads = writes = seeks = 0; }

protected:
    bool do_open(const char*, std::uint32_t) override { return true; }
    bool do_close() override { return true; }
    std::uint32_t do_size() override { return static_cast<std::uint32_t>(data.size()); }
    bool do_flush() override { return true; }
    // A position past the end is pulled back to the size, so the read gives 0 and the position
    // stays at the end.
    std::uint32_t do_read(void* buffer, std::uint32_t count) override {
        ++reads;
        largest_read = std::max(largest_read, count);
        std::size_t at = std::min<std::size_t>(static_cast<std::size_t>(position), data.size());
        std::size_t n = std::min<std::size_t>(count, data.size() - at);
        data.copy(static_cast<char*>(buffer), n, at);
        position = static_cast<std::int64_t>(at + n);
        return static_cast<std::uint32_t>(n);
    }
    // A refused write is still counted, but changes neither data nor position. Past the end,
    // resize fills the gap with zero bytes: with 3 bytes held, writing 1 at position 5 makes 6.
    std::uint32_t do_write(const void* source, std::uint32_t count) override {
        ++writes;
        if (refuse_writes)
            return 0;
        std::size_t at = static_cast<std::size_t>(position);
        if (data.size() < at + count)
            data.resize(at + count);
        data.replace(at, count, static_cast<const char*>(source), count);
        position += count;
        return count;
    }
    // Origins other than 0 and 1 count from the end. A target below 0 gives -1 and leaves the
    // position; one past the end is accepted.
    std::int32_t do_seek(std::int32_t distance, int origin) override {
        ++seeks;
        std::int64_t base = origin == 0 ? 0 : origin == 1 ? position : std::int64_t(data.size());
        if (base + distance < 0)
            return -1;
        position = base + distance;
        return static_cast<std::int32_t>(position);
    }
    const zorva::SystemErrorInfo& do_error_detail() const override { return m_error; }

private:
    zorva::SystemErrorInfo m_error{1};
};

class SpyBuf : public zorva::io::BasicFileBuf {
public:
    explicit SpyBuf(SpyFile& file) : BasicFileBuf(&file) {}
};

// ch stays an int so that eof differs from a 0xFF byte. Reading up to eof leaves the buffer in its
// failed state, so a seek has to come before the next use.
std::string read_all(std::streambuf& buffer) {
    std::string text;
    for (int ch = buffer.sbumpc(); ch != traits::eof(); ch = buffer.sbumpc())
        text += static_cast<char>(ch);
    return text;
}

constexpr std::uint32_t k_read = 1 | 32;
constexpr std::uint32_t k_write = 2 | 32;

TEST(FileBuf, ReadOnlyRefusesWritingAndWriteOnlyReading) {
    SpyFile input("abc");
    input.open("in", k_read);
    SpyBuf reader(input);
    EXPECT_EQ(reader.sputc('x'), traits::eof());
    EXPECT_EQ(reader.sgetc(), 'a');
    EXPECT_EQ(input.writes, 0);

    SpyFile output;
    output.open("out", k_write);
    SpyBuf writer(output);
    EXPECT_EQ(writer.sgetc(), traits::eof());
    EXPECT_EQ(writer.sputc('x'), 'x');
    EXPECT_EQ(writer.pubsync(), 0);
    EXPECT_EQ(output.data, "x");
    EXPECT_EQ(output.reads, 0);
}

TEST(FileBuf, OneModeAtATimeUntilASeek) {
    SpyFile file("abcdef");
    file.open("both", 3 | 32);
    SpyBuf buffer(file);
    EXPECT_EQ(buffer.sbumpc(), 'a');
    EXPECT_EQ(buffer.sputc('X'), traits::eof());
    // Telling the position inside the read-ahead stays reading; repositioning ends it.
    EXPECT_EQ(buffer.pubseekoff(0, std::ios_base::cur), 1);
    EXPECT_EQ(buffer.sputc('X'), traits::eof());
    EXPECT_EQ(buffer.pubseekpos(1), 1);
    // X goes to position 1, right behind the consumed a, although the read-ahead had already taken
    // the file to its end.
    EXPECT_EQ(buffer.sputc('X'), 'X');
    EXPECT_EQ(buffer.sgetc(), traits::eof());
    EXPECT_EQ(buffer.pubseekpos(0), 0);
    EXPECT_EQ(read_all(buffer), "aXcdef");
}

TEST(FileBuf, FailedFillStaysUntilASeek) {
    SpyFile file("ab");
    file.open("in", k_read);
    SpyBuf buffer(file);
    EXPECT_EQ(read_all(buffer), "ab");
    EXPECT_TRUE(buffer.error());
    file.data += "cd"; // the file grew meanwhile
    file.reset_counts();
    EXPECT_EQ(buffer.sgetc(), traits::eof());
    EXPECT_EQ(buffer.sputc('x'), traits::eof());
    // The file has grown to four bytes, but the buffer answers from its failed state without
    // another read.
    EXPECT_EQ(file.reads, 0);
    EXPECT_EQ(buffer.pubseekpos(2), 2);
    EXPECT_FALSE(buffer.error());
    EXPECT_EQ(read_all(buffer), "cd");
}

TEST(FileBuf, FailedFlushStaysUntilASeek) {
    SpyFile file;
    file.open("out", k_write);
    file.refuse_writes = true;
    SpyBuf buffer(file);
    // The first character goes out as writing begins; the rest collects.
    EXPECT_EQ(buffer.sputc('a'), traits::eof());
    EXPECT_TRUE(buffer.error());
    file.refuse_writes = false;
    EXPECT_EQ(buffer.sputc('b'), traits::eof());
    EXPECT_EQ(buffer.pubseekpos(0), 0);
    // c goes out at once and d waits, so the sync that fails concerns only d and the file keeps c.
    EXPECT_EQ(buffer.sputn("cd", 2), 2);
    file.refuse_writes = true;
    EXPECT_EQ(buffer.pubsync(), -1);
    EXPECT_TRUE(buffer.error());
    EXPECT_EQ(file.data, "c");
}

TEST(FileBuf, EightPutbacksAtTheStartOfTheGetArea) {
    SpyFile file("data");
    file.open("in", k_read);
    SpyBuf buffer(file);
    EXPECT_EQ(buffer.sgetc(), 'd');
    EXPECT_EQ(buffer.sungetc(), traits::eof()) << "end-of-file is refused at the start";
    const std::string put = "12345678";
    for (char ch : put)
        EXPECT_EQ(buffer.sputbackc(ch), ch);
    EXPECT_EQ(buffer.sputbackc('9'), traits::eof());
    // Only the put-back characters are counted, not the four of data that follow them; the last
    // one put back is read first.
    EXPECT_EQ(buffer.in_avail(), 8);
    EXPECT_EQ(read_all(buffer), "87654321data");
}

TEST(FileBuf, PutbackInsideTheGetAreaStepsBack) {
    SpyFile file("abc");
    file.open("in", k_read);
    SpyBuf buffer(file);
    EXPECT_EQ(buffer.sbumpc(), 'a');
    EXPECT_EQ(buffer.sbumpc(), 'b');
    EXPECT_EQ(buffer.sungetc(), 'b');
    // A character other than the a that stood there replaces it in the buffer.
    EXPECT_EQ(buffer.sputbackc('Z'), 'Z');
    EXPECT_EQ(read_all(buffer), "Zbc");
}

TEST(FileBuf, RelativeSeekInsideTheReadAheadLeavesTheFileAlone) {
    SpyFile file("0123456789");
    file.open("in", k_read);
    SpyBuf buffer(file);
    EXPECT_EQ(buffer.sbumpc(), '0');
    file.reset_counts();
    EXPECT_EQ(buffer.pubseekoff(3, std::ios_base::cur, std::ios_base::in), 4);
    EXPECT_EQ(buffer.sgetc(), '4');
    EXPECT_EQ(buffer.pubseekoff(-4, std::ios_base::cur, std::ios_base::in), 0);
    // Ten bytes were read ahead, so even position 10, right after the last one, is within reach
    // without the file.
    EXPECT_EQ(buffer.pubseekoff(10, std::ios_base::cur, std::ios_base::in), 10);
    EXPECT_EQ(file.seeks + file.reads, 0);
    // Outside it the file moves.
    EXPECT_EQ(buffer.pubseekoff(-10, std::ios_base::cur, std::ios_base::in), 0);
    // The target would lie before the start; the refusal leaves the position at 0, from which the
    // next seek gets to 2.
    EXPECT_EQ(buffer.pubseekoff(-1, std::ios_base::cur, std::ios_base::in), -1);
    EXPECT_EQ(buffer.pubseekoff(2, std::ios_base::cur, std::ios_base::in), 2);
    EXPECT_GT(file.seeks, 0);
    EXPECT_EQ(read_all(buffer), "23456789");
}

TEST(FileBuf, NullSetbufGivesOneByteBuffering) {
    SpyFile file("abc");
    file.open("in", 3 | 32);
    SpyBuf buffer(file);
    // Must come before the first read, which creates the buffer; later the call has no effect.
    buffer.pubsetbuf(nullptr, 0);
    EXPECT_EQ(read_all(buffer), "abc");
    EXPECT_EQ(file.largest_read, 1u);
    EXPECT_EQ(buffer.pubseekpos(3), 3);
    file.reset_counts();
    buffer.sputn("de", 2);
    EXPECT_EQ(file.writes, 2);
    EXPECT_EQ(file.data, "abcde");
}

TEST(FileBuf, SetbufAfterTheBufferExistsChangesNothing) {
    SpyFile file(std::string(5000, 'x'));
    file.open("in", k_read);
    SpyBuf buffer(file);
    EXPECT_EQ(buffer.sgetc(), 'x');
    buffer.pubsetbuf(nullptr, 0);
    // The 5000 bytes exceed the buffer, so 4096 is its own size; sgetc takes nothing out of it.
    EXPECT_EQ(buffer.in_avail(), 4096);
    EXPECT_EQ(file.largest_read, 4096u);
}

TEST(FileBuf, SeekWhileWritingFlushesFirst) {
    SpyFile file;
    file.open("out", 3 | 32);
    SpyBuf buffer(file);
    buffer.sputn("abcdef", 6);
    EXPECT_EQ(file.data, "a");
    // Unlike a tell while reading, asking for the position here writes the five waiting bytes out.
    EXPECT_EQ(buffer.pubseekoff(0, std::ios_base::cur, std::ios_base::out), 6);
    EXPECT_EQ(file.data, "abcdef");
    EXPECT_EQ(buffer.pubseekoff(-2, std::ios_base::end), 4);
    EXPECT_EQ(read_all(buffer), "ef");
    EXPECT_TRUE(buffer.close());
    EXPECT_FALSE(buffer.close());
}

// SpyFile hands over raw bytes, so text mode is checked on files that FileBuf opens itself.
class FileBufOnDisk : public ::testing::Test {
protected:
    std::string at_(const char* name) const { return m_box.current_folder() + "/" + name; }

    win::testing::Sandbox m_box;
};

// In text mode the file drops the CR of each CR LF, so a position counts the bytes that were
// read, whatever the line ends.
TEST_F(FileBufOnDisk, TextModePositionCountsWhatWasRead) {
    // For a, CR LF, b, CR LF, c, two characters consumed are a and the line end, 3 bytes; four are
    // 6. A lone CR is not dropped: a, CR, b count 3.
    struct Row {
        const char* content;
        int consumed;
        int position;
    } rows[] = {
        {"a\nb\nc\n", 2, 2},   {"a\nb\nc\n", 4, 4},   {"a\r\nb\r\nc", 2, 3},
        {"a\r\nb\r\nc", 4, 6}, {"a\nb\r\nc\n", 4, 5}, {"a\rb\r\n", 3, 3},
    };
    for (const Row& row : rows) {
        m_box.write_file(at_("text.txt"), row.content);
        zorva::io::FileBuf buffer("text.txt", 1);
        ASSERT_TRUE(buffer.is_open());
        for (int i = 0; i < row.consumed; ++i)
            buffer.sbumpc();
        EXPECT_EQ(buffer.pubseekoff(0, std::ios_base::cur, std::ios_base::in), row.position)
            << row.content << " after " << row.consumed;
        // Reading goes on where it was.
        std::string text = row.content;
        // Builds what the reader should see; each pass removes the CR of one CR LF, so the search
        // from the start comes to an end.
        for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n"))
            text.erase(at, 1);
        EXPECT_EQ(read_all(buffer), text.substr(static_cast<std::size_t>(row.consumed)));
    }
}

TEST_F(FileBufOnDisk, TextModeRefusesNonZeroOffsets) {
    m_box.write_file(at_("text.txt"), "abc");
    zorva::io::FileBuf buffer("text.txt", 1);
    // Refused even though abc has no line end that could shift positions.
    EXPECT_EQ(buffer.pubseekoff(1, std::ios_base::beg), -1);
    EXPECT_EQ(buffer.pubseekoff(0, std::ios_base::beg), 0);
}

TEST_F(FileBufOnDisk, NamedAfterThePathItWasBuiltWith) {
    m_box.write_file(at_("named.dat"), "xyz");
    zorva::io::FileBuf named("named.dat", k_read);
    EXPECT_STREQ(named.name(), "named.dat");
    EXPECT_EQ(read_all(named), "xyz");
    zorva::io::FileBuf opened;
    EXPECT_EQ(opened.open("named.dat", k_read), &opened);
    // open() leaves the name empty; it comes from the constructor.
    EXPECT_STREQ(opened.name(), "");
    EXPECT_EQ(opened.open("named.dat", k_read), nullptr) << "already open";
    zorva::io::FileBuf missing;
    EXPECT_EQ(missing.open("missing.dat", k_read), nullptr);
    ASSERT_NE(missing.error_info(), nullptr);
    EXPECT_FALSE(missing.close());
}

} // namespace
