// The editor's dialog built into the program, on the test field in edit mode: the panel is the
// editor control's child over its rectangle, its fields write the record and run their slots,
// bad numbers leave the record alone, its lists hand the row the designer saw, the file chooser
// lists a folder's pictures, and its keys stay its own while a field has the focus.
#include "gui/editor/editor_fixture.h"

#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/EditWidget.h"
#include "framework/widgets/ListWidget.h"
#include "gui/editor/EditorDialogData.h"
#include "gui/editor/EditorDialogLibrary.h"
#include "gui/editor/dialog/EditorDialogPanel.h"
#include "gui/level/GameDesktop.h"
#include "lumo/input/Input.h"
#include "lumo/input/events.h"
#include "platform/core/codepage.h"
#include "platform/core/module.h"
#include "platform/win32/keys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
using DialogPanel = gui::EditorDialogPanel;

class EditorDialogPanelTest : public gui_test::EditorTest {
protected:
    void SetUp() override {
        gui::register_editor_dialog_module();
        win::restore_modules();
        EditorTest::SetUp();
    }
    void TearDown() override {
        EditorTest::TearDown();
        win::restore_modules(); // after the case without the module
    }
    // Edit mode on the field with the panel shown.
    DialogPanel& panel() {
        m_editor = &editing();
        DialogPanel* made = gui::editor_dialog_panel();
        EXPECT_TRUE(made);
        return *made;
    }
    gui::EditorDialogData& record() const { return *m_desktop->editor_dialog().user_data(); }
    static void type(Lumo::EditWidget& field, const std::wstring& text) {
        field.set_text(L"", true);
        for (wchar_t ch : text)
            field.key_char(ch);
    }
    static void enter(Lumo::EditWidget& field, const std::wstring& text) {
        type(field, text);
        field.key_down(win::VK_RETURN);
    }

    gui::EditorInterface* m_editor = nullptr;
};

TEST_F(EditorDialogPanelTest, ThePanelLiesInTheControlAndItsPointFieldsMoveThePlace) {
    DialogPanel& p = panel();
    EXPECT_EQ(p.parent(), m_editor);
    EXPECT_TRUE(p.visible());
    EXPECT_EQ(p.dimensions(), m_editor->dimensions());
    EXPECT_EQ(p.dimensions().width, 300) << "the skin's";
    ASSERT_FALSE(m_editor->places().places().empty());

    // A selection shows its point; x entered moves the place there (slot 20).
    auto& places = m_editor->places().places();
    m_editor->select_place(places.begin());
    zorva::game::logic::Place& place = places.front();
    const auto point = [&] { return place.m_obj_creation_data.first_position().m_point; };
    Lumo::EditWidget* x = p.field("point x");
    Lumo::EditWidget* y = p.field("point y");
    ASSERT_TRUE(x && y);
    EXPECT_EQ(x->m_text, std::to_wstring(static_cast<int>(point().x)));
    EXPECT_EQ(y->m_text, std::to_wstring(static_cast<int>(point().y)));
    const float old_y = point().y;
    enter(*x, L"300");
    EXPECT_EQ(point().x, 300.0f);
    EXPECT_EQ(point().y, old_y);
    EXPECT_EQ(x->m_text, L"300");

    // What is no number leaves the record and the place, and the field shows the value again.
    for (const wchar_t* bad : {L"abc", L"1e999", L"", L"12x"}) {
        SCOPED_TRACE(std::string(bad, bad + std::wcslen(bad)));
        enter(*x, bad);
        EXPECT_EQ(point().x, 300.0f);
        EXPECT_EQ(record().m_place_point.x, 300.0f);
        EXPECT_EQ(x->m_text, L"300");
    }
}

TEST_F(EditorDialogPanelTest, ButtonsRunTheirSlots) {
    DialogPanel& p = panel();
    std::vector<int> ran;
    record().save_level_data = [&ran] { ran.push_back(10); };
    record().set_obj_edit_mode_1 = [&ran] { ran.push_back(2); };
    record().save_level_objs = [&ran] { ran.push_back(61); };
    for (int slot : {10, 2, 61}) {
        ASSERT_TRUE(p.button(slot)) << slot;
        p.button_press(slot);
    }
    EXPECT_EQ(ran, (std::vector<int>{10, 2, 61}));
}

TEST_F(EditorDialogPanelTest, TheListsHandTheRowTheDesignerSaw) {
    DialogPanel& p = panel();
    gui::EditorDialogData& d = record();
    ASSERT_GE(d.m_places_list.size(), 2u);
    // The places list selects by the id of the row clicked.
    p.list_clicked(p.list(DialogPanel::List::places)->m_id, 1, 1);
    p.button_press(15);
    EXPECT_EQ(d.m_selected_place_id, d.m_places_list[1].first);
    ASSERT_TRUE(m_editor->first_selected_place());
    EXPECT_EQ(m_editor->first_selected_place()->m_id, d.m_places_list[1].first);

    // The objects list rebuilt between the click and "apply": the entry shown is applied.
    ASSERT_GE(d.m_objects_list.size(), 2u);
    const auto chosen = d.m_objects_list[1];
    int applied = -2;
    d.apply_chosen_object = [&] { applied = d.m_selected_object; };
    p.list_clicked(p.list(DialogPanel::List::objects)->m_id, 1, 1);
    d.m_objects_list.insert(d.m_objects_list.begin() + 1, {"new", "first"});
    p.button_press(18);
    ASSERT_GE(applied, 0);
    EXPECT_EQ(d.m_objects_list[static_cast<std::size_t>(applied)], chosen);
    // So after the panel's own rebuild.
    d.m_objects_list.insert(d.m_objects_list.begin() + 1, {"newer", "first"});
    p.refresh();
    p.button_press(18);
    EXPECT_EQ(d.m_objects_list[static_cast<std::size_t>(applied)], chosen);
}

