// The record the editor shares with its dialog (its slots, its defaults with no place, the slot
// names) and the bridge that loads the dialog library "editor" from the platform's registry.
#include "gui/editor/EditorDialogData.h"
#include "gui/editor/EditorDialogLibrary.h"
#include "gui/editor/dialog/EditorDialogPanel.h"

#include "logic/objdata/objects/ObjData.h"
#include "logic/objects/records/ObjReaction.h"
#include "platform/core/module.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
using gui::EditorDialogData;

// The slots with arguments or results, typed by their calls.
static_assert(std::is_same_v<decltype(EditorDialogData::add_objs_from_images),
                             std::function<void(const std::vector<std::string>&)>>);
// std::is_same_v asks for the exact signature, so changing the parameter from const reference to
// value, which callers would hardly notice, stops the build here.
static_assert(std::is_same_v<decltype(EditorDialogData::add_shadow_from_image),
                             std::function<void(const std::string&)>>);
static_assert(
    std::is_same_v<decltype(EditorDialogData::set_show_all_places), std::function<void(bool)>>);
// This slot takes no arguments but returns a value, so its type does not fit PlainSlot and it is
// missing from the table below. run_command still runs it, as number 17.
static_assert(std::is_same_v<decltype(EditorDialogData::show_all_places), std::function<bool()>>);
// Lookup goes by a BasicStrDup and hands back a shared_ptr, so the caller shares ownership of the
// object data it receives.
static_assert(
    std::is_same_v<decltype(EditorDialogData::obj_data_by_name),
                   std::function<std::shared_ptr<logic::ObjData>(const zorva::BasicStrDup&)>>);
static_assert(std::is_same_v<decltype(EditorDialogData::pooled_name),
                             std::function<zorva::BasicStrDup(const std::string&)>>);
// The reaction comes in by non-const reference, so the installed function can change the caller's
// own reaction in place.
static_assert(std::is_same_v<decltype(EditorDialogData::set_reaction_action),
                             std::function<void(logic::ObjReaction&, logic::ObjActionId)>>);

using PlainSlot = EditorDialogData::Command EditorDialogData::*;

// The slots called without arguments, by their numbers.
const std::vector<std::pair<int, PlainSlot>> k_editor_plain_slots = {
    {0, &EditorDialogData::open_selected_level},
    {1, &EditorDialogData::set_obj_edit_mode_0},
    {2, &EditorDialogData::set_obj_edit_mode_1},
    {3, &EditorDialogData::set_obj_edit_mode_2},
    {4, &EditorDialogData::set_obj_edit_mode_3},
    {5, &EditorDialogData::set_obj_edit_mode_4},
    {6, &EditorDialogData::slot_6},
    {7, &EditorDialogData::next_plane},
    {8, &EditorDialogData::previous_plane},
    {9, &EditorDialogData::reload_objs_data},
    {10, &EditorDialogData::save_level_data},
    {15, &EditorDialogData::select_place_by_id},
    {18, &EditorDialogData::apply_chosen_object},
    {19, &EditorDialogData::on_parent_id_changed},
    {20, &EditorDialogData::on_place_point_changed},
    {21, &EditorDialogData::on_top_most_changed},
    {22, &EditorDialogData::on_lighting_name_changed},
    {23, &EditorDialogData::on_position_flag_changed},
    {24, &EditorDialogData::on_creation_flag_changed},
    {25, &EditorDialogData::on_place_flag_changed},
    {26, &EditorDialogData::on_obj_everpresent_changed},
    {27, &EditorDialogData::on_creation_value_changed},
    {28, &EditorDialogData::step_place_up},
    {29, &EditorDialogData::step_place_down},
    {30, &EditorDialogData::delete_selected_place},
    {31, &EditorDialogData::on_shape_flag_a_changed},
    {32, &EditorDialogData::on_shape_flag_b_changed},
    {33, &EditorDialogData::on_shape_colour_flag_changed},
    {34, &EditorDialogData::on_shape_value_0_changed},
    {35, &EditorDialogData::on_shape_value_1_changed},
    {36, &EditorDialogData::on_shape_value_2_changed},
    {37, &EditorDialogData::on_shape_hue_changed},
    {38, &EditorDialogData::on_shape_value_4_changed},
    {39, &EditorDialogData::on_shape_angle_changed},
    {40, &EditorDialogData::on_shape_scale_changed},
    {41, &EditorDialogData::on_third_shape_scale_changed},
    {42, &EditorDialogData::reset_shapes},
    {43, &EditorDialogData::on_second_shape_value_changed},
    {44, &EditorDialogData::on_second_shape_angle_changed},
    {45, &EditorDialogData::on_second_shape_scale_changed},
    {46, &EditorDialogData::apply_chosen_shadow},
    {47, &EditorDialogData::step_dyn_obj_up},
    {48, &EditorDialogData::step_dyn_obj_down},
    {61, &EditorDialogData::save_level_objs},
    {62, &EditorDialogData::save_level_objs_2},
    {63, &EditorDialogData::refresh_dialog},
};

