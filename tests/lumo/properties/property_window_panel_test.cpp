#include "lumo/app/app_fixture.h"
#include "lumo/picture.h"

#include "lumo/editor/LumoVisualHoldersManager.h"
#include "lumo/properties/PropertyWindow.h"
#include "lumo/properties/PropertyWindowPanel.h"
#include "lumo/properties/RectanglePropertyHolder.h"
#include "lumo/properties/property_managers.h"
#include "zorva/properties/Properties.h"
#include "zorva/properties/Property.h"

#include "framework/graphics/drawing/Font.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"
#include "framework/widgets/system_font.h"
#include "platform/core/module.h"
#include "platform/ddraw/desktop.h"
#include "platform/testing/ScriptedInput.h"
#include "platform/win32/input/key_layout.h"
#include "platform/win32/message_queue.h"
#include "platform/win32/window.h"
#include "platform/win32/window_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using zorva::lumo::PropertyWindowPanel;
using Panel = PropertyWindowPanel;
using Point = zorva::math::Point2<int>;
using Size = zorva::math::Dimensions2<int>;
namespace key = win::input::key;

constexpr std::uint32_t k_border = 0xFF404040;
constexpr std::uint32_t k_title = 0xFF0A246A;

// The key of a character on the layout the synthesiser uses.
int key_of_(char ch) {
    if (ch >= 'a' && ch <= 'z')
        return key::a + (ch - 'a');
    if (ch >= '1' && ch <= '9')
        return key::digit_1 + (ch - '1');
    switch (ch) {
    case '0':
        return key::digit_1 + 9;
    case ' ':
        return key::space;
    case ';':
        return 51;
    default:
        return key::minus;
    }
}

class PropertyWindowPanelTest : public lumo_test::AppLayerTest {
protected:
    void SetUp() override {
        AppLayerTest::SetUp();
        m_sandbox->write_file(m_sandbox->program_folder() + "/config/config.cfg.xml",
                              "<root><app use_visual_property_holders=\"true\"/>"
                              "<debug cheating=\"true\"/></root>");
        m_common_file = m_sandbox->temp_folder() + "/common.xml";
    }
    void TearDown() override {
        m_box.reset();
        m_app.reset();
        win::restore_modules();
        AppLayerTest::TearDown();
    }

