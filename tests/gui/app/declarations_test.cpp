// The settings the game application and its user settings declare: every key in a fresh
// configuration file with its default, a whole file left unwritten, a key declared by several
// units standing once and read by all, and one type and one default per key over the whole
// registration list.
#include "gui/app/game_app_fixture.h"

#include "gui/app/app_declarations.h"
#include "lumo/config/ConfigStore.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/gui/skin_settings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;

struct Declared {
    const char* key;
    std::string_view type_tag;
    const char* text; // the default as the file holds it
};

// The game application's, the user settings' and the loading screens' keys.
const Declared k_declared[] = {
    {"data/@path", "string", "Data/"},
    {"data/@music_playlist", "string", "Data/Music/playlist.txt"},
    {"music/@fadein_speed", "float", "0.00999999978"},
    {"music/@fadeout_speed", "float", "0.00999999978"},
    {"screen/@lx", "int", "1024"},
    {"screen/@ly", "int", "768"},
    {"debug/@cheating", "bool", "false"},
    {"debug/@skip_checking_playlists", "bool", "false"},
    {"user_config_defaults/@full_screen", "bool", "true"},
    {"user_config_defaults/@acceleration_3d", "bool", "true"},
    {"user_config_defaults/@custom_cursors", "bool", "true"},
    {"user_config_defaults/@sound_volume", "int", "50"},
    {"user_config_defaults/@music_volume", "int", "50"},
    // The loading screens; the tick and "log_much" are read by nothing.
    {"loading_screen/@close_auto", "bool", "true"},
    {"loading_screen/@loading_tick", "unsigned int", "10"},
    {"debug/@fast_game_loading", "bool", "false"},
    {"debug/@fast_level_loading", "bool", "false"},
    {"debug/@debug_out", "bool", "false"},
    {"debug/@log_much", "bool", "false"},
};

class DeclarationsTest : public gui_test::GameAppTest {
protected:
    fs::path config_file() const { return program() / "config/config.cfg.xml"; }
    void restart() {
        m_app.reset();
        zorva::lumo::testing::reset_paths();
        zorva::lumo::testing::reset_skin_settings();
        started();
    }
    // How many registered values declare the key.
    static std::size_t declarations_of(const std::string& key) {
        std::size_t count = 0;
        for (const zorva::lumo::BasicConfigValue* value :
             zorva::lumo::app_config().registered_values())
            count += value->key() == key;
        return count;
    }
};

TEST_F(DeclarationsTest, EveryDeclaredKeyAgreesWithEveryOtherDeclarationOfIt) {
    EXPECT_EQ(zorva::lumo::app_config().disagreeing_keys(), std::vector<std::string>{});
    for (const Declared& row : k_declared) {
        SCOPED_TRACE(row.key);
        EXPECT_GE(declarations_of(row.key), 1u);
        for (const zorva::lumo::BasicConfigValue* value :
             zorva::lumo::app_config().registered_values()) {
            if (value->key() != row.key)
                continue;
            EXPECT_EQ(value->type_tag(), row.type_tag);
            EXPECT_EQ(value->declared_default(), row.text);
        }
    }
    // Declared by the application's unit, its declarations and the screen with an image.
    EXPECT_GE(declarations_of("screen/@lx"), 3u);
}

TEST_F(DeclarationsTest, AFreshFileGainsEveryKeyOnceAndAWholeOneIsNotWrittenAgain) {
    fs::remove(config_file());
    started();
    ASSERT_TRUE(fs::exists(config_file()));
    zorva::lumo::ConfigStore file;
    ASSERT_TRUE(file.load(config_file().string()));
    for (const Declared& row : k_declared) {
        SCOPED_TRACE(row.key);
        const auto [section, name] = zorva::lumo::ConfigStore::split_key(row.key);
        std::size_t entries = 0;
        for (const zorva::lumo::ConfigEntry& entry : file.sections().at(section))
            entries += entry.name == name;
        EXPECT_EQ(entries, 1u);
        EXPECT_EQ(file.find(row.key)->value.text(), row.text);
    }
    EXPECT_FALSE(zorva::lumo::app_config().sync_values()) << "a declared key is still missing";

    // Written a day ago, and not since: the next start finds every key there.
    const std::string bytes = m_sandbox->read_file(config_file().string());
    const auto earlier = fs::last_write_time(config_file()) - std::chrono::hours(24);
    fs::last_write_time(config_file(), earlier);
    restart();
    EXPECT_EQ(fs::last_write_time(config_file()), earlier);
    EXPECT_EQ(m_sandbox->read_file(config_file().string()), bytes);
}

// The file's value reaches every unit that declares the key.
TEST_F(DeclarationsTest, AValueSetInTheFileReachesEveryDeclarationOfItsKey) {
    m_sandbox->write_file(config_file().string(),
                          "<root><screen lx=\"800\" ly=\"600\"/>"
                          "<user_config_defaults sound_volume=\"20\"/></root>");
    started();
    EXPECT_EQ(zorva::game::declared::screen_width.value(), 800);
    EXPECT_EQ(zorva::game::declared::screen_height.value(), 600);
    // The application's own declarations give the skins their size.
    EXPECT_EQ(zorva::lumo::screen_size().width, 800);
    EXPECT_EQ(zorva::lumo::screen_size().height, 600);
    EXPECT_EQ(zorva::game::declared::default_sound_volume.value(), 20);
    EXPECT_EQ(zorva::lumo::user_config().find("sound/@volume")->value.text(), "20");
}

} // namespace