// An empty std::function converts to false, which is how the slots are tested without calling
// them. The same holds for a record that no editor has filled yet: running a command on it reports
// false and does nothing.
TEST(EditorDialogData, ANewRecordHasOnlyEmptySlotsTextsAndLists) {
    // The record is const on purpose of the calls below: run_command and refresh have to stay
    // callable on a const record.
    const EditorDialogData data;
    for (const auto& [slot, member] : k_editor_plain_slots)
        EXPECT_FALSE(data.*member) << slot;
    // One filled slot fails the whole expression without telling which, unlike the loop above,
    // which prints the number.
    EXPECT_FALSE(data.add_objs_from_images || data.add_a3d_object_from_files || data.slot_13 ||
                 data.add_shadow_from_image || data.set_show_all_places || data.show_all_places ||
                 data.obj_data_by_name || data.presentation_by_name || data.light_source_by_name ||
                 data.pooled_name || data.is_necessary_title || data.is_mini_game_value ||
                 data.add_state_presentation_name || data.remove_state_presentation_name ||
                 data.add_reaction || data.drop_last_reaction || data.set_reaction_event ||
                 data.set_reaction_action);
    // The range runs one past each end: -1 and k_slot_count are not slot numbers, and run_command
    // must answer false for them rather than index outside the slots.
    for (int slot = -1; slot <= EditorDialogData::k_slot_count; ++slot)
        EXPECT_FALSE(data.run_command(slot)) << slot;
    // Calling an empty std::function throws std::bad_function_call, so refresh has to look before
    // it calls.
    data.refresh(); // nothing installed: nothing to call
    EXPECT_TRUE(data.m_lighting_name.empty() && data.m_parent_id.empty() &&
                data.m_dyn_obj_name.empty());
    EXPECT_TRUE(data.m_level_names.empty() && data.m_objects_list.empty() &&
                data.m_dyn_objs_list.empty() && data.m_presentations_scratch.empty() &&
                data.m_shadows_list.empty() && data.m_light_sources_list.empty() &&
                data.m_static_objects_list.empty() && data.m_presentations_list.empty() &&
                data.m_places_list.empty() && data.m_fixed_names.empty() &&
                data.m_cursor_names.empty());
}

// Each plain slot gets a function that notes its own number, then all the numbers are run in
// ascending order. A member wired to the wrong number shows up as a wrong entry in the notes, and
// one run twice as an extra entry.
TEST(EditorDialogData, RunCommandReachesEachSlotWithoutArgumentsByNumber) {
    EditorDialogData data;
    std::vector<int> ran;
    // The number is copied into the function by an init-capture, because the loop's binding is
    // gone by the time the slot runs; the list is captured by reference and outlives the calls.
    for (const auto& [slot, member] : k_editor_plain_slots)
        data.*member = [&ran, slot = slot] { ran.push_back(slot); };
    int queries = 0;
    // Counts the call and answers true in one expression, since the count is at least 1 after the
    // increment.
    data.show_all_places = [&] { return ++queries > 0; };
    // Slots that take arguments are not run by number, filled or not.
    int with_argument = 0;
    // Slot 11 shows the rule: it is filled here, yet run_command(11) must return false and leave
    // the counter at 0, because a number alone carries no list of file names.
    data.add_objs_from_images = [&](const std::vector<std::string>&) { ++with_argument; };
    data.set_show_all_places = [&](bool) { ++with_argument; };

    std::vector<int> expected;
    for (int slot = 0; slot < EditorDialogData::k_slot_count; ++slot) {
        const bool plain = std::any_of(k_editor_plain_slots.begin(), k_editor_plain_slots.end(),
                                       [&](const auto& entry) { return entry.first == slot; });
        // True means a command was run. Slot 17, show_all_places, is the one number outside the
        // table that counts, so it is checked by its own counter and not by the list.
        EXPECT_EQ(data.run_command(slot), plain || slot == 17) << slot;
        if (plain)
            expected.push_back(slot);
    }
    EXPECT_EQ(ran, expected);
    EXPECT_EQ(queries, 1);
    EXPECT_EQ(with_argument, 0);
    data.refresh();
    EXPECT_EQ(ran.back(), 63);
}

