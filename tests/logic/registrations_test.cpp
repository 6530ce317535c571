/*
 * Checks that settings declared in the logic and the core show up in the shared config store with
 * their defaults, and that a few fixed texts keep their values. The fixture first refers to the
 * units that own settings, then loads a missing file, then runs sync_values(); the test walks the
 * table of keys and compares the store with it. A setting is checked only if it has a row in that
 * table and its unit is linked.
 */
#include "logic/logic_fixture.h"

#include "Core/cursors/CursorManager.h"
#include "Core/fixed_texts.h"
#include "Core/objdata/ObjsDataReader.h"
#include "Core/objdata/small_readers.h"
#include "logic/fixed_texts.h"
#include "logic/objdata/level/BadClicks.h"
#include "logic/objects/material/MaterialObj.h"
#include "lumo/config/ConfigStore.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <variant>

namespace {

using Default = std::variant<bool, int, float, std::string>;

struct Row {
    const char* key;
    // The alternative held here also picks the type used to read the setting. Texts are wrapped in
    // std::string because a bare literal may convert to bool instead.
    Default value;
};

// Every setting the logic and the core declare, once per key, with its default.
const Row k_rows[] = {
    {"debug/@cheating", false},
    {"debug/@check_empty_places", false},
    {"debug/@check_places_in_window", false},
    {"debug/@play_mode_prefer", std::string()},
    {"debug/@create_empty_wav_for_event_sound", false},
    {"debug/@check_level_complete_ability", false},
    {"game/@objs_box_search_size", 5.0f},
    {"debug/@disable_auto_mission_complete", false},
    {"screen/@lx", 1024},
    {"screen/@ly", 768},
    {"bad_clicks/@click_error", 2.0f},
    {"bad_clicks/@error_fall_speed", 1.0f},
    {"bad_clicks/@error_for_foul", 5.0f},
    {"debug/@cursor_pos", false},
    {"data/@objects_folder", std::string("data\\Logic\\Objects")},
    {"data/@objects_images_folder", std::string("data\\Gui\\Objects")},
    {"debug/@tutor_lessons_info_clear", false},
    {"debug/@score_initial_infinity", false},
    {"levels/@dir", std::string("data/logic/levels")},
    {"debug/@decrease_calculations_in_debug_build", false},
};

// Stored through a volatile so that an optimised build keeps the reference and the linker still
// takes the unit, with its settings, from its library.
template <typename T>
void keep_linked(T address) {
    // One variable exists per address type, and a later store of the same type overwrites the
    // earlier one; the store matters, not the value left.
    [[maybe_unused]] static volatile T kept;
    kept = address;
}

class Registrations : public logic_test::LogicTest {
protected:
    void SetUp() override {
        LogicTest::SetUp();
        // The units that read their own settings are linked where they are used: use them.
        keep_linked(&zorva::game::core::ObjsDataReader::reread);
        keep_linked(&zorva::game::core::level_path);
        keep_linked(&zorva::game::CursorManager::draw);
        keep_linked(&zorva::game::logic::MaterialObj::on_obj_event);
        keep_linked(&zorva::game::logic::BadClicks::add_error);
        // An empty store: loading a missing file leaves no sections.
        EXPECT_FALSE(zorva::lumo::app_config().load("no_such_config.xml"));
        zorva::lumo::app_config().sync_values();
    }
    void TearDown() override {
        // The store is shared through app_config() and not owned by the fixture, so it is emptied
        // again before another test uses it.
        zorva::lumo::app_config().load("no_such_config.xml");
        zorva::lumo::app_config().sync_values();
        LogicTest::TearDown();
    }
};

TEST_F(Registrations, EverySettingReadsItsDefaultAfterTheStartUpPass) {
    const zorva::lumo::ConfigStore& config = zorva::lumo::app_config();
    for (const Row& row : k_rows) {
        SCOPED_TRACE(row.key);
        // Needed because get() falls back to a value-initialised result: a missing key whose
        // default is false or an empty text would otherwise still compare equal.
        ASSERT_TRUE(config.exists(row.key));
        std::visit(
            [&](const auto& value) { EXPECT_EQ(config.get(row.key, decltype(value){}), value); },
            row.value);
    }
}

bool guid_form(const std::string& text) {
    if (text.size() != 36)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        // The cast is needed because isxdigit() is undefined for negative values, which a plain
        // char can hold. Both letter cases pass.
        if (hyphen ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    return true;
}

TEST(RegistrationTexts, AreTheSystemsOwn) {
    using namespace zorva::game;
    EXPECT_STREQ(logic::k_event_click_sound_folder,
                 "data/sound/game/Objects/Reactions/event_click/");
    EXPECT_STREQ(logic::k_event_take_sound_folder, "data/sound/game/Objects/Reactions/event_take/");
    EXPECT_STREQ(logic::k_task_element_place_objects_skin_path,
                 "menu/game/task/TaskElementPlaceObjects");
    EXPECT_STREQ(logic::k_objs_tooltips_manager_skin_path, "menu/game/ObjsTooltipsManager");
    EXPECT_STREQ(core::k_cursors_skin_path, "menu/cursors");
    EXPECT_TRUE(guid_form(core::k_session_results_key)) << core::k_session_results_key;
    // The first sample is one character short, 35 instead of 36; the second has the right length
    // but a plus sign at index 23, where a hyphen must be.
    EXPECT_FALSE(guid_form("5b1e0c7a-93d2-4f68-a4c1-2e8d7f60b94"));
    EXPECT_FALSE(guid_form("5b1e0c7a-93d2-4f68-a4c1+2e8d7f60b94e"));
}

} // namespace
