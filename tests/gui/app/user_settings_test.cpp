// The player's settings in the user configuration: the five keys made from their defaults, the
// volumes applied at once, apply's screen-mode switch, image cursors and written texts, and the
// exit command's full-screen flag.
#include "gui/app/game_app_fixture.h"

#include "gui/app/UserSettings.h"
#include "gui/screens/ScreenSystem.h"
#include "lumo/config/ConfigStore.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using zorva::game::GameApp;
using zorva::game::UserSettings;

const std::array<const char*, 5> k_settings_keys = {
    "screen/@full_screen", "screen/@acceleration_3d", "screen/@custom_cursors", "sound/@volume",
    "music/@volume"};

// Notes every screen-mode switch the framework is asked for.
class SwitchCountingApp : public GameApp {
public:
    void switch_screen_mode(bool windowed, bool is_3d, bool force) override {
        m_switches.push_back({windowed, is_3d, force});
        GameApp::switch_screen_mode(windowed, is_3d, force);
    }

    struct Switch {
        bool windowed, is_3d, force;
        bool operator==(const Switch&) const = default;
    };
    std::vector<Switch> m_switches;
};

class UserSettingsTest : public gui_test::GameAppTest {
protected:
    // Started over the application configuration given (the demo's when empty) and the user
    // file given (none when empty).
    SwitchCountingApp& start(const std::string& app_config, const std::string& user_file) {
        if (!app_config.empty())
            m_sandbox->write_file((program() / "config/config.cfg.xml").string(), app_config);
        if (!user_file.empty())
            m_sandbox->write_file(user_file_path(), user_file);
        auto app = std::make_unique<SwitchCountingApp>();
        SwitchCountingApp& started = *app;
        m_app = std::move(app);
        started.init();
        return started;
    }
    // In the product's folder of the application data.
    std::string user_file_path() const {
        return m_sandbox->app_data_folder() +
               "/Zorvaline/Zorvaline Demo/Demo/config/config_user.cfg.xml";
    }
    // The application goes, saving the user file; the next start is a first run again.
    void end_run() {
        m_app.reset();
        zorva::lumo::testing::reset_paths();
        zorva::lumo::testing::reset_skin_settings();
        fs::remove(user_file_path());
    }
    static std::vector<std::string> settings_texts() {
        std::vector<std::string> texts;
        for (const char* key : k_settings_keys) {
            const zorva::lumo::ConfigEntry* entry = zorva::lumo::user_config().find(key);
            texts.push_back(entry ? entry->value.text() : "(none)");
        }
        return texts;
    }
    static std::string bytes_of(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(UserSettingsTest, AFirstRunCreatesTheKeysFromTheBuiltInDefaultsAndAppliesTheVolumes) {
    GameApp& app = start("<root/>", "");
    // The start-up made the settings: the keys are there before anything read them.
    EXPECT_EQ(settings_texts(), (std::vector<std::string>{"true", "true", "true", "50", "50"}));
    EXPECT_DOUBLE_EQ(app.get_sfx_volume(), 0.5);
    EXPECT_DOUBLE_EQ(app.get_music_volume(), 0.5);
    EXPECT_FALSE(app.m_windowed);
    const std::string saved = bytes_of(user_file_path());
    ASSERT_FALSE(saved.empty()) << "the start-up writes the user file";

    UserSettings settings(*app.game_screen_system());
    EXPECT_TRUE(settings.full_screen());
    EXPECT_TRUE(settings.acceleration_3d());
    EXPECT_TRUE(settings.custom_cursors());
    EXPECT_EQ(settings.sound_volume(), 50);
    settings.apply();
    // An existing bool key takes the number form; the file waits for the exit.
    EXPECT_EQ(settings_texts(), (std::vector<std::string>{"1", "1", "1", "50", "50"}));
    EXPECT_EQ(bytes_of(user_file_path()), saved);
}

TEST_F(UserSettingsTest, AMissingKeyTakesTheApplicationConfigurationsDefault) {
    GameApp& app = start("<root><user_config_defaults sound_volume=\"30\" "
                         "full_screen=\"false\" acceleration_3d=\"false\"/></root>",
                         "");
    EXPECT_EQ(settings_texts(), (std::vector<std::string>{"false", "false", "true", "30", "50"}));
    EXPECT_DOUBLE_EQ(app.get_sfx_volume(), 0.3);
    EXPECT_TRUE(app.m_windowed);
    // A key the player's file has is read from there, whatever the default.
    end_run();
    GameApp& again = start("", "<root><sound volume=\"70\"/><music volume=\"-5\"/></root>");
    EXPECT_EQ(settings_texts(), (std::vector<std::string>{"false", "false", "true", "70", "-5"}));
    EXPECT_DOUBLE_EQ(again.get_sfx_volume(), 0.7);
    EXPECT_DOUBLE_EQ(again.get_music_volume(), -0.05);
}

// Over the demo's configuration: a window, no 3D, the system's cursors.
TEST_F(UserSettingsTest, ApplySwitchesTheModeOnlyWhenAFlagDiffersAndWritesEveryKey) {
    struct Case {
        const char* what;
        std::function<void(UserSettings&)> change;
        std::vector<SwitchCountingApp::Switch> switches;
        bool custom_cursors;
        std::vector<std::string> texts;
        double sound, music;
    };
    const Case cases[] = {
        {"nothing changed", [](UserSettings&) {}, {}, false, {"0", "1", "0", "50", "50"}, 0.5, 0.5},
        {"only the custom cursors",
         [](UserSettings& s) { s.set_custom_cursors(true); },
         {},
         true,
         {"0", "1", "1", "50", "50"},
         0.5,
         0.5},
        {"full screen",
         [](UserSettings& s) { s.set_full_screen(true); },
         {{false, true, false}},
         false,
         {"1", "1", "0", "50", "50"},
         0.5,
         0.5},
        {"volumes out of range",
         [](UserSettings& s) {
             s.set_sound_volume(150);
             s.set_music_volume(-5);
         },
         {},
         false,
         {"0", "1", "0", "150", "-5"},
         1.5,
         -0.05},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SwitchCountingApp& app = start("", "");
        ASSERT_TRUE(app.m_windowed);
        app.m_switches.clear();
        UserSettings settings(*app.game_screen_system());
        c.change(settings);
        // A volume reaches the framework at once, before apply.
        EXPECT_DOUBLE_EQ(app.get_sfx_volume(), c.sound);
        EXPECT_DOUBLE_EQ(app.get_music_volume(), c.music);
        settings.apply();
        EXPECT_EQ(app.m_switches, c.switches);
        EXPECT_EQ(app.m_custom_cursors, c.custom_cursors);
        EXPECT_EQ(settings_texts(), c.texts);
        end_run();
    }
}

// A text that is no number, as a hand-edited file may hold, must not end every start: the
// volume takes its default, and apply writes a number over the text.
TEST_F(UserSettingsTest, AVolumeThatIsNoNumberTakesItsDefault) {
    GameApp& app = start("", "<root><sound volume=\"loud\"/></root>");
    EXPECT_DOUBLE_EQ(app.get_sfx_volume(), 0.5);
    UserSettings settings(*app.game_screen_system());
    EXPECT_EQ(settings.sound_volume(), 50);
    settings.apply();
    EXPECT_EQ(zorva::lumo::user_config().find("sound/@volume")->value.text(), "50");
}

// The exit command stores the window as it is, whatever the settings said.
TEST_F(UserSettingsTest, TheExitCommandStoresFullScreenAsTheOppositeOfWindowed) {
    for (const bool windowed : {true, false}) {
        SCOPED_TRACE(windowed ? "windowed" : "full screen");
        GameApp& app = start("", "");
        app.switch_screen_mode(windowed, false, false);
        ASSERT_EQ(app.m_windowed, windowed);
        zorva::lumo::user_config().set("screen/@full_screen", windowed);
        app.do_exit(false);
        EXPECT_EQ(zorva::lumo::user_config().get("screen/@full_screen", windowed), !windowed);
        EXPECT_EQ(zorva::lumo::user_config().find("screen/@full_screen")->value.text(),
                  windowed ? "0" : "1");
        end_run();
    }
}

} // namespace
