// The editor's dialog built into the program, on the test field in edit mode: the panel is the
// editor control's child over its rectangle with every widget inside it, its fields and the hue
// slider write the record and run their slots, bad numbers leave the record alone, its lists
// hand the row the designer saw and show the record's other lists, the file chooser lists a
// folder's pictures, its keys stay its own while a field has the focus, and its text is the
// system font's, with or without a skin.
#include "gui/editor/editor_fixture.h"

#include "framework/graphics/drawing/Font.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/EditWidget.h"
#include "framework/widgets/ListWidget.h"
#include "framework/widgets/ScrollbarWidget.h"
#include "framework/widgets/Slider.h"
#include "framework/widgets/system_font.h"
#include "gui/editor/EditorDialogData.h"
#include "gui/editor/EditorDialogLibrary.h"
#include "gui/editor/EditorInterface.h"
#include "gui/editor/dialog/EditorDialogPanel.h"
#include "gui/level/GameDesktop.h"
#include "lumo/controls/Control.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/input/Input.h"
#include "lumo/input/events.h"
#include "lumo/picture.h"
#include "platform/core/codepage.h"
#include "platform/core/module.h"
#include "platform/win32/keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
using DialogPanel = gui::EditorDialogPanel;

constexpr std::uint32_t k_panel_grey = 0xD4D0C8u; // the panel's background

// The panel alone, as its host draws it.
std::unique_ptr<Lumo::MemoryImage> drawn_panel(DialogPanel& panel) {
    auto image = std::make_unique<Lumo::MemoryImage>();
    image->Create(panel.dimensions().width, panel.dimensions().height);
    Lumo::Graphics g(image.get());
    panel.draw_into(g, 0, 0);
    return image;
}

std::uint32_t rgb_at(Lumo::MemoryImage& image, int x, int y) {
    return lumo_test::pixel_at(image, x, y) & 0xFFFFFFu;
}

// The field's label as the system font draws it, glyph for glyph, over the panel's grey left
// of the field; nothing else there.
void expect_label_glyphs(Lumo::MemoryImage& image, const Lumo::EditWidget& field,
                         const std::wstring& label, int label_width) {
    std::unique_ptr<Lumo::Font> font(
        Lumo::create_system_font(L"Tahoma", 8, Lumo::ANSI_CHARSET, false, false, false));
    ASSERT_TRUE(font);
    const int x0 = field.m_x - label_width;
    const int y0 = field.m_y;
    const int height = field.m_height;
    Lumo::MemoryImage probe;
    probe.Create(label_width, height);
    Lumo::Graphics g(&probe);
    g.set_color(Lumo::Color(0xFF000000u | k_panel_grey));
    g.fill_rect(0, 0, label_width, height);
    g.set_color(Lumo::Color(0, 0, 0, 255));
    g.set_font(font.get());
    g.draw_string(label, 0, font->get_ascent() + 1);
    const int text_width = font->string_width(label);
    ASSERT_GT(text_width, 0);
    ASSERT_LT(text_width, label_width - 2) << "the label fits its cell";
    int differing = 0;
    int dark = 0;
    int outside = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < label_width; ++x) {
            const std::uint32_t drawn = rgb_at(image, x0 + x, y0 + y);
            differing +=
                !lumo_test::near_pixel(lumo_test::pixel_at(probe, x, y) & 0xFFFFFFu, drawn, 8);
            const bool is_dark = lumo_test::near_pixel(drawn, 0, 100);
            dark += is_dark && x < text_width;
            outside += x >= text_width + 1 && drawn != k_panel_grey;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(dark, 10) << "the glyphs' ink";
    EXPECT_EQ(outside, 0) << "grey beyond the text";
}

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

    // What is no number leaves the record and the place, runs no slot, and the field shows the
    // value again; so a byte field's numbers no byte holds.
    int runs = 0;
    const auto counted = [&runs](std::function<void()>& slot) {
        slot = [&runs, bound = slot] {
            ++runs;
            bound();
        };
    };
    counted(record().on_place_point_changed);
    counted(record().on_position_flag_changed);
    Lumo::EditWidget* flag = p.field("pos flag");
    ASSERT_TRUE(flag);
    const std::wstring flag_text = flag->m_text;
    const std::uint8_t flag_value = record().m_position_flag;
    const struct {
        Lumo::EditWidget* field;
        const wchar_t* text;
    } bad_cases[] = {{x, L"abc"},   {x, L"1e999"},  {x, L""},       {x, L"12x"},   {x, L"1e300"},
                     {x, L"-1e39"}, {flag, L"256"}, {flag, L"1.5"}, {flag, L"-1"}, {flag, L""}};
    for (const auto& c : bad_cases) {
        SCOPED_TRACE(std::string(c.text, c.text + std::wcslen(c.text)));
        EXPECT_NO_THROW(enter(*c.field, c.text));
        EXPECT_EQ(runs, 0);
        EXPECT_EQ(point().x, 300.0f);
        EXPECT_EQ(record().m_place_point.x, 300.0f);
        EXPECT_EQ(record().m_position_flag, flag_value);
        EXPECT_EQ(x->m_text, L"300");
        EXPECT_EQ(flag->m_text, flag_text);
    }
    enter(*x, L"301");
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(point().x, 301.0f);
}

