/*
 * Checks how objects travel through streams as records, by comparing exact bytes and by round
 * trips over memory buffers and files. A record is a key, a class identity, a length word when the
 * stream is framed, and a body; a key seen before stands alone as a back-reference, and a zero key
 * means null. Reads therefore have to follow the order of the writes. Objects come back as raw
 * pointers that the caller must free, and a back-reference returns a pointer already handed out,
 * so the tests give each distinct object a single owner. Other tests feed hand-built damaged
 * records and check the state, the log and the count of live objects.
 */
#include "zorva/io/object_types.h"
#include "zorva/io/stream_bytes.h"
#include "zorva/log_capture.h"

#include "zorva/errors/Exception.h"
#include "zorva/factory/Allocator.h"
#include "zorva/factory/Factory.h"
#include "zorva/io/files/FStream.h"
#include "zorva/io/streams/MemBuf.h"

#include "platform/testing/Sandbox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace {

using zorva::Factory;
using zorva::io::IFStream;
using zorva::io::IStream;
using zorva::io::MemBuf;
using zorva::io::OFStream;
using zorva::io::OStream;
using zorva::io::Stream;
using zorva::testing::Bytes;
using zorva::testing::Counted;
using zorva::testing::Example;
using zorva::testing::LogCapture;
using zorva::testing::Misreader;
using zorva::testing::Node;
using zorva::testing::Thrower;

// Leaves out the bit for a lost object, so a read that meets an unknown class returns null and
// records k_object_lost in the state instead of throwing.
constexpr std::uint32_t k_no_object_lost = 5; // raises on failure and no buffer only
// What every failure of a stream over a memory buffer reads; the log line says what happened.
const std::string k_io_error = "i/o error ('zorva::io::MemBuf')";

using zorva::testing::contents;
using zorva::testing::failure_text;
using zorva::testing::fill;

// The body of the worked example's class.
std::string example_body() {
    // The number, then the text behind a 4-byte length: 4 + 4 + 3 = 11 bytes, which is the length
    // word that framed records put before this body. The values are those of a default-constructed
    // Example, so both must change together.
    return Bytes().u32(7).name("abc").str();
}

class ObjectRecordTest : public ::testing::Test {
protected:
    // The streams open bare names, which resolve against the sandbox's current folder; the
    // sandbox's own file calls get the full path to the same file.
    std::string at_(const char* name) const { return m_box.current_folder() + "/" + name; }

    win::testing::Sandbox m_box;
    // Most reads below pass no factory, so the stream has to find one by the class name in the
    // record. These two serve Example and Node; a test that needs another class declares its own
    // factory first.
    Factory<Example, 3> m_examples;
    Factory<Node, 3> m_nodes;
};

TEST_F(ObjectRecordTest, WorkedExampleByteForByte) {
    Example first;
    Example second;
    second.number = 8;
    second.text = "de";
    // The file header is the 17-character name and a 4-byte flags word, 21 bytes in all. The value
    // 2 means that records carry a length word.
    const std::string header = Bytes().text("zorva::io::Stream").u32(2).str();
    // Key 2, then 0 to announce a new class, its 24-character name behind a 4-byte length, the
    // body length and the body: 4 + 4 + 28 + 4 + 11 = 51 bytes. With the 21 of the header that
    // makes the 72 expected below.
    const std::string record =
        Bytes().u32(2).u32(0).name("class zorva::io::Example").u32(11).text(example_body()).str();
    {
        // The inner scope closes the file before its bytes are read back.
        OFStream out("example.dat", 0x12, 13);
        EXPECT_TRUE(out.write_object(&first));
    }
    std::string written = m_box.read_file(at_("example.dat"));
    EXPECT_EQ(written.size(), 72u);
    EXPECT_EQ(written, header + record);
    {
        // Opening the same name again replaces the earlier content: the bytes expected below hold
        // one header and start with it.
        OFStream out("example.dat", 0x12, 13);
        out.write_object(&first);
        out.write_object(&first);
        out.write_object(&second);
    }
    // The second write of the same object is its key alone, 2. The other object gets key 3 and
    // class id 1, the number its class took in the first record, and its body is 4 + 4 + 2 = 10
    // bytes long.
    EXPECT_EQ(m_box.read_file(at_("example.dat")),
              header + record + Bytes().u32(2).u32(3).u32(1).u32(10).u32(8).name("de").str());

    IFStream in("example.dat", 1, 13);
    auto* a = in.read_object<Example>();
    auto* b = in.read_object<Example>();
    std::unique_ptr<Example> c(in.read_object<Example>());
    // a and b are the same pointer, so only one of them may get an owner; a second one would
    // delete the object twice.
    std::unique_ptr<Example> owner(a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->number, 7);
    EXPECT_EQ(a->text, "abc");
    EXPECT_EQ(c->number, 8);
    EXPECT_EQ(c->text, "de");
}

