// A level's identity: the path from the levels folder and the name, equality by path, and the
// fields a saved level game holds it in.
#include "gui/level/screen/LevelPathInfo.h"
#include "lumo/config/ConfigStore.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

using zorva::game::gui::LevelPathInfo;

// This changes the application's one configuration, so the folder stays set for whatever runs
// later in the process until it is set again.
void set_levels_folder(const std::string& folder) {
    zorva::lumo::app_config().set<std::string>("levels/@dir", folder);
    zorva::lumo::app_config().sync_values();
}

TEST(LevelPathInfoTest, ThePathIsTheLevelsFolderAndTheNameAndNamesTheLevel) {
    set_levels_folder("L");
    const zorva::BasicStrDup action_id("0;0;1");
    const LevelPathInfo in_campaign(action_id, "orchard");
    EXPECT_EQ(in_campaign.level_action_id(), action_id);
    EXPECT_EQ(in_campaign.name(), "orchard");
    EXPECT_EQ(in_campaign.path(), "L/orchard");

    // The id is empty here but the folder and the name give the same path, so the two are equal.
    // The next check turns it round: with the same id, "garden" gives L/garden and is not equal.
    const LevelPathInfo outside(zorva::BasicStrDup(), "orchard");
    EXPECT_TRUE(outside.level_action_id().empty());
    EXPECT_EQ(outside, in_campaign) << "the same path";
    EXPECT_FALSE(LevelPathInfo(action_id, "garden") == in_campaign);
    const LevelPathInfo copy = in_campaign;
    EXPECT_EQ(copy.path(), "L/orchard");
    // Puts the usual folder back for the tests that run after this one in the same process.
    set_levels_folder("data/logic/levels");
}

// The identity fields of a saved level game written by hand: the two flag bytes 1, the level id
// "0;1" with index 2, the path and the name.
std::string identity_fixture() {
    const std::filesystem::path file =
        std::filesystem::path(LUMO_FIXTURES_DIR) / "gui/level/saved_game_identity.bin";
    // Opened as binary, so that no byte is taken for a line end. A file that cannot be opened
    // gives an empty string and no error, which is why the test asserts that the fixture is not
    // empty.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(LevelPathInfoTest, TheStreamFieldsAreTheIdWithItsIndexThePathAndTheName) {
    // This constructor takes the name and then the whole path, so the levels folder plays no part.
    const LevelPathInfo info(zorva::game::core::LevelActionID(zorva::BasicStrDup("0;1"), 2),
                             "field", "data/logic/levels/field");
    std::stringbuf buffer;
    zorva::io::OStream out(&buffer);
    // The writer leaves out the two flag bytes, so the test puts them in front itself to compare
    // with the whole fixture.
    out << std::uint8_t{1} << std::uint8_t{1};
    zorva::game::gui::write_level_path_info(out, info);
    ASSERT_TRUE(out.good());
    const std::string fixture = identity_fixture();
    ASSERT_FALSE(fixture.empty());
    EXPECT_EQ(buffer.str(), fixture);

    // The fields are read from the fixture, past its two flags, and not from what was just
    // written: a mistake shared by writer and reader would cancel out otherwise.
    std::stringbuf back(fixture.substr(2));
    zorva::io::IStream in(&back);
    LevelPathInfo read;
    ASSERT_TRUE(zorva::game::gui::read_level_path_info(in, true, read));
    EXPECT_EQ(read.level_action_id(), zorva::BasicStrDup("0;1"));
    EXPECT_EQ(read.action_id().level_action_index(), 2u);
    EXPECT_EQ(read.path(), "data/logic/levels/field");
    EXPECT_EQ(read.name(), "field");
}

TEST(LevelPathInfoTest, AnEmptyIdKeepsItsIndexAndAShortReadLeavesTheInfoAlone) {
    const LevelPathInfo info(zorva::game::core::LevelActionID(zorva::BasicStrDup(), 3), "x", "p/x");
    std::stringbuf buffer;
    zorva::io::OStream out(&buffer);
    zorva::game::gui::write_level_path_info(out, info);
    // The empty id takes four zero bytes, then comes the index 3 with its lowest byte first. The
    // length 8 is given because the literal holds zeros, at which it would otherwise end.
    EXPECT_EQ(buffer.str().substr(0, 8), std::string("\0\0\0\0\3\0\0\0", 8));
    {
        std::stringbuf back(buffer.str());
        zorva::io::IStream in(&back);
        LevelPathInfo read;
        ASSERT_TRUE(zorva::game::gui::read_level_path_info(in, true, read));
        EXPECT_TRUE(read.level_action_id().empty());
        EXPECT_EQ(read.action_id().level_action_index(), 3u);
        EXPECT_EQ(read.path(), "p/x");
    }
    {
        // Without the index field, the path follows the id at once.
        std::string without_index = buffer.str();
        // Bytes 4 to 7 are the index, as checked above. The reader is then told with false that
        // the field is absent, and the index comes out as 0.
        without_index.erase(4, 4);
        std::stringbuf back(without_index);
        zorva::io::IStream in(&back);
        LevelPathInfo read;
        ASSERT_TRUE(zorva::game::gui::read_level_path_info(in, false, read));
        EXPECT_EQ(read.action_id().level_action_index(), 0u);
        EXPECT_EQ(read.name(), "x");
    }
    // The cuts fall inside the id's four bytes, inside the index (bytes 4 to 7), and one byte
    // before the end of the name. At the last one nearly everything has been read, so the reader
    // may change the info only after its final field.
    for (std::size_t cut : {std::size_t{2}, std::size_t{6}, buffer.str().size() - 1}) {
        SCOPED_TRACE(cut);
        std::stringbuf back(buffer.str().substr(0, cut));
        zorva::io::IStream in(&back);
        LevelPathInfo kept(zorva::BasicStrDup("5"), "kept");
        // Noted beforehand, since this path depends on the levels folder in force.
        const std::string kept_path = kept.path();
        // The stream answers false or raises, as its exception mask says.
        bool read = true;
        try {
            read = zorva::game::gui::read_level_path_info(in, true, kept);
        } catch (const std::exception&) {
            read = false;
        }
        EXPECT_FALSE(read);
        EXPECT_EQ(kept.name(), "kept");
        EXPECT_EQ(kept.path(), kept_path);
    }
}

} // namespace