TEST_F(EditorDialogPanelTest, EveryWidgetLiesInsideThePanelAndNoneOverlapsAnother) {
    DialogPanel& p = panel();
    ASSERT_EQ(p.dimensions(), zorva::math::Dimensions2<int>(300, 768)) << "the demo skin's";
    const auto& children = p.widget()->m_widgets;
    // The last row's and the slider's among them.
    for (const Lumo::Widget* w : std::initializer_list<const Lumo::Widget*>{
             p.button(11), p.button(12), p.button(14), p.folder_field(),
             p.list(DialogPanel::List::files), p.list(DialogPanel::List::cursor_names),
             p.hue_slider(), p.hue_swatch(), p.field("2nd scale")})
        EXPECT_NE(std::find(children.begin(), children.end(), w), children.end());
    for (auto a = children.begin(); a != children.end(); ++a) {
        const Lumo::Widget& w = **a;
        SCOPED_TRACE(testing::Message()
                     << w.m_x << "," << w.m_y << " " << w.m_width << "x" << w.m_height);
        EXPECT_GT(w.m_width, 0);
        EXPECT_GT(w.m_height, 0);
        EXPECT_GE(w.m_x, 0);
        EXPECT_GE(w.m_y, 0);
        EXPECT_LE(w.m_x + w.m_width, p.dimensions().width);
        EXPECT_LE(w.m_y + w.m_height, p.dimensions().height);
        // A click on one must not reach another.
        for (auto b = std::next(a); b != children.end(); ++b) {
            const Lumo::Widget& v = **b;
            EXPECT_FALSE(w.m_x < v.m_x + v.m_width && v.m_x < w.m_x + w.m_width &&
                         w.m_y < v.m_y + v.m_height && v.m_y < w.m_y + w.m_height)
                << "overlaps " << v.m_x << "," << v.m_y;
        }
    }
}

