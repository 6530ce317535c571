/*
 * Checks that reference-counted handles, shared pointers and weak pointers keep their sharing when
 * they pass through a stream. Each pointer is written as two records, the object and then its
 * counts block, and pointers that share an object repeat both keys, which is how the reader knows
 * to join them. A reading stream holds a count of its own on what it has loaded, so use counts are
 * final only after the stream is gone. The failure tests require that an object read without a
 * valid counts record is destroyed and that one object never ends up under two owners.
 */
#include "zorva/io/object_types.h"
#include "zorva/io/stream_bytes.h"

#include "zorva/errors/Exception.h"
#include "zorva/factory/Factory.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/ref_streams.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using zorva::Factory;
using zorva::PtrRefsImpl;
using zorva::RefHandle;
using zorva::io::IStream;
using zorva::io::MemBuf;
using zorva::io::OStream;
using zorva::testing::Bytes;
using zorva::testing::contents;
using zorva::testing::Counted;
using zorva::testing::Example;
using zorva::testing::fill;
using zorva::testing::Node;

// A framed record of a default Example under key 2: 4 + 4 + 28 + 4 + 11 = 51 bytes.
const std::string k_example_record =
    Bytes().u32(2).u32(0).name("class zorva::io::Example").u32(11).u32(7).name("abc").str();
// The counts block that follows it, under key 3: 24 bytes with a value of 0, whatever the use
// count was. The counts are built up again as pointers attach on reading.
const std::string k_counts_record = Bytes().u32(3).u32(0).name("long").u32(4).u32(0).str();

// Takes only so many bytes, then refuses.
class ShortBuf : public std::streambuf {
public:
    explicit ShortBuf(std::size_t room) : m_room(room) {}

protected:
    // No put area is ever set, so each character written arrives here and uses up one byte of
    // room. Returning eof makes the write come up short, which the stream turns into a failure.
    int_type overflow(int_type ch) override {
        if (m_room == 0)
            return traits_type::eof();
        --m_room;
        return ch;
    }

private:
    std::size_t m_room;
};

class RefStreamsTest : public ::testing::Test {
protected:
    // Taken after the fixture's factories exist and before the test body runs.
    void SetUp() override { m_alive = Counted::alive; }
    // The locals of the test body are gone by now, so a different count means that an object was
    // leaked or destroyed twice.
    void TearDown() override { EXPECT_EQ(Counted::alive, m_alive); }

    Factory<Example, 3> m_examples;
    Factory<Node, 3> m_nodes;
    int m_alive = 0;
};

TEST_F(RefStreamsTest, HandlesSharingABlockComeBackSharingOne) {
    RefHandle<Example> first(new Example);
    RefHandle<Example> second = first;
    RefHandle<Example> another(new Example);
    MemBuf buffer;
    {
        OStream out(&buffer);
        // first writes keys 2 and 3 in full and second only repeats them. another is a new object
        // with key 4 under the known class id 1, and its block is key 5 under class id 2.
        out << first << second << another;
    }
    // Still the two handles: whatever the stream held while writing was given back.
    EXPECT_EQ(first.use_count(), 2);
    EXPECT_EQ(first.counts()->total_count(), 2);
    // The counts record's "long" took class id 2.
    EXPECT_EQ(contents(buffer),
              k_example_record + k_counts_record +
                  Bytes().u32(2).u32(3).u32(4).u32(1).u32(11).u32(7).name("abc").str() +
                  Bytes().u32(5).u32(2).u32(4).u32(0).str());

    RefHandle<Example> a;
    RefHandle<Example> b;
    RefHandle<Example> c;
    {
        // The scope ends the stream before the use counts are checked, since its own hold would
        // add to them.
        IStream in(&buffer);
        in >> a >> b >> c;
        EXPECT_TRUE(in.good());
    }
    EXPECT_EQ(c.use_count(), 1);
    EXPECT_NE(c.get(), a.get());
    ASSERT_TRUE(a);
    EXPECT_NE(a.get(), first.get());
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(a.counts(), b.counts());
    EXPECT_EQ(a.use_count(), 2);
    EXPECT_EQ(a->text, "abc");
}

