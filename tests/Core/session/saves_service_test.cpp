// The saves service's commits: a saved game and its picture go into place together or not at
// all, and a path whose damaged file could not be kept is written by nobody.
#include "lumo/lumo_fixture.h"
#include "zorva/log_capture.h"
#include "zorva/log_count.h"

#include "Core/session/SavesService.h"
#include "platform/fs/files.h"
#include "zorva/io/streams/OStream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace core = zorva::game::core;

class SavesServiceTest : public lumo_test::LumoTest {
protected:
    void TearDown() override {
        win::testing::set_disk_full(false);
        core::saves_service().reset_for_tests();
        LumoTest::TearDown();
    }
    // The game's pictures beside it, by file name.
    std::vector<std::string> pictures() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(native("saves")))
            if (entry.path().extension() == ".png")
                names.push_back(entry.path().filename().string());
        return names;
    }
    // Saves the game "G" with a picture holding the text, or none for an empty text; the record
    // is the text and the picture's name.
    bool save(const std::string& text, bool record_fails = false) {
        return core::saves_service().write_with_picture(
            k_game, k_stem,
            [&](const std::string& path) {
                if (text.empty())
                    return false;
                std::filesystem::create_directories(native("saves"));
                m_sandbox->write_file(native(path), text);
                return true;
            },
            [&](zorva::io::OStream& out, const std::string& picture) {
                if (record_fails)
                    win::testing::set_disk_full(true);
                out.write_string(text + "|" + picture);
            });
    }

    static constexpr const char* k_game = "saves/G";
    static constexpr const char* k_stem = "saves/G_pic";
};

TEST_F(SavesServiceTest, AGameAndItsPictureGoIntoPlaceTogetherOrNotAtAll) {
    ASSERT_TRUE(save("red"));
    const std::vector<std::string> first = pictures();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].rfind("G_pic.", 0), 0u) << first[0];
    const std::string first_game = get(k_game);
    EXPECT_NE(first_game.find("red|" + first[0]), std::string::npos) << "the record names it";

    // The record fails: the old game and its picture stay, the new picture goes.
    EXPECT_FALSE(save("green", true));
    win::testing::set_disk_full(false);
    EXPECT_EQ(get(k_game), first_game);
    EXPECT_EQ(pictures(), first);
    EXPECT_EQ(get("saves/" + first[0]), "red");

    // Saved: the new picture under a new name, the old one gone after the game.
    ASSERT_TRUE(save("green"));
    const std::vector<std::string> second = pictures();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NE(second, first);
    EXPECT_EQ(get("saves/" + second[0]), "green");
    EXPECT_NE(get(k_game).find("green|" + second[0]), std::string::npos);

    // Nothing painted: no picture, and the record names none.
    ASSERT_TRUE(save(""));
    EXPECT_TRUE(pictures().empty());
    EXPECT_NE(get(k_game).find("|"), std::string::npos);
    for (const auto& entry : std::filesystem::directory_iterator(native("saves")))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

TEST_F(SavesServiceTest, APathWhoseDamagedFileCouldNotBeKeptIsRefusedOnce) {
    put("saves/D", "damaged");
    // Every copy's name is taken by a folder: nothing can be moved there.
    for (const char* copy : {".bad", ".bad.1", ".bad.2", ".bad.3"})
        std::filesystem::create_directories(native(std::string("saves/D") + copy));
    const zorva::testing::LogCapture log;
    core::SavesService& service = core::saves_service();
    EXPECT_FALSE(service.keep_damaged("saves/D", "The test file"));
    EXPECT_TRUE(service.write_refused("saves/D"));
    const auto write = [](zorva::io::OStream& out) { out.write_string("new"); };
    EXPECT_FALSE(service.write("saves/D", write));
    EXPECT_FALSE(service.write("saves/D", write));
    EXPECT_EQ(get("saves/D"), "damaged");
    EXPECT_EQ(zorva::testing::count_logged(log, "Not saved over the damaged file"), 1u);
    EXPECT_TRUE(service.write("saves/other", write)) << "other paths are written";
}

} // namespace