TEST_F(EditorDialogPanelTest, TheFileChooserListsPicturesAndHandsTheMarkedPaths) {
    DialogPanel& p = panel();
    const std::filesystem::path folder = program() / "chooser";
    std::filesystem::create_directories(folder);
    for (const char* name : {"b.png", "a.a3d", "notes.txt", "c.JPG"})
        std::ofstream(folder / name) << "x";
    std::vector<std::string> handed;
    record().add_objs_from_images = [&](const std::vector<std::string>& paths) { handed = paths; };

    enter(*p.folder_field(), win::cp1251_to_wide(folder.string()));
    EXPECT_EQ(p.files(),
              (std::vector<std::string>{(folder / "a.a3d").string(), (folder / "b.png").string(),
                                        (folder / "c.JPG").string()}));
    const int files = p.list(DialogPanel::List::files)->m_id;
    p.list_clicked(files, 1, 1);
    p.list_clicked(files, 2, 1);
    p.list_clicked(files, 2, 1); // marked again: not any more
    p.button_press(11);
    EXPECT_EQ(handed, std::vector<std::string>{(folder / "b.png").string()});

    enter(*p.folder_field(), L"/no/such/folder");
    EXPECT_TRUE(p.files().empty());
    EXPECT_EQ(p.list(DialogPanel::List::files)->get_line_count(), 0);
}

TEST_F(EditorDialogPanelTest, AFocusedFieldKeepsTheEditorsKeys) {
    DialogPanel& p = panel();
    auto& places = m_editor->places().places();
    m_editor->select_place(places.begin());
    const std::size_t count = places.size();
    press(win::VK_DELETE);
    ASSERT_EQ(places.size(), count - 1);
    Lumo::EditWidget* x = p.field("point x");
    type(*x, L"");
    // A press on the field takes the focus; the keys then reach the panel and the desktop, as
    // the screen system hands them to both.
    zorva::lumo::Input input;
    input.set_cursor_position(
        {p.screen_position().x + x->m_x + 4, p.screen_position().y + x->m_y + 4});
    EXPECT_TRUE(p.handle(zorva::lumo::SelectPressEvent(input)));
    p.handle(zorva::lumo::SelectReleaseEvent(input));
    EXPECT_TRUE(x->m_has_focus);
    EXPECT_TRUE(m_editor->panel_has_focus());
    for (const auto& [key, ch] : {std::pair{int('Z'), 'Z'}, {int(win::VK_OEM_PLUS), '+'}}) {
        press(key);
        p.handle(zorva::lumo::KeyPressEvent(input, key, false));
        p.handle(zorva::lumo::CharEvent(input, static_cast<std::uint8_t>(ch), false));
    }
    EXPECT_EQ(places.size(), count - 1) << "no undo";
    EXPECT_EQ(m_editor->plane_index(), 0u);
    EXPECT_EQ(x->m_text, L"Z+");
    // Escape leaves the field: Z is the editor's again.
    p.handle(zorva::lumo::KeyPressEvent(input, win::VK_ESCAPE, false));
    EXPECT_FALSE(x->m_has_focus);
    press('Z');
    EXPECT_EQ(places.size(), count) << "the editor's again";
}

TEST_F(EditorDialogPanelTest, F4OffHidesThePanelWithItsControlAndF5F7MoveIt) {
    DialogPanel& p = panel();
    press(win::VK_F7);
    EXPECT_EQ(m_editor->position().x + m_editor->dimensions().width, m_desktop->dimensions().width);
    EXPECT_EQ(p.parent(), m_editor) << "it moves with the control";
    press(win::VK_F5);
    EXPECT_EQ(m_editor->position(), zorva::math::Point2<int>(0, 0));
    press(win::VK_F4);
    EXPECT_FALSE(m_editor->visible());
    EXPECT_FALSE(p.visible());
}

TEST_F(EditorDialogPanelTest, WithoutTheModuleTheEditorEditsAndShowsNothing) {
    win::remove_module("editor");
    gui::EditorInterface& editor = editing();
    EXPECT_FALSE(m_desktop->editor_dialog().shown());
    EXPECT_TRUE(editor.widget()->m_widgets.empty());
    auto& places = editor.places().places();
    editor.select_place(places.begin());
    const std::size_t count = places.size();
    press(win::VK_DELETE);
    EXPECT_EQ(places.size(), count - 1);
}

} // namespace