// The fields are first given values that differ from their defaults, so a checked field that
// clear_place_fields forgets keeps its old value and fails by name.
TEST(EditorDialogData, WithNoPlaceSelectedThePlaceFieldsHoldTheirDefaults) {
    EditorDialogData data;
    data.m_place_point = {4, 5};
    data.m_lighting_name = "dusk";
    data.m_parent_id = "door";
    // 7 serves as the marker because none of the defaults expected below (0, 1, 2 and -1) equals
    // it.
    data.m_place_flag = data.m_obj_everpresent = data.m_position_flag = data.m_creation_flag = 7;
    data.m_shape_flag_a = data.m_shape_flag_b = data.m_shape_colour_flag = 7;
    data.m_creation_value = 7;
    data.m_shape_values = {1, 2, 3, 4, 5};
    data.m_shape_angle = data.m_shape_scale = data.m_third_shape_scale = 7;
    data.m_second_shape_value = data.m_second_shape_angle = data.m_second_shape_scale = 7;
    data.m_selected_object = data.m_selected_place_id = data.m_on_top = 7;
    // Not place fields: they stay.
    data.m_selected_shadow = data.m_selected_level = 3;
    data.m_brush_size = 9;

    data.clear_place_fields();
    // Integers and floats share one table by being read as float. The values are small whole
    // numbers, which a float holds exactly, so comparing with EXPECT_EQ needs no tolerance.
    struct Field {
        const char* name;
        float value;
        float with_no_place;
    };
    // The rows copy the members' values, so the table must be built after clear_place_fields. Not
    // every default is 0: scales go back to 1, the selected object and place id to -1, the on-top
    // choice to 2 and the position flag to 1. The last three rows expect the values set above, as
    // clearing a place must not touch them.
    const Field fields[] = {
        {"point x", data.m_place_point.x, 0},
        {"point y", data.m_place_point.y, 0},
        {"place flag", static_cast<float>(data.m_place_flag), 0},
        {"obj_everpresent", static_cast<float>(data.m_obj_everpresent), 0},
        {"position flag", static_cast<float>(data.m_position_flag), 1},
        {"creation flag", static_cast<float>(data.m_creation_flag), 0},
        {"shape flag a", static_cast<float>(data.m_shape_flag_a), 0},
        {"shape flag b", static_cast<float>(data.m_shape_flag_b), 0},
        {"shape colour flag", static_cast<float>(data.m_shape_colour_flag), 0},
        {"creation value", static_cast<float>(data.m_creation_value), 0},
        {"shape value 0", data.m_shape_values[0], 0},
        {"shape value 3", data.m_shape_values[3], 0},
        {"shape value 4", data.m_shape_values[4], 0},
        {"shape angle", data.m_shape_angle, 0},
        {"shape scale", data.m_shape_scale, 1},
        {"third shape scale", data.m_third_shape_scale, 1},
        {"second shape value", data.m_second_shape_value, 0},
        {"second shape angle", data.m_second_shape_angle, 0},
        {"second shape scale", data.m_second_shape_scale, 1},
        {"selected object", static_cast<float>(data.m_selected_object), -1},
        {"selected place id", static_cast<float>(data.m_selected_place_id), -1},
        {"on top", static_cast<float>(data.m_on_top), 2},
        {"selected shadow", static_cast<float>(data.m_selected_shadow), 3},
        {"selected level", static_cast<float>(data.m_selected_level), 3},
        {"brush size", data.m_brush_size, 9},
    };
    for (const Field& field : fields)
        EXPECT_EQ(field.value, field.with_no_place) << field.name;
    // The two texts do not fit the float table and are checked on their own.
    EXPECT_EQ(data.m_lighting_name, "");
    EXPECT_EQ(data.m_parent_id, "");
}