TEST_F(RefStreamsTest, WriteLeavesCountsAsTheyWereEvenWhenItRaises) {
    RefHandle<Example> handle(new Example);
    RefHandle<Example> copy = handle;
    // Unframed, the object takes 4 + 4 + 28 + 11 = 47 bytes and the counts 4 + 4 + 8 + 4 = 20, 67
    // together. So 200 is enough, 20 runs out inside the object and 60 inside the counts record.
    for (std::size_t room : {std::size_t(200), std::size_t(20), std::size_t(60)}) {
        ShortBuf sink(room);
        {
            OStream out(&sink);
            out.flags(0);
            if (room < 200)
                EXPECT_THROW(out << handle, zorva::io::Failure) << room;
            else
                EXPECT_NO_THROW(out << handle);
        }
        EXPECT_EQ(handle.use_count(), 2) << room;
        EXPECT_EQ(handle.counts()->total_count(), 2) << room;
    }
}

TEST_F(RefStreamsTest, HandleCycleComesBackAsACycle) {
    RefHandle<Node> node(new Node);
    // next is a plain pointer and adds no count, so the cycle does not keep the node alive, and a
    // single handle is expected after the read.
    node->next = node.get();
    MemBuf buffer;
    {
        OStream out(&buffer);
        out << node;
    }
    RefHandle<Node> read;
    {
        IStream in(&buffer);
        in >> read;
    }
    ASSERT_TRUE(read);
    EXPECT_EQ(read->next, read.get());
    EXPECT_EQ(read.use_count(), 1);
}

TEST_F(RefStreamsTest, NullHandleAndNullSharedPointerAreEightZeroBytes) {
    MemBuf buffer;
    {
        OStream out(&buffer);
        out << RefHandle<Example>() << std::shared_ptr<Example>();
    }
    // Four zero bytes for the object and four for its counts, for each of the two pointers.
    EXPECT_EQ(contents(buffer), std::string(16, '\0'));
    IStream in(&buffer);
    // Both targets start with an object, to show that reading null lets go of the old content and
    // does not leave it in place.
    RefHandle<Example> handle(new Example);
    auto shared = std::make_shared<Example>();
    in >> handle >> shared;
    EXPECT_FALSE(handle);
    EXPECT_FALSE(shared);
    EXPECT_TRUE(in.good());
}

TEST_F(RefStreamsTest, SharedPointersGoThroughOneBlockAndComeBackWithOneOwner) {
    auto object = std::make_shared<Example>();
    std::shared_ptr<Example> copies[3] = {object, object, object};
    MemBuf buffer;
    {
        OStream out(&buffer);
        for (const auto& copy : copies)
            out << copy;
    }
    EXPECT_EQ(object.use_count(), 4);
    // The same layout as for handles: one full object and one block, then keys 2 and 3 again for
    // each further copy.
    EXPECT_EQ(contents(buffer),
              k_example_record + k_counts_record + Bytes().u32(2).u32(3).u32(2).u32(3).str());
    // The written object goes first, so that the counts of live objects below concern only the one
    // that is read.
    object.reset();
    for (auto& copy : copies)
        copy.reset();
    EXPECT_EQ(Counted::alive, m_alive);

    std::shared_ptr<Example> read[3];
    {
        IStream in(&buffer);
        for (auto& pointer : read)
            in >> pointer;
        EXPECT_TRUE(in.good());
    }
    ASSERT_TRUE(read[0]);
    EXPECT_EQ(read[0], read[1]);
    EXPECT_EQ(read[0], read[2]);
    EXPECT_EQ(read[0].use_count(), 3);
    // owner_before is false both ways only when the pointers share one control block. Equal
    // addresses alone would not show that.
    EXPECT_FALSE(read[0].owner_before(read[2]) || read[2].owner_before(read[0]));
    EXPECT_EQ(Counted::alive, m_alive + 1);
    read[0].reset();
    read[1].reset();
    read[2].reset();
    EXPECT_EQ(Counted::alive, m_alive);
}

TEST_F(RefStreamsTest, WeakOnlyObjectLivesUntilTheStreamGoes) {
    auto object = std::make_shared<Example>();
    std::weak_ptr<Example> weak = object;
    MemBuf buffer;
    {
        OStream out(&buffer);
        out << weak;
    }
    // Once the original is gone, the pointer read below can only refer to the loaded object.
    object.reset();
    std::weak_ptr<Example> read;
    {
        IStream in(&buffer);
        in >> read;
        // No strong pointer exists in the test, so it is the stream's hold that keeps the object
        // alive here; it ends with the scope.
        EXPECT_FALSE(read.expired());
        EXPECT_EQ(read.lock()->text, "abc");
    }
    EXPECT_TRUE(read.expired());
}