// Keys start afresh and class ids too: nothing crosses from one stream to the next.
TEST_F(ObjectRecordTest, IdsBelongToOneStream) {
    Example example;
    MemBuf one;
    MemBuf two;
    // The temporary stream ends with the statement while its buffer keeps the bytes. Had the
    // numbering carried over, the second buffer would not again start with key 2 and a spelled-out
    // class name.
    OStream(&one).write_object(&example);
    OStream(&two).write_object(&example);
    EXPECT_EQ(contents(one), contents(two));
}

TEST_F(ObjectRecordTest, RoundTripsFramedAndUnframedOverMemoryAndFiles) {
    // 2 writes records with a length word, 0 without one. The data does not say which in a memory
    // buffer, so there the reader must be given the same value.
    for (std::uint32_t flags : {2u, 0u}) {
        Node a;
        Node b;
        a.value = 1;
        // b is written inside the body of a, so it already has a key when its own turn comes at
        // the end of the write, and only that key is written then.
        a.next = &b;
        b.value = 2;
        Example example;
        example.text = std::string(300, 'x');
        // Shared by the memory and the file case; the read below must take the objects in exactly
        // this order.
        auto write = [&](OStream& out) {
            out.flags(flags);
            out.write_object(&a);
            out.write_object(&example);
            out.write_object(static_cast<Node*>(nullptr));
            out.write_object(&b);
        };
        auto read = [&](IStream& in) {
            std::unique_ptr<Node> a2(in.read_object<Node>());
            std::unique_ptr<Example> example2(in.read_object<Example>());
            EXPECT_EQ(in.read_object<Node>(), nullptr);
            // A back-reference to the node that was read as part of a2, not a second copy.
            Node* b2 = in.read_object<Node>();
            // Node does not free what next points to, so the second node needs an owner of its
            // own. It is taken before the ASSERT, which leaves the lambda when it fails.
            std::unique_ptr<Node> b_owner(a2 ? a2->next : nullptr);
            ASSERT_TRUE(a2 && example2);
            EXPECT_EQ(a2->value, 1);
            EXPECT_EQ(b2, a2->next);
            EXPECT_EQ(b2->value, 2);
            EXPECT_EQ(b2->next, nullptr);
            EXPECT_EQ(example2->text, example.text);
            EXPECT_TRUE(in.good());
        };
        MemBuf buffer;
        {
            OStream out(&buffer);
            write(out);
        }
        {
            IStream in(&buffer);
            // A memory buffer has no header to take the flags from, so they are set by hand before
            // the first read.
            in.flags(flags);
            read(in);
        }
        {
            OFStream out;
            // Flags go in before open, because the file header that records them comes ahead of
            // the first object; the reader below gets them back from the file without being told.
            out.flags(flags);
            out.open("round.dat", 0x12, 13);
            write(out);
        }
        IFStream in("round.dat", 1, 13);
        EXPECT_EQ(in.flags(), flags);
        read(in);
    }
}

