/*
 * Checks how references to stream objects, and lists of them, turn into bytes and back, and which
 * records must fail. The small classes count their live instances in g_alive, and the fixture
 * compares that number before and after each test, so a leak fails a test too. Reading a class
 * back needs a live factory for it: the fixture holds three, and one test makes a fourth for a
 * while. Some failures are read twice, with stream exceptions off and on, since one way returns
 * false and the other throws.
 */
#include "logic/logic_fixture.h"
#include "zorva/io/stream_bytes.h"

#include "logic/game/Obj.h"
#include "logic/game/obj_refs.h"
#include "zorva/errors/Exception.h"
#include "zorva/factory/Factory.h"
#include "zorva/factory/StreamName.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/OStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace obj_refs_test {

inline int g_alive = 0;

// Level objects of the tests; counted, so that a test sees what it leaked.
struct Part : zorva::game::logic::Obj {
    Part() { ++g_alive; }
    // Copies have to be counted too: the destructor takes one off for each, and an implicit copy
    // would leave the number too low.
    Part(const Part& other) : Obj(other) { ++g_alive; }
    ~Part() override { --g_alive; }
};
// Other shows that the derived class survives a read through Part; Stray is the class that the
// fixture has no factory for.
struct Other : Part {};
struct Stray : Part {};
// A stream object that is no level object, as the mission is.
struct Outcome : zorva::io::Object {
    Outcome() { ++g_alive; }
    Outcome(const Outcome&) { ++g_alive; }
    ~Outcome() override { --g_alive; }
    void write(zorva::io::OStream& stream) const override { stream << std::uint8_t{0}; }
    void read(zorva::io::IStream& stream) override {
        std::uint8_t version = 0;
        stream >> version;
    }
};

} // namespace obj_refs_test

ZORVA_STREAM_NAME(obj_refs_test::Part, "class obj_refs_test::Part");
ZORVA_STREAM_NAME(obj_refs_test::Other, "class obj_refs_test::Other");
ZORVA_STREAM_NAME(obj_refs_test::Stray, "class obj_refs_test::Stray");
ZORVA_STREAM_NAME(obj_refs_test::Outcome, "class obj_refs_test::Outcome");

namespace {

using obj_refs_test::g_alive;
using obj_refs_test::Other;
using obj_refs_test::Outcome;
using obj_refs_test::Part;
using zorva::game::logic::Obj;
using zorva::game::logic::read_shared_list;
using zorva::game::logic::read_shared_pair_list;
using zorva::game::logic::write_shared_list;
using zorva::game::logic::write_shared_pair_list;
using zorva::io::IStream;
using zorva::io::MemBuf;
using zorva::io::OStream;
using zorva::testing::Bytes;
using zorva::testing::contents;
using zorva::testing::fill;

using Parts = std::vector<std::shared_ptr<Part>>;

class ObjRefsTest : public logic_test::LogicTest {
protected:
    void SetUp() override {
        LogicTest::SetUp();
        // Taken after the base set-up, with the factories already built as members, so what those
        // create is not counted as a leak.
        m_alive = g_alive;
    }
    void TearDown() override {
        EXPECT_EQ(g_alive, m_alive);
        LogicTest::TearDown();
    }

    template <class T>
    std::string written(const std::vector<std::shared_ptr<T>>& list) {
        MemBuf buffer;
        {
            OStream out(&buffer);
            EXPECT_TRUE(write_shared_list(out, list));
        }
        return contents(buffer);
    }

    zorva::Factory<Part, 3> m_parts;
    zorva::Factory<Other, 3> m_others;
    zorva::Factory<Outcome, 3> m_outcomes;
    int m_alive = 0;
};

TEST_F(ObjRefsTest, EmptyReferencesAreEightZeroBytes) {
    const std::string zeros(8, '\0');
    MemBuf buffer;
    {
        OStream out(&buffer);
        out << std::shared_ptr<Part>();
        // The only owner is a temporary that dies at the end of this line, so the weak pointer is
        // expired before it is written.
        std::weak_ptr<Part> expired = std::make_shared<Part>();
        out << expired;
    }
    EXPECT_EQ(contents(buffer), zeros + zeros);
    IStream in(&buffer);
    // Starts non-null, so the null below shows that reading an empty reference clears the pointer.
    auto back = std::make_shared<Part>();
    in >> back;
    EXPECT_EQ(back, nullptr);
    EXPECT_TRUE(in.good());
}

TEST_F(ObjRefsTest, RepeatedEntriesComeBackAsOneObject) {
    auto a = std::make_shared<Part>();
    auto b = std::make_shared<Other>();
    const std::string three = written(Parts{a, b, a});
    // The second a is written as an eight-byte reference to the object already stored, not as
    // another body.
    EXPECT_EQ(three.size(), written(Parts{a, b}).size() + 8);

    MemBuf buffer;
    fill(buffer, three);
    Parts back;
    {
        IStream in(&buffer);
        ASSERT_TRUE(read_shared_list(in, back));
    }
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0], back[2]);
    EXPECT_EQ(back[0].use_count(), 2);
    Parts copy = back;
    EXPECT_EQ(back[0].use_count(), 4); // two entries in each list
    EXPECT_NE(dynamic_cast<Other*>(back[1].get()), nullptr);
}