// A click on the slider and a drag of its thumb write value 3 and run slot 37; the swatch
// beside it is drawn in the hue's colour, also after a hue typed into its field.
TEST_F(EditorDialogPanelTest, TheHueSliderWritesValueThreeAndItsSwatchShowsTheColour) {
    DialogPanel& p = panel();
    gui::EditorDialogData& d = record();
    auto& places = m_editor->places().places();
    m_editor->select_place(places.begin());
    int runs = 0;
    d.on_shape_hue_changed = [&runs, bound = d.on_shape_hue_changed] {
        ++runs;
        bound();
    };
    Lumo::Slider* slider = p.hue_slider();
    Lumo::Widget* swatch = p.hue_swatch();
    ASSERT_TRUE(slider && swatch);
    zorva::lumo::Input input;
    const auto at = [&](int x) {
        input.set_cursor_position({p.screen_position().x + slider->m_x + x,
                                   p.screen_position().y + slider->m_y + slider->m_height / 2});
    };
    const auto swatch_shows = [&](float hue) {
        std::unique_ptr<Lumo::MemoryImage> image = drawn_panel(p);
        const Lumo::Color colour = gui::hue_colour(hue);
        const std::uint32_t expected = (static_cast<std::uint32_t>(colour.m_red) << 16) |
                                       (static_cast<std::uint32_t>(colour.m_green) << 8) |
                                       static_cast<std::uint32_t>(colour.m_blue);
        for (int dy : {3, swatch->m_height / 2, swatch->m_height - 4})
            for (int dx : {3, swatch->m_width / 2, swatch->m_width - 4})
                EXPECT_EQ(rgb_at(*image, swatch->m_x + dx, swatch->m_y + dy), expected)
                    << hue << " at " << dx << "," << dy;
        return image;
    };

    // A click beside the thumb puts it there, three quarters along: a hue near 1.
    const int click_x = slider->m_width * 3 / 4;
    at(click_x);
    EXPECT_TRUE(p.handle(zorva::lumo::SelectPressEvent(input)));
    p.handle(zorva::lumo::SelectReleaseEvent(input));
    const float clicked = static_cast<float>(4.0 * click_x / slider->m_width - 2.0);
    EXPECT_FLOAT_EQ(d.m_shape_values[3], clicked);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(p.field("hue")->m_text, win::cp1251_to_wide([&] {
                  char text[32];
                  std::snprintf(text, sizeof text, "%g", clicked);
                  return std::string(text);
              }()));
    const std::unique_ptr<Lumo::MemoryImage> shown = swatch_shows(clicked);
    ASSERT_TRUE(lumo_test::write_picture("editor_dialog_panel.png", *shown));

    // The thumb dragged past the left end: 2, the same colour as -2, each move told.
    const int thumb = static_cast<int>(slider->m_value * (slider->m_width - 8)) + 4;
    at(thumb);
    ASSERT_TRUE(p.accepts(zorva::lumo::SelectPressEvent(input)));
    p.handle(zorva::lumo::SelectPressEvent(input));
    float last = clicked;
    for (int x : {thumb - 30, thumb - 60, -40}) {
        at(x);
        ASSERT_TRUE(p.accepts(zorva::lumo::PositionEvent(input, {-30, 0})));
        p.handle(zorva::lumo::PositionEvent(input, {-30, 0}));
        if (x > 0) {
            EXPECT_LT(d.m_shape_values[3], last) << x;
            last = d.m_shape_values[3];
        }
    }
    EXPECT_EQ(runs, 4);
    p.handle(zorva::lumo::SelectReleaseEvent(input));
    EXPECT_FALSE(p.accepts(zorva::lumo::PositionEvent(input, {1, 0}))) << "moves only with a press";
    EXPECT_EQ(d.m_shape_values[3], 2.0f);
    EXPECT_EQ(slider->m_value, 0.0) << "the thumb stays where the hue 2 was dropped";
    swatch_shows(2.0f);

    // A hue typed into its field moves the thumb and recolours the swatch.
    const int before = runs;
    enter(*p.field("hue"), L"-0.5");
    EXPECT_EQ(runs, before + 1);
    EXPECT_FLOAT_EQ(d.m_shape_values[3], -0.5f);
    EXPECT_DOUBLE_EQ(slider->m_value, 0.375);
    swatch_shows(-0.5f);
}