TEST_F(ObjectRecordTest, HeaderRecognitionOfFiles) {
    struct Row {
        std::string content;
        bool fails;
    };
    // The first four rows are taken as files without a header, even the one that lacks just the
    // last letter of the name. A file that ends right after "zorv" fails, and so does one with the
    // full 17-character name but fewer than the four bytes of the flags word after it.
    const Row rows[] = {
        {"", false},
        {"zorv" + std::string("!"), false},
        {"zorv" + std::string("a::io::Strea"), false},
        {"zorv" + std::string("XXXXXXXXXXXX"), false},
        {"zorv", true},
        {"zorva::io::Stream", true},
        {"zorva::io::Stream\x02\x00\x00", true},
    };
    for (const Row& row : rows) {
        m_box.write_file(at_("header.dat"), row.content);
        IFStream in;
        if (row.fails) {
            EXPECT_THROW(in.open("header.dat", 1, 13), zorva::io::Failure) << row.content;
            EXPECT_TRUE(in.fail());
            continue;
        }
        EXPECT_NO_THROW(in.open("header.dat", 1, 13)) << row.content;
        // Bytes examined in search of a header must be given back: the position is 0 again, so
        // that the first record is read from its start.
        EXPECT_EQ(in.rdstate(), 0u);
        EXPECT_EQ(in.flags(), 0u);
        EXPECT_EQ(in.tellg(), 0) << row.content;
    }
}

TEST_F(ObjectRecordTest, HeaderWithoutFramingMeansUnframedRecords) {
    // With flags 0 the body follows the class name directly, with no length word between them. The
    // key is 5 here, which shows that the reader takes keys from the data and does not expect them
    // to start at 2.
    m_box.write_file(at_("unframed.dat"), Bytes()
                                              .text("zorva::io::Stream")
                                              .u32(0)
                                              .u32(5)
                                              .u32(0)
                                              .name("class zorva::io::Example")
                                              .text(example_body())
                                              .str());
    IFStream in("unframed.dat", 1, 13);
    std::unique_ptr<Example> example(in.read_object<Example>());
    ASSERT_TRUE(example);
    EXPECT_EQ(example->text, "abc");
    EXPECT_EQ(in.bytes_left(), 0);
}

// Legacy identities: a new class spells its name at once, a known one is 0 and its id.
TEST_F(ObjectRecordTest, LegacyFixtureWithLegacyIdentities) {
    // Key 9 is followed at once by the class name, then value 1 and the nested node: key 10, then
    // 0 and class id 1 for the known class, value 2, and 9 as a back-reference to the outer node.
    // Key 11 then brings a new class, again spelled at once.
    m_box.write_file(at_("legacy.dat"), Bytes()
                                            .u32(9)
                                            .name("struct zorva::testing::Node")
                                            .u32(1)
                                            .u32(10)
                                            .u32(0)
                                            .u32(1)
                                            .u32(2)
                                            .u32(9)
                                            .u32(11)
                                            .name("class zorva::io::Example")
                                            .text(example_body())
                                            .str());
    IFStream in("legacy.dat", 1, 13);
    EXPECT_EQ(in.header_length(), 0u);
    std::unique_ptr<Node> first(in.read_object<Node>());
    ASSERT_TRUE(first && first->next);
    // The two nodes point at each other and neither frees the other, so each gets one owner.
    std::unique_ptr<Node> second(first->next);
    EXPECT_EQ(first->value, 1);
    EXPECT_EQ(second->value, 2);
    EXPECT_EQ(second->next, first.get());
    std::unique_ptr<Example> example(in.read_object<Example>());
    ASSERT_TRUE(example);
    EXPECT_EQ(example->text, "abc");
    EXPECT_TRUE(in.good());
}