TEST_F(ObjRefsTest, AnObjectOnlyAWeakPointerReachesLivesWithTheStream) {
    auto kept = std::make_shared<Part>();
    MemBuf live;
    {
        OStream out(&live);
        out << std::weak_ptr<Part>(kept);
    }
    kept.reset();
    std::weak_ptr<Part> back;
    {
        IStream in(&live);
        in >> back;
        // The stream owns what it has read. A caller that keeps only weak pointers must lock them
        // before the stream goes, or they expire with it.
        EXPECT_FALSE(back.expired());
    }
    EXPECT_TRUE(back.expired());
}

TEST_F(ObjRefsTest, CountsFollowTheMarkerRule) {
    auto entry = [](std::int32_t count) {
        return Bytes().u32(static_cast<std::uint32_t>(count)).str();
    };
    const std::string one_entry = written(Parts{std::make_shared<Part>()});
    const std::string body = one_entry.substr(4);
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t size;
        bool good;
    };
    // A count of -2, stored as 0xFFFFFFFE, is the marker that the real count follows. -3 fails
    // although a whole entry comes after it, and so does a count cut off after two of its four
    // bytes.
    const Case cases[] = {
        {"plain count", one_entry, 1, true},
        {"marker, then the count", entry(-2) + one_entry, 1, true},
        {"zero", entry(0), 0, true},
        {"ends inside the count", std::string(2, '\1'), 0, false},
        {"another negative count", entry(-3) + body, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemBuf buffer;
        fill(buffer, c.bytes);
        // One entry is already there, so size 0 shows that the list is emptied even when the count
        // is bad, and size 1 that entries are replaced, not added.
        Parts back{std::make_shared<Part>()};
        IStream in(&buffer);
        in.exceptions(0);
        EXPECT_EQ(read_shared_list(in, back), c.good);
        EXPECT_EQ(back.size(), c.size);
        EXPECT_EQ(in.good(), c.good);
    }
}

TEST_F(ObjRefsTest, AOneEntryListByteForByte) {
    const std::string fixture = Bytes()
                                    .u32(1) // count
                                    .u32(2)
                                    .u32(0)
                                    .name("class obj_refs_test::Part")
                                    .u32(1) // body length
                                    .text(std::string(1, '\0'))
                                    .u32(3)
                                    .u32(0)
                                    .name("long")
                                    .u32(4)
                                    .u32(0)
                                    .str();
    // Writer and reader are each held to the same fixed bytes, so a change made to both at once
    // still fails, where a round trip would pass.
    EXPECT_EQ(written(Parts{std::make_shared<Part>()}), fixture);
    MemBuf buffer;
    fill(buffer, fixture);
    IStream in(&buffer);
    Parts back;
    EXPECT_TRUE(read_shared_list(in, back));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_NE(back[0], nullptr);
}

TEST_F(ObjRefsTest, AHugeCountStopsAtTheFirstFailedEntry) {
    auto a = std::make_shared<Part>();
    auto b = std::make_shared<Part>();
    std::string bytes = written(Parts{a, b});
    // The first four bytes are the count, now 2147483647, while only two entries follow.
    bytes.replace(0, 4, Bytes().u32(0x7FFFFFFF).str());
    MemBuf buffer;
    fill(buffer, bytes);
    IStream in(&buffer);
    in.exceptions(0);
    Parts back;
    EXPECT_FALSE(read_shared_list(in, back));
    // The two good entries stay in the list, so the caller has to look at the result and not at
    // the size.
    EXPECT_EQ(back.size(), 2u);
    EXPECT_TRUE(in.fail());
    // The reader must not reserve room by the count it was given, or a damaged record could ask
    // for gigabytes.
    EXPECT_LT(back.capacity(), 1000u);
}

TEST_F(ObjRefsTest, AHugePairCountStopsAtTheFirstFailedEntry) {
    using Pairs = std::vector<std::pair<std::shared_ptr<Part>, std::shared_ptr<Part>>>;
    Pairs pairs{{std::make_shared<Part>(), std::make_shared<Part>()},
                {std::make_shared<Part>(), std::make_shared<Part>()}};
    MemBuf buffer;
    {
        OStream out(&buffer);
        write_shared_pair_list(out, pairs);
    }
    std::string bytes = contents(buffer);
    bytes.replace(0, 4, Bytes().u32(0x7FFFFFFF).str());
    MemBuf input;
    fill(input, bytes);
    IStream in(&input);
    in.exceptions(0);
    Pairs back;
    EXPECT_FALSE(read_shared_pair_list(in, back));
    // The count is of pairs, not of objects: the two complete pairs hold four objects and are both
    // kept.
    EXPECT_EQ(back.size(), 2u);
    EXPECT_TRUE(in.fail());
}