// One object under two counts blocks would be deleted twice after loading.
TEST_F(RefStreamsTest, OneObjectWithTwoBlocksIsRefused) {
    RefHandle<Example> handle(new Example);
    // The empty deleter gives the object a second, separate control block without a second
    // deletion.
    std::shared_ptr<Example> shared(handle.get(), [](Example*) {}); // the handle owns it
    MemBuf buffer;
    {
        OStream out(&buffer);
        out << shared;
        // The object's key is already tied to the block of the shared pointer, so the handle's
        // different block is refused while writing, before such a file can exist.
        EXPECT_THROW(out << handle, zorva::io::Failure);
    }

    // A damaged file: the back-reference to the object comes with a second, new block.
    MemBuf damaged;
    fill(damaged,
         k_example_record + k_counts_record + Bytes().u32(2).u32(4).u32(1).u32(4).u32(0).str());
    IStream in(&damaged);
    RefHandle<Example> first;
    RefHandle<Example> second;
    in >> first;
    EXPECT_THROW(in >> second, zorva::io::Failure);
    EXPECT_FALSE(second);
    EXPECT_EQ(first.use_count(), 2); // the handle and the stream's hold
}

TEST_F(RefStreamsTest, ObjectReadAsHandleAndSharedPointerIsRefused) {
    RefHandle<Example> handle(new Example);
    MemBuf buffer;
    {
        OStream out(&buffer);
        // The bytes would be the same for shared pointers, so nothing in the data tells the two
        // apart. The reader has to notice that the object it gave to a handle is now wanted by a
        // shared pointer with a control block of its own.
        out << handle << handle;
    }
    IStream in(&buffer);
    RefHandle<Example> read;
    std::shared_ptr<Example> shared;
    in >> read;
    EXPECT_THROW(in >> shared, zorva::io::Failure);
    EXPECT_FALSE(shared);
}

// A handle to an object of an unknown class comes back empty when the stream is told not to
// raise on lost objects.
TEST_F(RefStreamsTest, HandleOfUnknownClassComesBackEmpty) {
    MemBuf buffer;
    // The lost object is still followed by its counts record, which must be read as well to keep
    // the stream in step. The second handle is then the pair of back-references 2 and 3.
    fill(buffer, Bytes().u32(2).u32(0).name("class Unknown").u32(0).str() + k_counts_record +
                     Bytes().u32(2).u32(3).str());
    IStream in(&buffer);
    in.exceptions(5);
    RefHandle<Example> first(new Example);
    RefHandle<Example> second;
    in >> first >> second;
    // The Example that the handle held before the read is released too, not kept as if nothing had
    // been read.
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    EXPECT_TRUE(in.good());
    EXPECT_EQ(in.rdstate(), zorva::io::Stream::k_object_lost);
}

// An object read for a handle, a shared or a weak pointer whose counts record is missing, short,
// too large, null or of another kind has no owner: it is destroyed, with or without a raised
// failure, and its key names nothing afterwards.
TEST_F(RefStreamsTest, ObjectWhoseCountsRecordFailsIsDestroyed) {
    struct Case {
        const char* name;
        std::string counts;
    };
    // Each text follows a complete object record. In turn: no bytes at all, two of the four
    // promised bytes, a length of 8 in place of 4, a null block for an object that is not null,
    // and key 2, which names the Example itself and not a counts block.
    const Case cases[] = {
        {"missing", ""},
        {"short", Bytes().u32(3).u32(0).name("long").u32(4).str() + "\x01\x02"},
        {"too large", Bytes().u32(3).u32(0).name("long").u32(8).u32(0).u32(0).str()},
        {"null", Bytes().u32(0).str()},
        {"another kind", Bytes().u32(2).str()},
    };
    for (const Case& c : cases) {
        // 13 makes the failure throw, 0 only sets the state; cleaning up must not depend on which
        // of the two happens.
        for (std::uint32_t mask : {13u, 0u}) {
            for (int kind = 0; kind < 3; ++kind) {
                int before = Counted::alive;
                {
                    MemBuf buffer;
                    fill(buffer, k_example_record + c.counts);
                    IStream in(&buffer);
                    in.exceptions(mask);
                    RefHandle<Example> handle;
                    std::shared_ptr<Example> shared;
                    std::weak_ptr<Example> weak;
                    auto read = [&] {
                        if (kind == 0)
                            in >> handle;
                        else if (kind == 1)
                            in >> shared;
                        else
                            in >> weak;
                    };
                    if (mask)
                        EXPECT_THROW(read(), zorva::io::Failure) << c.name << kind;
                    else
                        read();
                    EXPECT_TRUE(in.fail()) << c.name << kind;
                    EXPECT_FALSE(handle) << c.name;
                    EXPECT_FALSE(shared) << c.name;
                    EXPECT_TRUE(weak.expired()) << c.name;
                    // Checked while the stream is still alive, so the object must go at the moment
                    // of failure; the check after the scope shows that the stream does not destroy
                    // it again.
                    EXPECT_EQ(Counted::alive, before) << c.name << " mask " << mask << kind;
                }
                EXPECT_EQ(Counted::alive, before) << c.name << " mask " << mask << kind;
            }
        }
    }
}

