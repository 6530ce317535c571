// The play objects of the pairs and differences modes in the level game: which one a game holds,
// and their place in the saved form.
#include "logic/game/game/road_fixture.h"

#include "logic/game/game/GameTestAccess.h"
#include "logic/game/modes/ModeSearchDifferences.h"
#include "logic/game/modes/ModeSearchPairs.h"
#include "logic/marking/PlayParams.h"
#include "logic/objdata/level/BadClicks.h"
#include "logic/objects/material/DynamicObj.h"
#include "logic/tasks/Mission.h"
#include "zorva/io/stream_bytes.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/ref_streams.h"

#include <gtest/gtest.h>

namespace {

using namespace zorva::game::logic;
using logic_test::bytes_of_game;
using zorva::io::IStream;
using zorva::io::MemBuf;
using zorva::io::OStream;
using zorva::testing::Bytes;

// A version-4 record of an empty level played in the mode: no play objects are stored.
std::string version_4_record(std::int32_t play_mode) {
    // Written field by field, since the order and width of each value are the format itself. The
    // explicit casts fix the widths: a plain 0 would go out as an int where one byte is due.
    MemBuf buffer;
    {
        OStream out(&buffer);
        out << std::uint8_t(4) << true << 0.0f << 0.0f;
        out << std::int32_t(3) << std::int32_t(0) << std::shared_ptr<Mission>();
        out << std::int32_t(0) << std::uint8_t(0); // objects, object map
        out << std::uint8_t(0) << std::int32_t(0); // windows
        out << std::uint8_t(0) << std::int32_t(0); // planes
        out << std::int32_t(0) << std::uint8_t(0) << std::shared_ptr<Mission>() << play_mode;
        out << std::uint8_t(0) << std::shared_ptr<Mission>(); // the old field
        // BadClicks and PlayParams write themselves with default values, so this part of the
        // record follows whatever layout their write methods have.
        BadClicks().write(out);
        out.write_string("pointer");
        out << std::shared_ptr<DynamicObj>() << 1.0f << std::int32_t(0);
        PlayParams().write(out);
        out << false;
    }
    return zorva::testing::contents(buffer);
}

class PlayModesTest : public logic_test::RoadTest {
protected:
    // Starts from a new Game, so everything found afterwards comes from the bytes or from what
    // creation adds. The ASSERT leaves only this helper: on a bad stream the calling test is
    // marked failed but goes on.
    void restore(const std::string& bytes) {
        m_game = std::make_unique<Game>();
        MemBuf buffer;
        zorva::testing::fill(buffer, bytes);
        IStream in(&buffer);
        create(&in);
        ASSERT_TRUE(in.good());
    }
};

// Covers fresh creation; the restored form of the same mode is the last case of the next test.
TEST_F(PlayModesTest, AByTitleLevelHoldsNoPlayObject) {
    create();
    EXPECT_EQ(m_game->play_mode(), 0);
    EXPECT_FALSE(m_game->mode_search_pairs());
    EXPECT_FALSE(m_game->mode_search_differences());
}

TEST_F(PlayModesTest, ARecordBeforeVersion5GetsTheModesObjectAfreshAndAttached) {
    struct Case {
        std::int32_t play_mode;
        bool pairs;
        bool differences;
    };
    // Mode 1 calls for the pairs object, mode 2 for the differences object and mode 0 for neither,
    // so a wrong choice shows up as one object too many or too few.
    for (const Case& c : {Case{1, true, false}, Case{2, false, true}, Case{0, false, false}}) {
        restore(version_4_record(c.play_mode));
        EXPECT_EQ(bool(m_game->mode_search_pairs()), c.pairs) << c.play_mode;
        EXPECT_EQ(bool(m_game->mode_search_differences()), c.differences) << c.play_mode;
        // Replaced after the restore, so messages logged while loading do not count against the
        // click.
        m_log = zorva::testing::LogCapture();
        // Attached: a click reaches the game (and finds nothing on the empty level).
        if (c.pairs) {
            EXPECT_FALSE(m_game->mode_search_pairs()->on_click({10, 10}));
        }
        if (c.differences) {
            // The two modes answer a click on nothing differently: pairs returns false,
            // differences returns true.
            EXPECT_TRUE(m_game->mode_search_differences()->on_click({10, 10}));
        }
        // The return values alone do not show that the object knows its game; this search for a
        // failed check of m_game does.
        EXPECT_EQ(m_log.text().find("EXPECT: m_game"), std::string::npos) << c.play_mode;
    }
}

TEST_F(PlayModesTest, AWaitingPairRoundTripsWithTheGame) {
    create();
    // One pair waiting with its first side taken, its objects already gone.
    const std::string null_ref(8, '\0');
    // The zero bytes are built with a count because a "\0" literal turned into a string ends at
    // its first zero and would add nothing. The closing bytes, 1 and then 0, agree with the taken
    // flags expected after the restore.
    const std::string pair_record = Bytes()
                                        .text("\1")
                                        .text(null_ref)
                                        .u32(1)
                                        .text(std::string(1, '\0'))
                                        .text(null_ref + null_ref)
                                        .text("\1")
                                        .text(std::string(1, '\0'))
                                        .str();
    // The level made by create() is played by titles and holds no pairs object, so one is read
    // from the record on its own and then put into the game.
    auto pairs = std::make_shared<ModeSearchPairs>();
    {
        MemBuf buffer;
        zorva::testing::fill(buffer, pair_record);
        IStream in(&buffer);
        pairs->read(in);
        ASSERT_TRUE(in.good());
    }
    GameTestAccess::mode_search_pairs(*m_game) = pairs;
    const std::string bytes = bytes_of_game(*m_game);
    // The object is stored together with its class name, which tells the reader what to build.
    EXPECT_NE(bytes.find("class zorva::game::logic::ModeSearchPairs"), std::string::npos);

    restore(bytes);
    // Both ASSERTs guard the indexing below, which would be undefined on a null object or an empty
    // list.
    ASSERT_TRUE(m_game->mode_search_pairs());
    ASSERT_EQ(m_game->mode_search_pairs()->pairs().size(), 1u);
    EXPECT_TRUE(m_game->mode_search_pairs()->pairs()[0].objs[0].taken);
    EXPECT_FALSE(m_game->mode_search_pairs()->pairs()[0].objs[1].taken);
    // Saving the restored game must give the same bytes again, which also covers the fields not
    // compared one by one.
    EXPECT_EQ(bytes_of_game(*m_game), bytes);
}

} // namespace