// The long namespace forms name the same factories.
TEST_F(ObjectRecordTest, LongNamespaceFormsAreAccepted) {
    Factory<zorva::testing::Windowed, 3> factory;
    MemBuf buffer;
    // The record says "windows::Windowed" while the factory was made for zorva::testing::Windowed;
    // the lookup has to treat the two as one class.
    fill(buffer,
         Bytes().u32(2).u32(0).name("class windows::Windowed").u32(11).text(example_body()).str());
    IStream in(&buffer);
    std::unique_ptr<zorva::testing::Windowed> object(in.read_object<zorva::testing::Windowed>());
    ASSERT_TRUE(object);
    EXPECT_EQ(object->text, "abc");
}

TEST_F(ObjectRecordTest, NullObjectIsFourZeroBytes) {
    MemBuf buffer;
    OStream out(&buffer);
    EXPECT_TRUE(out.write_object(static_cast<const Example*>(nullptr)));
    // The comparison is exact, so it also shows that a stream over a memory buffer writes no
    // header.
    EXPECT_EQ(contents(buffer), Bytes().u32(0).str());
    IStream in(&buffer);
    EXPECT_EQ(in.read_object<Example>(), nullptr);
    EXPECT_TRUE(in.good());
}

TEST_F(ObjectRecordTest, UnknownClassIsSkipped) {
    // In order: a new unknown class with 3 bytes of body, a back-reference to that lost object, a
    // second object of the same class by id 1, and an Example. The unknown class still uses up an
    // id, and the length words let the reader step over "xyz" and "uvw" without knowing their
    // layout.
    const std::string bytes = Bytes()
                                  .u32(2)
                                  .u32(0)
                                  .name("class Unknown")
                                  .u32(3)
                                  .text("xyz")
                                  .u32(2)
                                  .u32(3)
                                  .u32(1)
                                  .u32(3)
                                  .text("uvw")
                                  .u32(4)
                                  .u32(0)
                                  .name("class zorva::io::Example")
                                  .u32(11)
                                  .text(example_body())
                                  .str();
    {
        MemBuf buffer;
        fill(buffer, bytes);
        IStream in(&buffer);
        LogCapture log;
        // With the default exception mask a lost object raises, and the log gets both the reason
        // and the general error text.
        EXPECT_EQ(failure_text([&] { in.read_object_into(nullptr); }), k_io_error);
        EXPECT_NE(log.text().find("[zorva.io] warning: Object skipped.\n"), std::string::npos);
        EXPECT_NE(log.text().find("    " + k_io_error + "\n"), std::string::npos);
    }
    MemBuf buffer;
    fill(buffer, bytes);
    IStream in(&buffer);
    in.exceptions(k_no_object_lost);
    EXPECT_EQ(in.read_object_into(nullptr), nullptr);
    // Losing an object sets this bit alone. It does not count against good(), which still holds at
    // the end of the test.
    EXPECT_EQ(in.rdstate(), Stream::k_object_lost);
    EXPECT_EQ(in.read_object_into(nullptr), nullptr); // the skipped object's back-reference
    EXPECT_EQ(in.read_object_into(nullptr), nullptr); // a second unknown object, by id
    std::unique_ptr<Example> example(in.read_object<Example>());
    ASSERT_TRUE(example);
    EXPECT_EQ(example->text, "abc");
    EXPECT_TRUE(in.good());
}

// A caller's factory reads a class that has none of its own.
TEST_F(ObjectRecordTest, CallersFactoryWins) {
    MemBuf buffer;
    fill(buffer, Bytes().u32(2).u32(0).name("class Unknown").u32(11).text(example_body()).str());
    IStream in(&buffer);
    LogCapture log;
    // The record names a class without a factory, so the object can only come from the one passed
    // in, and the dynamic_cast confirms that.
    std::unique_ptr<zorva::io::Object> object(in.read_object_into(&m_examples));
    ASSERT_NE(dynamic_cast<Example*>(object.get()), nullptr);
    EXPECT_EQ(log.text().find("factory not found"), std::string::npos);
}

