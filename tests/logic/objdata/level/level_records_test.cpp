/*
 * Feeds small per-level records XML or raw bytes and compares the values and bytes that come out.
 * A test puts text into the fixture, lets a record read it, then looks at its public fields.
 * bytes_of and read_bytes turn a record into bytes and back, so a hand-built string pins the
 * stored layout in both directions. Tests of bad input also look at the stream state or at the
 * fixture's log, where a failed check leaves its text.
 */
#include "logic/logic_fixture.h"
#include "logic/objects/records_fixture.h"
#include "zorva/io/stream_bytes.h"

#include "logic/objdata/level/BadClicks.h"
#include "logic/objdata/level/BonusParams.h"
#include "logic/objdata/level/LevelLighting.h"
#include "lumo/config/ConfigStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace zorva::game::logic;
using logic_test::byte;
using logic_test::bytes_of;
using logic_test::read_bytes;
using zorva::testing::Bytes;

class LevelRecords : public logic_test::LogicTest {};

TEST_F(LevelRecords, BadClicksFoulAtTheThirdErrorByDefault) {
    // With no config values loaded, the sync leaves the defaults in force: 2 per error, with the
    // foul reached at 6.
    zorva::lumo::app_config().load("no_such_config.xml");
    zorva::lumo::app_config().sync_values();
    for (bool reset : {false, true}) {
        SCOPED_TRACE(reset);
        BadClicks clicks;
        EXPECT_FALSE(clicks.add_error(reset)); // 2
        EXPECT_FALSE(clicks.add_error(reset)); // 4
        EXPECT_TRUE(clicks.add_error(reset));  // 6
        // A foul with the flag set clears the sum at once, so the third call returns true but
        // leaves 0. Without the flag the 6 stays until reset().
        EXPECT_FLOAT_EQ(clicks.sum(), reset ? 0.0f : 6.0f);
        clicks.reset();
        EXPECT_FLOAT_EQ(clicks.sum(), 0.0f);
    }
}

TEST_F(LevelRecords, BadClicksSaveTheirSumAfterAVersionByte) {
    zorva::lumo::app_config().load("no_such_config.xml");
    zorva::lumo::app_config().sync_values();
    BadClicks clicks;
    clicks.add_error(true); // 2
    // One zero version byte, then 2.0f as 00 00 00 40, low byte first. The length is passed
    // because the text contains zero bytes.
    EXPECT_EQ(bytes_of(clicks), std::string("\x00\x00\x00\x00\x40", 5));
    // A later version byte does not stop the read.
    EXPECT_FLOAT_EQ(read_bytes<BadClicks>(byte(7) + logic_test::f32(3.5f)).sum(), 3.5f);
}

TEST_F(LevelRecords, LightingImageComesFromTheLevelsDarkening) {
    put("night.xml", "<root><level><darkening file_name=\"night.png\" reflection_hor=\"1\"/>"
                     "</level></root>");
    put("day.xml", "<root><level><objs/></level></root>");
    LevelLighting night;
    night.read_level_xml("night.xml");
    EXPECT_EQ(night.image_path(), "data/gui/Lightings/night.png");
    EXPECT_TRUE(night.reflection_hor);
    LevelLighting day;
    day.read_level_xml("day.xml");
    EXPECT_EQ(day.image_path(), "");
    EXPECT_FALSE(day.reflection_hor);

    // A failed load is reported in the log and leaves the image path of the earlier read in place.
    night.read_level_xml("no_such_level.xml");
    EXPECT_EQ(night.image_path(), "data/gui/Lightings/night.png");
    EXPECT_TRUE(logged("EXPECT: level_reader.load(xml_file_path.c_str())")) << m_log.text();
}

TEST_F(LevelRecords, BonusesReadTheirKeysOrStayDisabled) {
    read("<play>"
         "<BonusWithoutTipsParams score_prize=\"300\"/>"
         "<BonusGoodClicksParams>"
         "<prize0 bad_clicks_max=\"3\" score_prize=\"100\"/>"
         "<prize2 bad_clicks_max=\"1\" score_prize=\"500\"/>"
         "</BonusGoodClicksParams>"
         "<BonusGroupParams group_size=\"3\" groups_num=\"2\"/>"
         "</play>");
    BonusWithoutTipsParams without_tips;
    without_tips.read_xml(m_reader, "play/BonusWithoutTipsParams");
    EXPECT_TRUE(without_tips.enabled);
    EXPECT_EQ(without_tips.score_prize, 300);

    BonusGoodClicksParams good_clicks;
    good_clicks.read_xml(m_reader, "play/BonusGoodClicksParams");
    EXPECT_TRUE(good_clicks.enabled);
    // prize1 is missing, so the list ends after prize0 and prize2 is not taken. The map goes from
    // bad_clicks_max to score_prize.
    EXPECT_EQ(good_clicks.prizes, (std::map<std::uint32_t, std::int32_t>{{3, 100}}));

    BonusGroupParams group;
    group.read_xml(m_reader, "play/BonusGroupParams");
    // Two of the keys are there but score_prize is not, and that is enough to keep the bonus
    // disabled.
    EXPECT_FALSE(group.enabled);

    BonusWithoutTipsParams none;
    none.read_xml(m_reader, "play/Nothing");
    EXPECT_FALSE(none.enabled);
}

TEST_F(LevelRecords, BonusRecordsMatchTheirBytes) {
    BonusWithoutTipsParams without_tips{true, 300};
    const std::string without_tips_bytes = byte(0) + byte(1) + Bytes().u32(300).str();
    EXPECT_EQ(bytes_of(without_tips), without_tips_bytes);
    EXPECT_EQ(read_bytes<BonusWithoutTipsParams>(without_tips_bytes), without_tips);

    BonusGoodClicksParams good_clicks{true, {{1, 500}, {3, 100}}};
    // By hand: version, enabled, two entries in ascending order.
    const std::string good_clicks_bytes =
        std::string("\0\x01\x02\0\0\0", 6) + Bytes().u32(1).u32(500).u32(3).u32(100).str();
    EXPECT_EQ(bytes_of(good_clicks), good_clicks_bytes);
    EXPECT_EQ(read_bytes<BonusGoodClicksParams>(good_clicks_bytes), good_clicks);

    BonusGroupParams group{true, 3, 2, -50};
    // The prize of -50 is stored as its 32-bit two's complement, 0xFFFFFFCE.
    const std::string group_bytes =
        byte(0) + byte(1) + Bytes().u32(3).u32(2).u32(static_cast<std::uint32_t>(-50)).str();
    EXPECT_EQ(bytes_of(group), group_bytes);
    EXPECT_EQ(read_bytes<BonusGroupParams>(group_bytes), group);
}

TEST_F(LevelRecords, ANegativePrizeCountFailsTheStream) {
    // As signed 32-bit numbers these counts are -2 and the lowest int. The entry {7, 7} is put in
    // beforehand, so an empty map afterwards shows that the read dropped it.
    for (std::uint32_t count : {0xFFFFFFFEu, 0x80000000u}) {
        zorva::io::MemBuf buffer;
        zorva::testing::fill(buffer, byte(0) + byte(1) + Bytes().u32(count).u32(1).u32(2).str());
        zorva::io::IStream in(&buffer);
        in.exceptions(0);
        BonusGoodClicksParams good_clicks{true, {{7, 7}}};
        good_clicks.read(in);
        EXPECT_TRUE(in.fail());
        EXPECT_TRUE(good_clicks.prizes.empty());
    }
}

} // namespace