// The record's presentations, light sources, static objects and cursor names are shown, a
// refresh with nothing changed leaves the lists' rows alone, and a long list scrolls.
TEST_F(EditorDialogPanelTest, TheShownListsFollowTheRecordAndAreRebuiltOnlyWhenChanged) {
    DialogPanel& p = panel();
    gui::EditorDialogData& d = record();
    const struct {
        DialogPanel::List list;
        std::function<void()> fill;
        std::vector<std::wstring> rows;
    } cases[] = {
        {DialogPanel::List::presentations,
         [&d] {
             d.m_presentations_list = {"ring_p", "box_p"};
         },
         {L"ring_p", L"box_p"}},
        {DialogPanel::List::light_sources,
         [&d] { d.m_light_sources_list = {"candle"}; },
         {L"candle"}},
        {DialogPanel::List::static_objects,
         [&d] {
             d.m_static_objects_list = {{"decor", "vase"}, {"decor", "lamp"}};
         },
         {L"decor / vase", L"decor / lamp"}},
        {DialogPanel::List::cursor_names,
         [&d] {
             d.m_cursor_names = {"arrow", "hand", "zoom"};
         },
         {L"arrow", L"hand", L"zoom"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.list));
        c.fill();
        d.refresh();
        Lumo::ListWidget* shown = p.list(c.list);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->m_lines, c.rows);
        // A mark in the widget stays through a refresh of the same rows.
        shown->set_line_text(0, L"marked");
        p.refresh();
        EXPECT_EQ(shown->get_line_text(0), L"marked");
        // A click on a row runs nothing and changes no list.
        p.list_clicked(shown->m_id, 0, 1);
        p.refresh();
        EXPECT_EQ(shown->get_line_text(0), L"marked");
    }
    d.m_cursor_names.pop_back();
    p.refresh();
    EXPECT_EQ(p.list(DialogPanel::List::cursor_names)->m_lines,
              (std::vector<std::wstring>{L"arrow", L"hand"}));

    // A list longer than its rectangle scrolls by the wheel over it and by its bar's arrows.
    d.m_cursor_names.assign(20, "cursor");
    for (std::size_t n = 0; n < d.m_cursor_names.size(); ++n)
        d.m_cursor_names[n] += std::to_string(n);
    p.refresh();
    Lumo::ListWidget* cursors = p.list(DialogPanel::List::cursor_names);
    ASSERT_TRUE(cursors->m_scrollbar);
    zorva::lumo::Input input;
    const auto point = [&](const Lumo::Widget& w, int x, int y) {
        input.set_cursor_position(
            {p.screen_position().x + w.m_x + x, p.screen_position().y + w.m_y + y});
    };
    point(*cursors, 20, 20);
    ASSERT_TRUE(p.accepts(zorva::lumo::WheelEvent(input, -120)));
    EXPECT_TRUE(p.handle(zorva::lumo::WheelEvent(input, -120)));
    EXPECT_GT(cursors->m_position, 0.0);
    p.handle(zorva::lumo::WheelEvent(input, 120));
    EXPECT_EQ(cursors->m_position, 0.0);
    const Lumo::ScrollbarWidget& bar = *cursors->m_scrollbar;
    point(bar, bar.m_width / 2, bar.m_height - bar.m_width / 2);
    p.handle(zorva::lumo::SelectPressEvent(input));
    p.handle(zorva::lumo::SelectReleaseEvent(input));
    EXPECT_EQ(cursors->m_position, 1.0) << "a row down";
}

// The labels are the system font's glyphs on the demo skin's editor control.
TEST_F(EditorDialogPanelTest, TheLabelsAreDrawnInTheSystemFont) {
    DialogPanel& p = panel();
    const std::unique_ptr<Lumo::MemoryImage> image = drawn_panel(p);
    for (const char* label : {"point x", "lighting", "3rd scale"}) {
        SCOPED_TRACE(label);
        expect_label_glyphs(*image, *p.field(label), win::cp1251_to_wide(label), 60);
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

// With no skin built the panel draws the same: it reads nothing from one.
TEST(EditorDialogPanelWithoutSkinTest, TheLabelsAreDrawnInTheSystemFont) {
    // Nothing an earlier test of the process built.
    if (zorva::lumo::skin_exists())
        zorva::lumo::destroy_skin();
    if (zorva::lumo::skin_common_exists())
        zorva::lumo::destroy_skin_common();
    zorva::lumo::Control host;
    host.set_dimensions({300, 768});
    gui::EditorDialogData record;
    record.m_dialog_host = &host;
    record.m_dialog_state = std::make_shared<DialogPanel>(record);
    auto& panel = *static_cast<DialogPanel*>(record.m_dialog_state.get());
    panel.set_visible(true);
    record.m_place_point = {12, 34};
    record.refresh();
    EXPECT_EQ(panel.field("point x")->m_text, L"12");
    const std::unique_ptr<Lumo::MemoryImage> image = drawn_panel(panel);
    ASSERT_TRUE(lumo_test::write_picture("editor_dialog_panel_no_skin.png", *image));
    expect_label_glyphs(*image, *panel.field("point x"), L"point x", 60);
    expect_label_glyphs(*image, *panel.field("state"), L"state", 34);
    // The frame at the host's edges.
    EXPECT_EQ(rgb_at(*image, 0, 400), 0x404040u);
    EXPECT_EQ(rgb_at(*image, 299, 767), 0x404040u);
    record.m_dialog_state.reset();
}

} // namespace