// An owner of one object of its own, read inside its body.
struct Holder : zorva::io::Object, Counted {
    Holder() = default;
    // The unique_ptr member rules out an implicit copy, so the inner object is cloned, and each
    // Holder frees its own.
    Holder(const Holder& other)
        : zorva::io::Object(other), Counted(other),
          inner(other.inner ? std::make_unique<Example>(*other.inner) : nullptr) {}

    std::unique_ptr<Example> inner;
    void write(OStream& stream) const override { stream.write_object(inner.get()); }
    // Takes ownership of what the stream returns. This holds as long as no other record refers to
    // the same inner object, which would then have two owners.
    void read(IStream& stream) override { inner.reset(stream.read_object<Example>()); }
};

} // namespace

ZORVA_STREAM_NAME(Holder, "struct Holder");

namespace {

// The owner goes through its own storage, which in turn destroys what it read: not through the
// storage of the object read last inside it.
TEST_F(RefStreamsTest, AnOwnerWithoutCountsRecordGoesWithWhatItRead) {
    Factory<Holder, 3> holders;
    RefHandle<Holder> written(new Holder);
    written->inner = std::make_unique<Example>();
    MemBuf buffer;
    {
        OStream out(&buffer);
        // Writing the bare object leaves out the counts record that the handle below expects after
        // it.
        out.write_object(written.get());
    }
    // Includes the written Holder and its inner Example, which both stay alive to the end, so the
    // check after the read covers only the loaded pair.
    const int before = Counted::alive;
    {
        IStream in(&buffer);
        in.exceptions(0);
        RefHandle<Holder> read;
        in >> read; // the counts record is missing
        EXPECT_TRUE(in.fail());
        EXPECT_FALSE(read);
    }
    EXPECT_EQ(Counted::alive, before);
}

// A reader's fresh block handed over for the object already held would otherwise leak.
TEST(RefHandle, AssignmentRules) {
    int alive = Counted::alive;
    {
        RefHandle<Example> handle(new Example);
        zorva::PtrRefs* counts = handle.counts();
        // The new block has zero counts and names the object the handle already holds. The handle
        // keeps its old block and disposes of the new one without deleting the object.
        handle.assign(handle.get(), new PtrRefsImpl<Example*, zorva::CheckedDeleter<Example>>(
                                        handle.get(), 0, 0));
        EXPECT_EQ(handle.counts(), counts);
        EXPECT_EQ(handle.use_count(), 1);
        RefHandle<Example> other(new Example);
        RefHandle<Example> same = other;
        same.assign(other.get(), handle.counts()); // held by another handle: not taken, kept
        EXPECT_EQ(same.counts(), other.counts());
        EXPECT_EQ(handle.use_count(), 1);
        // Now the pointer and the block belong together, so same moves over: handle's object gains
        // a count and other's falls back to 1.
        same.assign(handle.get(), handle.counts());
        EXPECT_EQ(handle.use_count(), 2);
        EXPECT_EQ(other.use_count(), 1);
        // Gives up one count only. handle and other still own one object each, which makes the two
        // extra live objects expected below.
        same.assign(nullptr);
        EXPECT_FALSE(same);
        EXPECT_EQ(handle.use_count(), 1);
        EXPECT_EQ(Counted::alive, alive + 2);
    }
    EXPECT_EQ(Counted::alive, alive);
}

} // namespace