TEST_F(ObjRefsTest, PairListsRoundTrip) {
    using Pairs = std::vector<std::pair<std::shared_ptr<Part>, std::shared_ptr<Obj>>>;
    auto a = std::make_shared<Part>();
    Pairs pairs{{a, std::make_shared<Other>()}, {a, std::make_shared<Part>()}};
    MemBuf buffer;
    {
        OStream out(&buffer);
        EXPECT_TRUE(write_shared_pair_list(out, pairs));
    }
    Pairs back;
    IStream in(&buffer);
    ASSERT_TRUE(read_shared_pair_list(in, back));
    ASSERT_EQ(back.size(), 2u);
    // Identity holds across pairs as well: a was written twice and is one object after reading.
    EXPECT_EQ(back[0].first, back[1].first);
    EXPECT_NE(dynamic_cast<Other*>(back[0].second.get()), nullptr);
    EXPECT_NE(back[1].second, nullptr);
}

// No writer puts an empty reference in a list: one read back, first or second of a pair, fails
// the list at that entry, whether the stream raises or not.
TEST_F(ObjRefsTest, AnEmptyReferenceFailsTheList) {
    using Pairs = std::vector<std::pair<std::shared_ptr<Part>, std::shared_ptr<Part>>>;
    // One complete entry without its four bytes of count, to be joined with other counts and empty
    // references below.
    const std::string part = written(Parts{std::make_shared<Part>()}).substr(4);
    const std::string empty(8, '\0');
    const struct Case {
        const char* what;
        std::string bytes;
        bool pairs;
    } cases[] = {
        {"a list's second entry", Bytes().u32(2).str() + part + empty, false},
        {"a pair's first", Bytes().u32(1).str() + empty + part, true},
        {"a pair's second", Bytes().u32(1).str() + part + empty, true},
    };
    for (const Case& c : cases)
        for (std::uint32_t mask : {0u, zorva::io::Stream::k_default_exceptions}) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(mask);
            MemBuf input;
            fill(input, c.bytes);
            IStream in(&input);
            in.exceptions(mask);
            Parts list;
            Pairs pairs;
            const auto read = [&] {
                return c.pairs ? read_shared_pair_list(in, pairs) : read_shared_list(in, list);
            };
            // With mask 0 the failure is a false result and a set fail flag; with the default mask
            // the same bytes throw.
            if (mask == 0) {
                EXPECT_FALSE(read());
                EXPECT_TRUE(in.fail());
            } else {
                EXPECT_THROW(read(), zorva::io::Failure);
            }
            // The list keeps the entry before the empty one. A pair is added only when both halves
            // are there, so a good first half leaves nothing behind.
            EXPECT_EQ(list.size(), c.pairs ? 0u : 1u);
            EXPECT_TRUE(pairs.empty());
        }
}

TEST_F(ObjRefsTest, ARecordOfAnotherClassFailsTheList) {
    MemBuf buffer;
    {
        OStream out(&buffer);
        // Outcome has a factory, so the reader knows its class, but it is no Obj and cannot become
        // an entry of the list below.
        write_shared_list(out, std::vector<std::shared_ptr<Outcome>>{std::make_shared<Outcome>()});
    }
    const std::string bytes = contents(buffer);
    for (std::uint32_t mask : {0u, zorva::io::Stream::k_default_exceptions}) {
        SCOPED_TRACE(mask);
        MemBuf input;
        fill(input, bytes);
        IStream in(&input);
        in.exceptions(mask);
        std::vector<std::shared_ptr<Obj>> back;
        if (mask == 0) {
            EXPECT_FALSE(read_shared_list(in, back));
            EXPECT_TRUE(in.fail());
        } else {
            EXPECT_THROW(read_shared_list(in, back), zorva::io::Failure);
        }
        EXPECT_TRUE(back.empty());
    }
}

TEST_F(ObjRefsTest, AnUnregisteredClassIsSkippedOrRaisesByTheMask) {
    std::string bytes;
    {
        zorva::Factory<obj_refs_test::Stray, 3> strays; // gone before the list is read
        // The unknown object comes first: the list fails at once and the Part after it is not
        // added, which is why the list stays empty.
        bytes = written(Parts{std::make_shared<obj_refs_test::Stray>(), std::make_shared<Part>()});
    }
    for (std::uint32_t mask : {0u, zorva::io::Stream::k_default_exceptions}) {
        SCOPED_TRACE(mask);
        MemBuf input;
        fill(input, bytes);
        IStream in(&input);
        in.exceptions(mask);
        Parts back;
        if (mask == 0) {
            // Skipped, it reads as a null entry, which fails the list.
            EXPECT_FALSE(read_shared_list(in, back));
            EXPECT_TRUE(back.empty());
            EXPECT_TRUE(in.fail());
            // The log tells this case from an empty reference in the record, as both fail the list
            // the same way.
            EXPECT_TRUE(logged("Object skipped.")) << m_log.text();
        } else {
            EXPECT_THROW(read_shared_list(in, back), zorva::io::Failure);
        }
    }
}

} // namespace
