// The two placement-zone families, the jigsaw's and the pipe assembly's, one table of cases run
// over each: the box's half-open edges, its random point (y drawn first) and a box of no width,
// the compound's summary, its choice of a member by area over seeded draws, the compound without
// members or without area, and the stream forms: a member held twice comes back shared, the bytes
// of a one-box compound are the hand-made fixture's, and every truncated copy fails the stream
// without leaking what it had read.
#include "minigames/pipe_move/Zone.h"
#include "minigames/puzzle/Zone.h"
#include "platform/crt/stdlib.h"
#include "zorva/io/stream_bytes.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/ref_streams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

// Named: the folder's tests share one unit.
namespace placement_zones_test {
namespace {

using Box = zorva::math::Box2<float>;
using Point = zorva::math::Point2<float>;

// What the typed tests need to know of a family: its three zone types, its fixture and the box's
// class name as it stands in the stream. The name is part of the bytes, so the families cannot
// share one fixture.
struct PuzzleFamily {
    using Zone = zorva::puzzle::Zone;
    using ZoneBox = zorva::puzzle::ZoneBox;
    using ZoneCompound = zorva::puzzle::ZoneCompound;
    static constexpr const char* k_fixture = "zone_compound.bin";
    static constexpr const char* k_box_name = "class zorva::puzzle::ZoneBox";
};
// Must offer the same member names as the family above, since the tests reach both through them.
struct PipeMoveFamily {
    using Zone = zorva::pipe_move::Zone;
    using ZoneBox = zorva::pipe_move::ZoneBox;
    using ZoneCompound = zorva::pipe_move::ZoneCompound;
    static constexpr const char* k_fixture = "zone_compound_pipe_move.bin";
    static constexpr const char* k_box_name = "class zorva::pipe_move::ZoneBox";
};

// The tests' base class depends on the family, so they reach its functions through this-> and its
// types through TestFixture.
template <class Family>
class PlacementZones : public ::testing::Test {
protected:
    using Zone = typename Family::Zone;
    using ZoneBox = typename Family::ZoneBox;
    using ZoneCompound = typename Family::ZoneCompound;