    // The application started, a holder "box" of the common manager on screen, its file saved.
    void start(bool without_module = false) {
        m_app = std::make_unique<lumo_test::StepApp>();
        m_app->m_product_name = "Lumo Test";
        m_app->set_common_property_file(m_common_file);
        m_app->set_language_property_file(m_sandbox->temp_folder() + "/lang.xml");
        m_app->init();
        if (without_module)
            win::remove_module("property_wnd");

        m_box = std::make_unique<zorva::lumo::RectanglePropertyHolder>("box", Point(50, 60),
                                                                       Size(40, 30), true);
        zorva::lumo::common_property_manager()->save_if_modified();
        win::SetFocus(m_app->m_hwnd);
        pump();
        m_input = std::make_unique<win::testing::ScriptedInput>(m_app->m_hwnd);
    }
    // The module's one interface, as the facade gets it.
    static Panel& panel() {
        win::HMODULE module = win::LoadLibraryA("property_wnd");
        auto entry = win::module_function<zorva::prop_wnd::PropertyWndEntry>(
            win::GetProcAddress(module, "property_wnd_interface"));
        win::FreeLibrary(module);
        return *dynamic_cast<Panel*>(entry());
    }
    static Point panel_at() {
        Lumo::Widget* widget = panel().widget();
        return {widget->m_x, widget->m_y};
    }
    // The window's messages, then the input the application defers to its loop.
    void pump() {
        win::MSG msg;
        while (win::PeekMessageW(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
            win::TranslateMessage(&msg);
            win::DispatchMessageW(&msg);
        }
        if (m_app)
            while (m_app->process_deferred_messages(false)) {
            }
    }
    void press(int code) {
        m_input->key(code);
        pump();
    }
    // The key with a modifier held, as the widgets see them one after the other.
    void chord(int modifier, int code) {
        m_input->key_down(modifier);
        pump();
        press(code);
        m_input->key_up(modifier);
        pump();
    }
    void type(const std::string& text) {
        for (char ch : text)
            press(key_of_(ch));
    }
    void click(int button, int x, int y) {
        m_input->move(x, y);
        pump();
        m_input->click(button, x, y);
        pump();
    }
    // A click in the value field of a row of properties.
    void click_value(int row) {
        const Point at = panel_at();
        click(0, at.x + Panel::k_value_left + 20,
              at.y + Panel::k_rows_top + row * Panel::k_row_height + 6);
    }
    // The field's text replaced and Enter pressed.
    void enter_value(int row, const std::string& text) {
        click_value(row);
        press(77); // End
        for (int i = 0; i < 16; ++i)
            press(key::backspace);
        type(text);
        press(key::enter);
    }
    // The queued input the screens get at the next step, the mouse's moves left out.
    int given_to_screens() const {
        int count = 0;
        for (const zorva::lumo::MessageEntry& entry : m_app->impl().input_queue)
            count += entry.message != win::WM_MOUSEMOVE;
        return count;
    }
    std::string box_position() const {
        const Point at = m_box->position();
        return std::to_string(at.x) + ";" + std::to_string(at.y);
    }
    Lumo::MemoryImage presented() {
        m_app->draw_dirty();
        const win::PresentedFrame& frame = win::presented_frame();
        Lumo::MemoryImage image;
        image.Create(frame.width, frame.height);
        std::copy(frame.pixels.begin(), frame.pixels.end(), image.GetBits());
        image.bits_changed();
        return image;
    }

    std::unique_ptr<lumo_test::StepApp> m_app;
    std::unique_ptr<zorva::lumo::RectanglePropertyHolder> m_box;
    std::unique_ptr<win::testing::ScriptedInput> m_input;
    std::string m_common_file;
};

// F9 shows the panel at its place in the window's top right corner, drawn in the system font;
// the second F9 hides it. The application here has no skin at all.
TEST_F(PropertyWindowPanelTest, F9ShowsThePanelInTheSystemFontAndHidesIt) {
    start();
    press(key::f9);
    ASSERT_TRUE(panel().is_shown());
    const Point at = panel_at();
    EXPECT_EQ(at, Point(m_app->m_width - Panel::k_width - 8, 8));
    Lumo::MemoryImage frame = presented();
    ASSERT_TRUE(lumo_test::write_picture("property_panel.png", frame));
    for (const Point& edge :
         {Point(0, 200), Point(Panel::k_width - 1, 200), Point(150, Panel::k_height - 1)})
        EXPECT_EQ(lumo_test::pixel_at(frame, at.x + edge.x, at.y + edge.y), k_border);
    EXPECT_EQ(lumo_test::pixel_at(frame, at.x + 250, at.y + 8), k_title);

    // The title as the system font draws it, glyph for glyph.
    std::unique_ptr<Lumo::Font> font(
        Lumo::create_system_font(L"Tahoma", 8, Lumo::ANSI_CHARSET, false, false, false));
    Lumo::MemoryImage probe;
    probe.Create(80, Panel::k_title_height);
    Lumo::Graphics g(&probe);
    g.set_color(Lumo::Color(k_title));
    g.fill_rect(0, 0, 80, Panel::k_title_height);
    g.set_color(Lumo::Color(255, 255, 255));
    g.set_font(font.get());
    g.draw_string(L"Properties", 5,
                  (Panel::k_title_height - font->get_height()) / 2 + font->get_ascent());
    int differing = 0;
    for (int y = 0; y < Panel::k_title_height; ++y)
        for (int x = 0; x < 80; ++x)
            differing +=
                !lumo_test::near_pixel(lumo_test::pixel_at(probe, x, y),
                                       lumo_test::pixel_at(frame, at.x + 1 + x, at.y + 1 + y), 8);
    EXPECT_EQ(differing, 0);
    EXPECT_GT(lumo_test::count_near(probe, 0, 0, 80, Panel::k_title_height, 0xFFFFFFFF, 40), 30);

    press(key::f9);
    EXPECT_FALSE(panel().is_shown());
    EXPECT_FALSE(zorva::lumo::property_window().is_shown());
}

// With the holders on, a right click on one selects its set and opens the panel at the click;
// its position typed there moves it, bad texts change nothing, save all writes the file through
// its copies, and the holders' keys go on with the panel's selection.
TEST_F(PropertyWindowPanelTest, ARightClickedHolderIsEditedInThePanel) {
    start();
    chord(key::left_ctrl, key::h);
    ASSERT_TRUE(zorva::lumo::LumoVisualHoldersManager::instance()->is_active());
    click(1, 60, 70);
    ASSERT_TRUE(panel().is_shown());
    EXPECT_EQ(panel_at(), Point(60, 70));
    const zorva::prop_wnd::SetList* selected = panel().selected_sets();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(*selected, zorva::prop_wnd::SetList{m_box->properties()});
    EXPECT_EQ(zorva::lumo::LumoVisualHoldersManager::instance()->selected_sets(), *selected);

    // Row 0 is the set's heading, row 1 its position.
    for (const char* bad : {"abc", "", "1e999", "10", "10; 20; x"}) {
        SCOPED_TRACE(bad);
        EXPECT_NO_THROW(enter_value(1, bad));
        EXPECT_EQ(box_position(), "50;60");
    }
    enter_value(1, "10; 20");
    EXPECT_EQ(box_position(), "10;20");
    Lumo::MemoryImage frame = presented();
    ASSERT_TRUE(lumo_test::write_picture("property_panel_holder.png", frame));

    const Point at = panel_at();
    click(0, at.x + 20, at.y + Panel::k_buttons_top + 8); // save all
    const std::string saved = m_sandbox->read_file(m_common_file);
    EXPECT_NE(saved.find("10; 20"), std::string::npos) << saved;
    EXPECT_NE(m_sandbox->read_file(m_common_file + ".bak").find("50; 60"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(m_common_file + ".tmp"));

    // Enter gave the keys back to the holders: Shift+Right nudges the panel's selection; Ctrl+Z
    // takes back the nudge, then the typed position.
    chord(key::left_shift, 79); // Right
    EXPECT_EQ(box_position(), "11;20");
    chord(key::left_ctrl, key::z);
    EXPECT_EQ(box_position(), "10;20");
    chord(key::left_ctrl, key::z);
    EXPECT_EQ(box_position(), "50;60");
}

// The panel opened at a point comes back there after F9 only when the window's place is saved.
TEST_F(PropertyWindowPanelTest, HidingKeepsThePlaceOnlyWhenThePositionIsSaved) {
    for (bool saved : {false, true}) {
        SCOPED_TRACE(saved);
        m_sandbox->write_file(m_sandbox->program_folder() + "/config/config.cfg.xml",
                              std::string("<root><app save_window_pos=\"") +
                                  (saved ? "true" : "false") + "\"/></root>");
        start();
        zorva::lumo::property_window().edit_sets(m_box->properties(), 0, 0);
        const Point opened = panel_at();
        press(key::f9); // the facade was not shown: this shows it
        press(key::f9);
        ASSERT_FALSE(panel().is_shown());
        press(key::f9);
        ASSERT_TRUE(panel().is_shown());
        EXPECT_EQ(panel_at() == opened, saved);
        m_box.reset();
        m_app.reset();
    }
}

// More properties than fields: the rows' scroll bar brings the last one into a field.
TEST_F(PropertyWindowPanelTest, TheRowsScrollToTheLastProperty) {
    start();
    zorva::properties::Properties* set =
        zorva::lumo::common_property_manager()->create_properties("many");
    for (int i = 0; i < 12; ++i)
        set->add_property(
            std::make_shared<zorva::properties::Property>("p" + std::to_string(i), "0"));
    zorva::lumo::property_window().select_sets(set);
    press(key::f9);
    const Point at = panel_at();
    // The down arrow at the bar's foot; the heading and 12 rows leave 4 to scroll.
    for (int i = 0; i < 6; ++i)
        click(0, at.x + Panel::k_width - 14,
              at.y + Panel::k_rows_top + Panel::k_row_count * Panel::k_row_height - 6);
    enter_value(Panel::k_row_count - 1, "7");
    Lumo::MemoryImage frame = presented();
    ASSERT_TRUE(lumo_test::write_picture("property_panel_scrolled.png", frame));
    EXPECT_EQ(set->find_property("p11")->value(), "7");
    EXPECT_EQ(set->find_property("p10")->value(), "0");
}

// Without the module F9 shows nothing and a right click on a holder selects nothing.
TEST_F(PropertyWindowPanelTest, WithoutTheModuleNothingShowsOrIsSelected) {
    start(true);
    const std::size_t widgets = m_app->m_widget_manager->m_widgets.size();
    press(key::f9);
    EXPECT_FALSE(zorva::lumo::property_window().is_shown());
    EXPECT_EQ(m_app->m_widget_manager->m_widgets.size(), widgets);
    chord(key::left_ctrl, key::h);
    click(1, 60, 70);
    EXPECT_TRUE(zorva::lumo::LumoVisualHoldersManager::instance()->selected_sets().empty());
    EXPECT_EQ(m_app->m_widget_manager->m_widgets.size(), widgets + 1); // the holders' canvas
}

// The wheel message tells where the pointer lies on the desktop: over the panel of a window away
// from the desktop's corner it stays the panel's, beside the panel it reaches the screens.
TEST_F(PropertyWindowPanelTest, TheWheelOverThePanelStaysOutOfTheScreensWhereverTheWindowLies) {
    start();
    win::RECT window{};
    ASSERT_TRUE(win::GetWindowRect(m_app->m_hwnd, &window));
    win::MoveWindow(m_app->m_hwnd, window.left + 60, window.top + 40, window.right - window.left,
                    window.bottom - window.top, win::TRUE);
    pump();
    press(key::f9);
    const Point at = panel_at();
    m_app->impl().input_queue.clear();
    m_input->wheel(-1, at.x + 40, at.y + Panel::k_list_top + 20);
    pump();
    EXPECT_EQ(given_to_screens(), 0) << "over the panel";
    m_input->wheel(-1, 10, 400);
    pump();
    EXPECT_EQ(given_to_screens(), 1) << "beside it";
}

// The list: a click selects, Ctrl+click adds; copy takes the first selected set under the
// destination's name, remove takes the selected names out of both managers.
TEST_F(PropertyWindowPanelTest, TheListSelectsAndTheButtonsCopyAndRemove) {
    start();
    zorva::lumo::RectanglePropertyHolder other("other", Point(5, 5), Size(10, 10), true);
    press(key::f9);
    const Point at = panel_at();
    m_app->impl().input_queue.clear();
    // Rows of the list as the callback lists them: "box", "other".
    auto row_y = [&](int row) { return at.y + Panel::k_list_top + 4 + row * 13 + 5; };
    click(0, at.x + 40, row_y(1));
    ASSERT_NE(panel().selected_sets(), nullptr);
    EXPECT_EQ(*panel().selected_sets(), zorva::prop_wnd::SetList{other.properties()});
    // The panel's clicks and the keys typed into its fields are kept from the screens; a
    // click beside it reaches them.
    EXPECT_EQ(given_to_screens(), 0);
    click(0, 10, 400);
    EXPECT_EQ(given_to_screens(), 2);
    m_input->key_down(key::left_ctrl);
    pump();
    click(0, at.x + 40, row_y(0));
    m_input->key_up(key::left_ctrl);
    pump();
    EXPECT_EQ(*panel().selected_sets(),
              (zorva::prop_wnd::SetList{other.properties(), m_box->properties()}));

    // Copy "other" (the first selected) under "box_copy": its destination names a common set.
    click(0, at.x + 20, at.y + Panel::k_copy_top + 6);
    type("box");
    click(0, at.x + Panel::k_width - 30, at.y + Panel::k_copy_top + 8);
    zorva::lumo::LumoPropertyManager* common = zorva::lumo::common_property_manager();
    EXPECT_EQ(given_to_screens(), 2 + 2); // the Ctrl key's down and up
    ASSERT_NE(common->find_properties("box"), nullptr);
    EXPECT_EQ(common->find_properties("box")->find_property("position")->value(), "5; 5");

    click(0, at.x + Panel::k_button_width + 30, at.y + Panel::k_buttons_top + 8);
    EXPECT_EQ(panel().selected_sets(), nullptr);
    EXPECT_EQ(common->find_properties("other"), nullptr);
    EXPECT_EQ(common->find_properties("box"), nullptr);
}

// A selected set that its manager lets go without a word leaves the selection at once: neither
// the panel nor the holders hand it out, and drawing the panel, typing into the field that showed
// its property and clicking its row in the list touch nothing of it. A set made afterwards is not
// taken for it.
TEST_F(PropertyWindowPanelTest, ASelectedSetThatGoesUnannouncedLeavesTheSelection) {
    start();
    zorva::lumo::LumoPropertyManager* common = zorva::lumo::common_property_manager();
    zorva::properties::Properties* gone = common->create_properties("gone");
    gone->add_property(std::make_shared<zorva::properties::Property>("colour", "1"));
    zorva::lumo::property_window().select_sets(gone);
    press(key::f9);
    ASSERT_NE(panel().selected_sets(), nullptr);
    ASSERT_EQ(*panel().selected_sets(), zorva::prop_wnd::SetList{gone});

    common->remove_properties("gone");
    EXPECT_EQ(panel().selected_sets(), nullptr);
    EXPECT_TRUE(zorva::lumo::LumoVisualHoldersManager::instance()->selected_sets().empty());
    presented();
    enter_value(1, "2"); // row 0 is the set's heading, row 1 its colour
    const Point at = panel_at();
    click(0, at.x + 40, at.y + Panel::k_list_top + 4 + 1 * 13 + 5); // "gone" was listed second
    Lumo::MemoryImage frame = presented();
    ASSERT_TRUE(lumo_test::write_picture("property_panel_set_gone.png", frame));
    EXPECT_EQ(common->find_properties("gone"), nullptr);

    zorva::properties::Properties* fresh = common->create_properties("fresh");
    const zorva::prop_wnd::SetList* selected = panel().selected_sets();
    EXPECT_TRUE(!selected ||
                std::find(selected->begin(), selected->end(), fresh) == selected->end());
}

} // namespace