// Names are not unique: 1 and 5 share one, 61 and 62 another, and 34 and 38 a third while 37
// between them has its own. A slot therefore cannot be found from its name alone; the number
// identifies it.
TEST(EditorDialogData, EverySlotHasItsCommandsName) {
    const auto& names = gui::editor_slot_names;
    // An ASSERT, not an EXPECT: the loops below index up to 63 and would read past the end of a
    // shorter table.
    ASSERT_EQ(names.size(), 64u);
    for (int slot = 0; slot < 64; ++slot)
        EXPECT_EQ(names[static_cast<std::size_t>(slot)].empty(), slot == 6 || slot == 13) << slot;
    const std::pair<int, const char*> spots[] = {
        {0, "open_selected_level"},     {1, "set_obj_edit_mode"},
        {5, "set_obj_edit_mode"},       {7, "next_plane"},
        {10, "save_level_data"},        {11, "add_objs_from_images"},
        {14, "add_shadow_from_image"},  {17, "show_all_places"},
        {21, "on_top_most_changed"},    {30, "delete_selected_place"},
        {34, "on_shape_value_changed"}, {37, "on_shape_hue_changed"},
        {38, "on_shape_value_changed"}, {42, "reset_shapes"},
        {48, "step_dyn_obj_down"},      {58, "drop_last_reaction"},
        {59, "set_reaction_event"},     {60, "set_reaction_action"},
        {61, "save_level_objs"},        {62, "save_level_objs"},
        {63, "refresh_dialog"},
    };
    for (const auto& [slot, name] : spots)
        EXPECT_EQ(names[static_cast<std::size_t>(slot)], name) << slot;
}

// What the test module's entries were asked, in order.
struct EditorDialogCalls {
    // Compared as a whole list, so an extra call, a missing one or a changed order fails a case.
    std::vector<std::string> calls;
    EditorDialogData* record = nullptr; // what init was handed
    bool ready = true;                  // the answer of "inited_editor_dialog"
};
// Global because the module's entries are plain functions with no object to carry state. It has to
// be reset before each use, or calls of an earlier test would be counted.
EditorDialogCalls g_editor_dialog;

// Keeps only the address. The record belongs to the running case and is gone after it, so the
// pointer may be compared only within that case.
void editor_init_entry(EditorDialogData* data) {
    g_editor_dialog.calls.push_back("init");
    g_editor_dialog.record = data;
}
// Notes the question even when the answer is no, which lets the "not ready" case see that it is
// asked again at the next step.
bool editor_inited_entry() {
    g_editor_dialog.calls.push_back("inited");
    return g_editor_dialog.ready;
}
void editor_show_entry() {
    g_editor_dialog.calls.push_back("show");
}
void editor_hide_entry() {
    g_editor_dialog.calls.push_back("hide");
}
// No expected list below contains "editor_dialog", so a call of this entry by show or hide would
// fail the case.
void editor_dialog_entry() {
    g_editor_dialog.calls.push_back("editor_dialog");
}

// Puts entries that note their calls under the module name the bridge loads, and gives the name
// back to the game's dialog afterwards.
class EditorDialogLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_editor_dialog = {};
        // The strings are the symbols the bridge looks up, and the cases remove entries by these
        // same strings; module_entry lets functions of different signatures share one list.
        win::register_module("editor",
                             {{"init_editor_dialog", win::module_entry(editor_init_entry)},
                              {"inited_editor_dialog", win::module_entry(editor_inited_entry)},
                              {"show_editor_dialog", win::module_entry(editor_show_entry)},
                              {"hide_editor_dialog", win::module_entry(editor_hide_entry)},
                              {"editor_dialog", win::module_entry(editor_dialog_entry)}});
        win::restore_modules(); // an earlier test took it away
    }
    void TearDown() override {
        // The game's own dialog again for the tests that follow.
        win::restore_modules();
        // Registering comes after the restore, so the game's entries take over the name even if a
        // test left the module or one of its symbols removed.
        gui::register_editor_dialog_module();
    }
};