    // Takes the min corner, then the max corner.
    static std::shared_ptr<ZoneBox> box(float x0, float y0, float x1, float y1) {
        auto zone = std::make_shared<ZoneBox>();
        zone->set_box({x0, y0, x1, y1});
        return zone;
    }
    // Takes the base pointer on purpose: the stream then writes the zone as a shared pointer with
    // its class name, which lets read bring back the right type.
    static std::string written(const std::shared_ptr<Zone>& zone) {
        zorva::io::MemBuf buffer;
        {
            // The inner scope ends the output stream before the buffer's bytes are taken.
            zorva::io::OStream out(&buffer);
            out << zone;
            EXPECT_TRUE(out.good());
        }
        return zorva::testing::contents(buffer);
    }
    // The zone the bytes hold; null, with failed set, when the stream failed.
    static std::shared_ptr<Zone> read(const std::string& bytes, bool& failed) {
        zorva::io::MemBuf buffer;
        zorva::testing::fill(buffer, bytes);
        std::shared_ptr<Zone> zone;
        zorva::io::IStream in(&buffer);
        // A failure may arrive as an exception or only as the stream's fail state; both end in a
        // null result. Callers set failed to the opposite of what they expect, so a flag left
        // unwritten would be caught.
        try {
            in >> zone;
        } catch (const zorva::io::Failure&) {
            // Drops whatever was read before the exception.
            zone.reset();
        }
        failed = in.fail();
        return failed ? nullptr : zone;
    }
    static std::string fixture() {
        // Binary mode keeps the bytes from line end translation. A file that cannot be opened
        // gives an empty string, which is why the callers first assert that there is something in
        // it.
        std::ifstream file(std::string(LUMO_FIXTURES_DIR) + "/minigames/" + Family::k_fixture,
                           std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
};

using Families = ::testing::Types<PuzzleFamily, PipeMoveFamily>;
// Runs each test below once per family, and has to come before the first of them.
TYPED_TEST_SUITE(PlacementZones, Families);

// With half-open edges, two boxes that share an edge never both hold a point on it.
TYPED_TEST(PlacementZones, ABoxHoldsItsMinEdgesButNotItsMaxEdges) {
    const auto zone = this->box(0, 0, 10, 10);
    const struct {
        float x, y;
        bool inside;
    } points[] = {{0, 0, true},       {9.5f, 9.5f, true}, {10, 5, false},  {5, 10, false},
                  {-0.01f, 5, false}, {5, 0, true},       {9.99f, 0, true}};
    for (const auto& p : points)
        EXPECT_EQ(zone->contains(p.x, p.y), p.inside) << p.x << ", " << p.y;
    EXPECT_FLOAT_EQ(zone->area(), 100);
    EXPECT_EQ(zone->center(), Point(5, 5));
    // The radius reaches from the centre to a corner: 5 * 5 + 5 * 5 = 50 under the root.
    EXPECT_FLOAT_EQ(zone->radius(), std::sqrt(50.0f));
}

TYPED_TEST(PlacementZones, ABoxsRandomPointTakesTheFirstDrawForY) {
    // The sides are multiples of the generator's largest value, 32767, so a draw can be read off
    // the point: a first draw of 100 gives y = 200, and a second of 70 gives x = 70.
    const auto zone = this->box(0, 0, 32767, 2 * 32767);
    for (const unsigned seed : {1u, 7u, 4242u}) {
        SCOPED_TRACE(seed);
        // The seed is set twice: once to note the two draws, then again so that random_point meets
        // the same two. The tolerances below leave room for float rounding at this size.
        win::srand(seed);
        const int first = win::rand();
        const int second = win::rand();
        win::srand(seed);
        const Point p = zone->random_point();
        EXPECT_NEAR(p.y, 2.0f * static_cast<float>(first), 0.02f);
        EXPECT_NEAR(p.x, static_cast<float>(second), 0.01f);
    }
    // A box of no width keeps every point on its min x; the max edges may be met.
    const auto line = this->box(5, 0, 5, 10);
    win::srand(3);
    for (int n = 0; n < 200; ++n) {
        const Point p = line->random_point();
        EXPECT_EQ(p.x, 5.0f);
        EXPECT_GE(p.y, 0.0f);
        EXPECT_LE(p.y, 10.0f);
    }
}

// The summary follows each add. The centre (3, 1) lies 2 from either member's centre, and each
// member's own radius is the root of 2, hence the sum expected for the radius. The areas are 4 +
// 4.
TYPED_TEST(PlacementZones, ACompoundSumsItsMembersAreasAndReachesAroundThemAll) {
    typename TestFixture::ZoneCompound compound;
    EXPECT_EQ(compound.area(), 0.0f);
    EXPECT_EQ(compound.radius(), 0.0f);
    compound.add(this->box(0, 0, 2, 2));
    compound.add(this->box(4, 0, 6, 2));
    EXPECT_EQ(compound.center(), Point(3, 1));
    EXPECT_FLOAT_EQ(compound.area(), 8);
    EXPECT_FLOAT_EQ(compound.radius(), 2 + std::sqrt(2.0f));
    EXPECT_TRUE(compound.contains(1, 1));
    EXPECT_TRUE(compound.contains(5, 1));
    EXPECT_FALSE(compound.contains(3, 1)) << "between the members";
    compound.add(nullptr);
    EXPECT_EQ(compound.zones().size(), 2u) << "a null member is refused";
}

// The areas are 100 and 300, so about 10000 of the 40000 draws should fall on the small box and
// 30000 on the large one, a ratio of 3. The seed is fixed, so the counts are the same on every
// run.
TYPED_TEST(PlacementZones, ACompoundPicksItsMembersByTheirShareOfTheArea) {
    typename TestFixture::ZoneCompound compound;
    const auto small = this->box(0, 0, 10, 10);
    const auto large = this->box(20, 0, 50, 10);
    compound.add(small);
    compound.add(large);
    win::srand(20240);
    int smalls = 0, larges = 0;
    for (int n = 0; n < 40000; ++n) {
        const auto zone = compound.random_zone();
        smalls += zone == small;
        larges += zone == large;
    }
    // Members are compared by pointer, so this sum also rules out a null or a copied zone among
    // the draws.
    EXPECT_EQ(smalls + larges, 40000);
    EXPECT_NEAR(static_cast<double>(larges) / smalls, 3.0, 0.15);
    // Its random point is the chosen member's.
    win::srand(11);
    for (int n = 0; n < 100; ++n) {
        const Point p = compound.random_point();
        // A random point may land on a max edge, which contains leaves out, so those edges are
        // allowed for separately.
        EXPECT_TRUE(small->contains(p.x, p.y) || large->contains(p.x, p.y) || p.x == 10 ||
                    p.x == 50 || p.y == 10)
            << p.x << ", " << p.y;
    }
}

// One box has no width and the other no height, so the total area is 0 and there are no shares to
// choose by.
TYPED_TEST(PlacementZones, ACompoundWithoutAreaPicksItsFirstMemberAndOneWithoutMembersNone) {
    typename TestFixture::ZoneCompound flat;
    const auto first = this->box(1, 1, 1, 5);
    flat.add(first);
    flat.add(this->box(2, 2, 8, 2));
    win::srand(5);
    for (int n = 0; n < 50; ++n)
        EXPECT_EQ(flat.random_zone(), first);

    // Const, which also holds random_zone and random_point to being callable on a const compound.
    const typename TestFixture::ZoneCompound empty;
    EXPECT_EQ(empty.random_zone(), nullptr);
    EXPECT_EQ(empty.random_point(), Point(0, 0));
    EXPECT_FALSE(empty.contains(0, 0));
}

TYPED_TEST(PlacementZones, AMemberHeldTwiceComesBackSharedWithTheSummaryAsStored) {
    auto compound = std::make_shared<typename TestFixture::ZoneCompound>();
    // Every edge is exact in binary, so the copy can be compared without a tolerance.
    const auto member = this->box(-1.5f, 2, 30, 40.25f);
    compound->add(member);
    // Adding the same member again is not refused: it counts as a second entry, and the copy must
    // have three.
    compound->add(member);
    compound->add(this->box(100, 100, 110, 120));
    bool failed = true;
    const auto read = this->read(this->written(compound), failed);
    ASSERT_FALSE(failed);
    const auto* copy = dynamic_cast<const typename TestFixture::ZoneCompound*>(read.get());
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->zones().size(), 3u);
    // Pointer equality, not equal edges: the second mention in the stream must lead back to the
    // object already read.
    EXPECT_EQ(copy->zones()[0], copy->zones()[1]) << "one box, shared";
    EXPECT_NE(copy->zones()[0], copy->zones()[2]);
    const auto* box = dynamic_cast<const typename TestFixture::ZoneBox*>(copy->zones()[0].get());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->box(), Box(-1.5f, 2, 30, 40.25f));
    EXPECT_EQ(copy->center(), compound->center());
    EXPECT_EQ(copy->radius(), compound->radius());
    EXPECT_EQ(copy->area(), compound->area());
}

// Holds the format from both sides: what is written today must equal the stored bytes, and the
// stored bytes must read back into the same compound.
TYPED_TEST(PlacementZones, AOneBoxCompoundIsTheHandMadeFixtureByteForByte) {
    auto compound = std::make_shared<typename TestFixture::ZoneCompound>();
    compound->add(this->box(1, 2, 5, 10));
    const std::string bytes = this->written(compound);
    const std::string fixture = this->fixture();
    ASSERT_FALSE(fixture.empty()) << TypeParam::k_fixture;
    EXPECT_EQ(bytes, fixture);
    EXPECT_NE(fixture.find(TypeParam::k_box_name), std::string::npos);

    bool failed = true;
    const auto read = this->read(fixture, failed);
    ASSERT_FALSE(failed);
    const auto* copy = dynamic_cast<const typename TestFixture::ZoneCompound*>(read.get());
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->zones().size(), 1u);
    // From the box (1, 2, 5, 10): the centre is (3, 6) and the area 4 * 8 = 32.
    EXPECT_EQ(copy->center(), Point(3, 6));
    EXPECT_FLOAT_EQ(copy->area(), 32);
    EXPECT_TRUE(copy->contains(1, 2));
}

TYPED_TEST(PlacementZones, AMemberCountAfterTheMarkerMinusTwoReadsTheSame) {
    std::string bytes = this->fixture();
    ASSERT_FALSE(bytes.empty());
    // The compound's record: key, new class, its name, the body's length, then two version
    // bytes and the members' count.
    std::uint32_t name = 0, body = 0;
    // The name's length lies at byte 8, after two four-byte fields, and the name itself starts at
    // byte 12, so the body's length follows at 12 + name. The numbers are copied with memcpy
    // because that offset need not be aligned.
    std::memcpy(&name, bytes.data() + 8, 4);
    const std::size_t length_at = 12 + name;
    std::memcpy(&body, bytes.data() + length_at, 4);
    // The body grows by the four bytes inserted below, and its stored length has to grow with it.
    body += 4;
    std::memcpy(bytes.data() + length_at, &body, 4);
    // No real count is negative, so the reader can tell the marker from a count and take the next
    // number as the count.
    const std::int32_t marker = -2;
    // Past the length's four bytes and the two version bytes, directly before the count.
    bytes.insert(length_at + 4 + 2, reinterpret_cast<const char*>(&marker), 4);
    bool failed = true;
    const auto read = this->read(bytes, failed);
    ASSERT_FALSE(failed);
    const auto* copy = dynamic_cast<const typename TestFixture::ZoneCompound*>(read.get());
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->zones().size(), 1u);
    EXPECT_FLOAT_EQ(copy->area(), 32);
}

TYPED_TEST(PlacementZones, EveryTruncatedCopyFailsTheStream) {
    const std::string fixture = this->fixture();
    ASSERT_FALSE(fixture.empty());
    // Runs from no bytes at all to one byte short of the whole, so each cut is tried: inside a
    // length, a name or a number, and between fields.
    for (std::size_t length = 0; length < fixture.size(); ++length) {
        SCOPED_TRACE(length);
        bool failed = false;
        EXPECT_EQ(this->read(fixture.substr(0, length), failed), nullptr);
        EXPECT_TRUE(failed);
    }
}

} // namespace
} // namespace placement_zones_test