TEST_F(ObjectRecordTest, BodyReadShortOrLongFailsTheStream) {
    Factory<Misreader, 3> factory;
    struct Row {
        int reads;
        const char* text;
    };
    const Row rows[] = {
        {1, "[] error: Object: struct zorva::testing::Misreader - loaded less than must\n"},
        {3, "[] error: Object: struct zorva::testing::Misreader - loaded more than must\n"}};
    for (const Row& row : rows) {
        // The static count is 2 while the record is written and takes the row's value just before
        // the read, so a body written for 2 is read with 1 or 3. It is put back to 2 after the
        // loop, since it outlives this test.
        Misreader::reads = 2;
        Misreader object;
        MemBuf buffer;
        OStream out(&buffer);
        out.write_object(&object);
        // Data after the record gives the row that reads too much something to read, so its
        // failure comes from comparing with the record's length and not from the end of the
        // buffer.
        out << std::int32_t(99);
        Misreader::reads = row.reads;
        int before = Counted::alive;
        IStream in(&buffer);
        LogCapture log;
        EXPECT_EQ(failure_text([&] { in.read_object<Misreader>(); }), k_io_error);
        EXPECT_NE(log.text().find(row.text), std::string::npos);
        EXPECT_NE(log.text().find("    " + k_io_error + "\n"), std::string::npos);
        EXPECT_EQ(in.rdstate() & (Stream::k_no_buffer | Stream::k_failure),
                  Stream::k_no_buffer | Stream::k_failure);
        // The object whose body did not match its length is destroyed, not leaked, although the
        // caller never received a pointer.
        EXPECT_EQ(Counted::alive, before);
    }
    Misreader::reads = 2;
}

TEST_F(ObjectRecordTest, SkipErrors) {
    struct Row {
        std::uint32_t flags;
        std::string bytes;
        const char* text;
    };
    // Without framing there is no length to skip by; a length word of 0xFFFFFFFF counts as not
    // available; and a length of 4 with only 3 bytes behind it cannot be reached by seeking.
    const Row rows[] = {
        {0, Bytes().u32(3).text("abc").str(), "[zorva.io] error: Failed to skip object.\n"},
        {2, Bytes().u32(0xFFFFFFFFu).text("abc").str(),
         "[zorva.io] error: Data length is not available for skipping.\n"},
        {2, Bytes().u32(4).text("abc").str(),
         "[zorva.io] error: Seek failed while skipping data.\n"},
    };
    for (const Row& row : rows) {
        MemBuf buffer;
        fill(buffer, row.bytes);
        IStream in(&buffer);
        in.flags(row.flags);
        LogCapture log;
        EXPECT_EQ(failure_text([&] { in.skip_object(); }), k_io_error);
        EXPECT_NE(log.text().find(row.text), std::string::npos);
        EXPECT_NE(log.text().find("    " + k_io_error + "\n"), std::string::npos);
        EXPECT_TRUE(in.fail());
    }
    MemBuf buffer;
    // skip_object starts at the length word, after the key and the class identity. It reads 3,
    // steps over "abc" and leaves the stream at the next word, 5.
    fill(buffer, Bytes().u32(3).text("abc").u32(5).str());
    IStream in(&buffer);
    EXPECT_TRUE(in.skip_object());
    std::int32_t after = 0;
    in >> after;
    EXPECT_EQ(after, 5);
}

TEST_F(ObjectRecordTest, ThrowingReadForgetsTheKeyAndDestroysTheObject) {
    Factory<Thrower, 3> factory;
    Thrower thrower;
    MemBuf buffer;
    OStream out(&buffer);
    out.write_object(&thrower);
    out.write_object(&thrower);
    int before = Counted::alive;
    IStream in(&buffer);
    // The exception thrown by the object's own read reaches the caller as it is, not turned into a
    // stream failure.
    EXPECT_THROW(in.read_object<Thrower>(), std::runtime_error);
    EXPECT_EQ(Counted::alive, before);
    // The back-reference that follows names a key no longer known: a new record is expected
    // there, and the class identity that is read instead is damaged.
    in.exceptions(0);
    EXPECT_EQ(in.read_object<Thrower>(), nullptr);
    EXPECT_EQ(Counted::alive, before);
}