// The first show or hide loads the module and hands the record to init; after that each step asks
// "inited" anew before it calls its entry. Each case runs its steps on a fresh bridge and compares
// the calls made and the final shown state.
TEST_F(EditorDialogLibraryTest, LoadsOnceAndShowsAndHidesOnlyWhenReady) {
    using Calls = std::vector<std::string>;
    struct Case {
        const char* what;
        const char* removed_symbol; // null: none
        bool module_removed;
        bool ready;
        // Without a record init is not called, but the dialog is still shown if it says it is
        // ready.
        bool user_data;
        const char* steps; // 's' show, 'h' hide, 'R' the registry restored
        Calls calls;
        // The state after the last step, not after each one.
        bool shown;
    };
    // The calls tell how a failure is handled. For "shRsh" the module is back after 'R', yet the
    // list stays empty: a failed load is remembered. With no show entry there is just one
    // "inited", the hide's, so a missing entry ends a show before the question. A missing ready
    // entry counts as not ready, so only "init" is left.
    const Case cases[] = {
        {"the first show loads and inits, a second does not",
         nullptr,
         false,
         true,
         true,
         "ss",
         {"init", "inited", "show", "inited", "show"},
         true},
        {"a hide after the show",
         nullptr,
         false,
         true,
         true,
         "sh",
         {"init", "inited", "show", "inited", "hide"},
         false},
        {"a first hide loads too",
         nullptr,
         false,
         true,
         true,
         "h",
         {"init", "inited", "hide"},
         false},
        {"not ready", nullptr, false, false, true, "sh", {"init", "inited", "inited"}, false},
        {"no module, and no second try", nullptr, true, true, true, "shRsh", {}, false},
        {"no show entry: hide still works",
         "show_editor_dialog",
         false,
         true,
         true,
         "sh",
         {"init", "inited", "hide"},
         false},
        {"no ready entry", "inited_editor_dialog", false, true, true, "sh", {"init"}, false},
        {"no init entry", "init_editor_dialog", false, true, true, "s", {"inited", "show"}, true},
        {"no user data", nullptr, false, true, false, "s", {"inited", "show"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The reset sets ready back to true, so it must come before the case's own answer is
        // stored.
        g_editor_dialog = {};
        g_editor_dialog.ready = c.ready;
        // Undoes what the case before removed, symbols included: "no init entry" expects "inited",
        // whose symbol the previous case took away.
        win::restore_modules();
        if (c.module_removed)
            win::remove_module("editor");
        // Removals have to come before the first step, because the library is loaded there and not
        // when the bridge is made.
        if (c.removed_symbol)
            win::remove_module_symbol("editor", c.removed_symbol);
        // Declared before the bridge, so it is destroyed after it and the bridge's pointer stays
        // valid for the bridge's whole life.
        EditorDialogData record;
        gui::EditorDialogLibrary library;
        if (c.user_data)
            library.set_user_data(&record);
        for (const char* step = c.steps; *step; ++step) {
            if (*step == 's')
                library.show();
            else if (*step == 'h')
                library.hide();
            else
                win::restore_modules();
        }
        EXPECT_EQ(g_editor_dialog.calls, c.calls);
        EXPECT_EQ(library.shown(), c.shown);
        // Init is certain to have run only when a record was given and nothing was removed; in
        // other cases the noted pointer may still be null.
        if (c.user_data && !c.module_removed && !c.removed_symbol) {
            EXPECT_EQ(g_editor_dialog.record, &record);
        }
    }
}

// Checks the bridge's hold on the module by counting loads, as LoadLibrary and FreeLibrary raise
// and lower one count per module.
TEST_F(EditorDialogLibraryTest, TheLoadedModuleIsFreedWithTheBridge) {
    // The test's own load brings the count to 1 and keeps the module loaded after the bridge is
    // gone; show raises it to 2, and the bridge's destructor should bring it back to 1.
    win::HMODULE own = win::LoadLibraryA("editor");
    ASSERT_NE(own, nullptr);
    {
        // The inner scope ends the bridge's life before the counts are checked.
        gui::EditorDialogLibrary library;
        library.show();
    }
    // Only this test's own load is left to free.
    EXPECT_TRUE(win::FreeLibrary(own));
    // The first free takes the count from 1 to 0, so this one must fail. Had the bridge kept its
    // load, it would succeed; had the bridge freed once too often, the first would already have
    // failed.
    EXPECT_FALSE(win::FreeLibrary(own));
}

} // namespace