TEST_F(ObjectRecordTest, SelfReferenceRoundTripsAsACycle) {
    Node node;
    node.value = 5;
    // The reference to itself lies inside the object's own body, so the reader must know the key
    // before it reads that body; otherwise the inner reference would find nothing.
    node.next = &node;
    MemBuf buffer;
    OStream(&buffer).write_object(&node);
    IStream in(&buffer);
    std::unique_ptr<Node> read(in.read_object<Node>());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->next, read.get());
    EXPECT_EQ(read->value, 5);
}

// A damaged file that refers back to an object of another class fails rather than handing the
// object out under the wrong type.
TEST_F(ObjectRecordTest, BackReferenceOfAnotherClassFails) {
    MemBuf buffer;
    // A complete Example under key 2, then a bare 2 that the test asks for as a Node.
    fill(buffer, Bytes()
                     .u32(2)
                     .u32(0)
                     .name("class zorva::io::Example")
                     .u32(11)
                     .text(example_body())
                     .u32(2)
                     .str());
    IStream in(&buffer);
    std::unique_ptr<Example> example(in.read_object<Example>());
    ASSERT_TRUE(example);
    in.exceptions(0);
    EXPECT_EQ(in.read_object<Node>(), nullptr);
    EXPECT_TRUE(in.fail());

    MemBuf raw;
    // The same check with a block of raw data: key 2 names four bytes of class "long", which are
    // no object at all, and is then asked for as an Example.
    fill(raw, Bytes().u32(2).u32(0).name("long").u32(4).u32(0).u32(2).str());
    IStream mixed(&raw);
    mixed.exceptions(0);
    void* block = mixed.load_object(nullptr);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(mixed.read_object<Example>(), nullptr);
    EXPECT_TRUE(mixed.fail());
    // Loaded without a factory, the block is raw memory from the Allocator, so it goes back there
    // and not through delete.
    zorva::Allocator::deallocate(block);
}

TEST_F(ObjectRecordTest, RawRecords) {
    const std::int32_t data[2] = {3, 4};
    MemBuf buffer;
    OStream out(&buffer);
    out.write_field(data, sizeof data, "int[2]");
    // The same address again, so only the key 2 is written; the null field after it becomes a zero
    // word.
    out.write_field(data, sizeof data, "int[2]");
    out.write_field(nullptr, 0, "int[2]");
    EXPECT_EQ(contents(buffer),
              Bytes().u32(2).u32(0).name("int[2]").u32(8).u32(3).u32(4).u32(2).u32(0).str());
    IStream in(&buffer);
    void* block = in.load_object(nullptr);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::memcmp(block, data, sizeof data), 0);
    EXPECT_EQ(in.load_object(nullptr), block);
    EXPECT_EQ(in.load_object(nullptr), nullptr);
    zorva::Allocator::deallocate(block);

    // A size beyond the data, or beyond the block of the caller's factory, reads nothing.
    MemBuf damaged;
    fill(damaged, Bytes().u32(2).u32(0).name("int[2]").u32(0x7FFFFFFF).u32(3).str());
    IStream broken(&damaged);
    EXPECT_THROW(broken.load_object(nullptr), zorva::io::Failure);
    MemBuf larger;
    // The record claims 8 bytes of data while the call passes 4 as the size.
    fill(larger, Bytes().u32(2).u32(0).name("class zorva::io::Example").u32(8).u32(3).u32(4).str());
    IStream too_large(&larger);
    EXPECT_THROW(too_large.load_object(&m_examples, 4), zorva::io::Failure);
}

} // namespace
