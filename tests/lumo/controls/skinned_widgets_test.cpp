// The skinned framework widgets: the edit box's colours, change callback, pixel limit and ids;
// the list box's shortened lines, its scroll bar coming and going, clicks and the bar's arrows
// and thumb images; the slide bar's percentages; the adapters with ids nobody has.
#include "lumo/controls/control_fixture.h"

#include "lumo/controls/EditBox.h"
#include "lumo/controls/ListBox.h"
#include "lumo/controls/Slidebar.h"
#include "lumo/gui/Skin.h"

#include "framework/services/resources/ResourceManager.h"
#include "platform/win32/keys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

using namespace zorva::lumo;

// The gaps matter as much as the entries. The list's up arrow has "normal" and "active" but no
// "selected", its down arrow has nothing, and its scroll bar thumb has two images. The entry
// "menu/framed" has the same path as an edit box in the skin and so becomes that box's image.
const char* const k_widgets_manifest = R"(<?xml version="1.0" encoding="utf-8"?>
<ResourceManifest>
  <Resources id="Widgets">
    <Image path="data/buttons/push/normal.png" id="menu/framed"/>
    <Image path="data/buttons/check/normal.png" id="menu/slider/thumb"/>
    <Image path="data/buttons/check/normal.png" id="menu/list/scrollbar/buttons/up/normal"/>
    <Image path="data/buttons/check/active.png" id="menu/list/scrollbar/buttons/up/active"/>
    <Image path="data/buttons/check/normal.png" id="menu/list/scrollbar/thumb_normal"/>
    <Image path="data/buttons/check/active.png" id="menu/list/scrollbar/thumb_active"/>
  </Resources>
</ResourceManifest>
)";

// "framed" is given the same background and border colours as "name", so a difference between the
// two boxes can only come from the image. The 200 by 100 list sets the limits the list tests count
// with: 17 characters to a line and four lines without a scroll bar.
const char* const k_widgets_skin = R"(<menu>
  <name position="10;20" dimensions="200;30">
    <background color="255;0;0"/><border color="0;255;0"/><text color="1;2;3"/>
  </name>
  <framed position="0;0" dimensions="100;40">
    <background color="255;0;0"/><border color="0;255;0"/><hilite_text color="4;5;6"/>
  </framed>
  <list position="5;6" dimensions="200;100">
    <select color="7;8;9"/>
    <scrollbar dimensions="20;50"><thumb dimensions="20;30"/></scrollbar>
  </list>
  <slider position="0;0" dimensions="200;24"/>
</menu>
)";

// Alpha is compared too, so a fully transparent colour does not pass for opaque black.
bool same(const Lumo::Color& a, const Lumo::Color& b) {
    return a.m_red == b.m_red && a.m_green == b.m_green && a.m_blue == b.m_blue &&
           a.m_alpha == b.m_alpha;
}

// Puts the button images, the manifest and the skin in place for each test and registers fonts of
// a known size, so that widths and heights can be worked out by hand.
class SkinnedWidgetTest : public lumo_test::ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        std::filesystem::copy(std::string(LUMO_FIXTURES_DIR) + "/buttons", native("data/buttons"),
                              std::filesystem::copy_options::recursive);
        put("properties/resources.xml", k_widgets_manifest);
        // Comes after the images are copied and the manifest is written, since loading "Widgets"
        // needs both.
        skin_with(k_widgets_skin).load_resources("Widgets");
        // Lines 20 pixels high, every character 10 pixels wide.
        for (const char* id : {"menu/name/font", "menu/list/font"}) {
            // Only the edit box "name" and the list get a font. "framed" must do without one, and
            // building a list box on "menu/slider" fails for lack of it.
            auto* res = new Lumo::ResourceManager::FontRes;
            res->m_id = id;
            res->m_font = new lumo_test::TestFont;
            m_resources->m_fonts[id] = res;
        }
    }
};

TEST_F(SkinnedWidgetTest, EditBoxTakesItsPlaceAndColoursAndAnImageSilencesTheFills) {
    const Lumo::Color clear(0, 0, 0, 0);
    {
        // In a block of its own, so this box is gone before the framed one is made.
        EditBox box(m_widgets, "menu/name");
        EXPECT_TRUE(m_widgets->has_widget(&box));
        EXPECT_EQ(box.m_x, 10);
        EXPECT_EQ(box.m_y, 20);
        EXPECT_EQ(box.m_width, 200);
        ASSERT_NE(box.m_font, nullptr);
        EXPECT_EQ(box.m_font->get_height(), 20);
        // The indexes follow from the skin's values: 0 is the background, 1 the border, 2 the text
        // and 4 the highlighted text.
        EXPECT_TRUE(same(box.get_color(0), Lumo::Color(255, 0, 0)));
        EXPECT_TRUE(same(box.get_color(1), Lumo::Color(0, 255, 0)));
        EXPECT_TRUE(same(box.get_color(2), Lumo::Color(1, 2, 3)));
    }
    EditBox framed(m_widgets, "menu/framed");
    // The skin asks for red and green here, but a box with an image gets transparent fills so that
    // they do not paint over it. The highlight colour is still taken from the skin.
    EXPECT_TRUE(same(framed.get_color(0), clear));
    EXPECT_TRUE(same(framed.get_color(1), clear));
    EXPECT_TRUE(same(framed.get_color(4), Lumo::Color(4, 5, 6)));
    EXPECT_EQ(framed.m_font, nullptr); // the framework's system font
}

// The callback runs from update(), not from the key itself, and depends on whether the text
// differs from the one last seen there. Two keys before one update therefore count as one change.
TEST_F(SkinnedWidgetTest, EditBoxReportsAChangeOncePerUpdate) {
    EditBox box(m_widgets, "menu/name");
    int changes = 0;
    box.set_text_changed_callback([&] { ++changes; });
    box.key_char(L'a');
    box.key_char(L'b');
    box.update();
    box.update();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(box.text(), L"ab");

    box.key_char(L'c');
    box.key_down(win::VK_BACK); // typed then deleted
    box.update();
    // Setting the text it already has is no change either, so the count stays at 1.
    box.set_text(L"ab");
    box.update();
    EXPECT_EQ(changes, 1);

    box.set_text(L"xyz");
    box.key_char(L'!'); // the caret is at the end, nothing selected
    box.update();
    EXPECT_EQ(box.text(), L"xyz!");
    EXPECT_EQ(changes, 2);
}

// With characters 10 pixels wide, a limit of 30 lets in three; "d" and "e" are refused. The limit
// is checked on typing alone, so the 60 pixels of "abcdef" stay whole when set by the program.
TEST_F(SkinnedWidgetTest, EditBoxPixelLimitCutsTypingButNotAGivenText) {
    EditBox box(m_widgets, "menu/name");
    box.set_max_pixels(30);
    for (wchar_t ch : std::wstring(L"abcde"))
        box.key_char(ch);
    EXPECT_EQ(box.text(), L"abc");
    box.set_text(L"abcdef");
    EXPECT_EQ(box.text(), L"abcdef");
}

TEST_F(SkinnedWidgetTest, IdsFollowOnAndAreNeverGivenAgain) {
    // Held by pointer so that it can be destroyed in the middle of the test; the third box must
    // then follow the second and not take over the freed id.
    auto first = std::make_unique<EditBox>(m_widgets, "menu/name");
    EditBox second(m_widgets, "menu/name");
    EXPECT_EQ(second.m_id, first->m_id + 1);
    first.reset();
    EditBox third(m_widgets, "menu/name");
    EXPECT_EQ(third.m_id, second.m_id + 1);

    auto list = std::make_unique<ListBox>(m_widgets, "menu/list");
    // Read before the list is destroyed, for use afterwards as an id that no longer has a widget.
    const int list_id = list->m_id;
    list.reset();
    ListBox next(m_widgets, "menu/list");
    EXPECT_EQ(next.m_id, list_id + 1);

    // A call for an id that has no widget is refused or goes nowhere.
    EXPECT_FALSE(second.m_listener->allow_char(third.m_id + 100, L'a'));
    EXPECT_TRUE(second.m_listener->allow_char(second.m_id, L'a'));
    // These two have no check of their own: it is enough that calls for the destroyed list come
    // back without touching it.
    next.m_listener->list_clicked(list_id, 0, 1);
    next.m_listener->list_highlight_changed(list_id, -1, 0);
}

TEST_F(SkinnedWidgetTest, ListBoxShortensWideLinesAndKeepsTheFullText) {
    ListBox list(m_widgets, "menu/list");
    EXPECT_TRUE(m_widgets->has_widget(&list));
    EXPECT_TRUE(same(list.get_color(4), Lumo::Color(7, 8, 9)));
    // The skin names no colour for index 3, so this is the list box's own default.
    EXPECT_TRUE(same(list.get_color(3), Lumo::Color(0, 192, 0)));
    const std::wstring fits(17, L'a'); // 170 pixels: the width less 30
    const std::wstring wide(18, L'b');
    list.add_line(fits);
    list.add_line(wide);
    EXPECT_EQ(list.get_line_text(0), fits);
    // The dots count towards the width: 14 letters and 3 dots make 17 characters, which is 170
    // pixels again. The list shows this text, while line() still returns all 18 letters.
    EXPECT_EQ(list.get_line_text(1), std::wstring(14, L'b') + L"...");
    EXPECT_EQ(list.line(1), wide);
}

TEST_F(SkinnedWidgetTest, ListBoxScrollBarComesWithTheFifthLineAndGoesWithClear) {
    ListBox list(m_widgets, "menu/list");
    for (int i = 0; i < 4; ++i)
        list.add_line(L"line"); // 4 x 20 + 8 = 88 fits into 100
    EXPECT_EQ(list.scroll_bar(), nullptr);
    list.add_line(L"line"); // 108 does not
    ScrollBar* bar = list.scroll_bar();
    ASSERT_NE(bar, nullptr);
    // The bar is known in two places, as the list box's own scroll bar and as the framework list's
    // m_scrollbar, and both must name the same object.
    EXPECT_EQ(bar->m_parent, &list);
    EXPECT_EQ(list.m_scrollbar, bar);
    // Places are relative to the list: 200 less the bar's width of 20. The height is the list's
    // 100, not the 50 in the skin, and the down arrow starts 20 pixels above the bottom.
    EXPECT_EQ(bar->m_x, 180);
    EXPECT_EQ(bar->m_height, 100);
    EXPECT_EQ(bar->m_down_button->m_y, 80);
    list.add_line(L"line");
    EXPECT_EQ(bar->m_max_value, 6.0);
    // Takes the bar out of both places, so the pointer held here is not used after this.
    list.clear();
    EXPECT_EQ(list.scroll_bar(), nullptr);
    EXPECT_EQ(list.m_scrollbar, nullptr);
    EXPECT_EQ(list.get_line_count(), 0);
}

TEST_F(SkinnedWidgetTest, ListBoxClicksSelectDoubleClicksReportAndTheRightButtonDoesNothing) {
    ListBox list(m_widgets, "menu/list");
    for (int i = 0; i < 3; ++i)
        list.add_line(L"line");
    int clicked = -1;
    int double_clicked = -1;
    list.set_click_callback([&](int index) { clicked = index; });
    list.set_double_click_callback([&](int index) { double_clicked = index; });
    // Moves the highlight to the line before any button is pressed. At 20 pixels a line, y = 30
    // falls on index 1.
    list.mouse_move(10, 30);     // the second line
    list.mouse_down(10, 30, -1); // right
    list.mouse_down(10, 30, 3);  // middle
    EXPECT_EQ(list.selected_index(), -1);
    EXPECT_EQ(clicked, -1);
    // The last argument tells button and count: 1 is a single left click, which selects and
    // reports, and 2 a double click, which has its own callback.
    list.mouse_down(10, 30, 1);
    EXPECT_EQ(list.selected_index(), 1);
    EXPECT_EQ(clicked, 1);
    list.mouse_down(10, 30, 2);
    EXPECT_EQ(double_clicked, 1);
}

TEST_F(SkinnedWidgetTest, ScrollBarArrowsMoveALineAndTheThumbImagesFollowTheMouse) {
    ListBox list(m_widgets, "menu/list");
    for (int i = 0; i < 10; ++i)
        list.add_line(L"line");
    ScrollBar* bar = list.scroll_bar();
    ASSERT_NE(bar, nullptr);
    // Starts away from the ends, so that the up arrow has a line to move to.
    bar->set_value(3.0);
    bar->m_up_button->mouse_down(0, 0, 0, 1);
    EXPECT_EQ(bar->m_value, 2.0);
    EXPECT_EQ(list.m_position, 2.0); // the list scrolled with it
    bar->m_down_button->mouse_down(0, 0, 0, 1);
    EXPECT_EQ(bar->m_value, 3.0);

    // The up arrow stopped at its missing "selected" image: it keeps what it read and is drawn
    // by the framework; the down arrow has none.
    auto* up = static_cast<ScrollBarButton*>(bar->m_up_button);
    up->mouse_leave();
    EXPECT_EQ(up->current_image(), skin().find_image("menu/list/scrollbar/buttons/up/normal"));
    up->mouse_enter();
    EXPECT_EQ(up->current_image(), skin().find_image("menu/list/scrollbar/buttons/up/active"));
    EXPECT_EQ(static_cast<ScrollBarButton*>(bar->m_down_button)->current_image(), nullptr);

    // Two thumb images of three: none is shown at first, hovering still switches them.
    EXPECT_EQ(bar->get_thumb_size(), 30);
    EXPECT_EQ(bar->current_thumb_image(), nullptr);
    const int thumb = bar->get_thumb_position();
    bar->mouse_move(5, thumb + 1);
    EXPECT_EQ(bar->current_thumb_image(), skin().find_image("menu/list/scrollbar/thumb_active"));
    // The thumb is 30 pixels high and covers offsets 0 to 29, so this is the first pixel below it.
    bar->mouse_move(5, thumb + 30);
    EXPECT_EQ(bar->current_thumb_image(), skin().find_image("menu/list/scrollbar/thumb_normal"));
}

// Inside, the value runs from 0 to 1. Percentages are cut, not rounded, so 0.999 is told as 99,
// and a value set too high is held at 100.
TEST_F(SkinnedWidgetTest, SlidebarSpeaksInWholePercents) {
    Slidebar bar(m_widgets, "menu/slider");
    EXPECT_TRUE(m_widgets->has_widget(&bar));
    int reported = -1;
    bar.set_value_changed_callback([&](int percent) { reported = percent; });
    bar.m_listener->slider_value(bar.m_id, 0.999);
    EXPECT_EQ(reported, 99);
    reported = -1;
    bar.set_value(50);
    EXPECT_EQ(reported, -1); // only the user's changes are told
    EXPECT_EQ(bar.value(), 50);
    // The 24-pixel thumb's centre at the middle of the 200-pixel track.
    EXPECT_EQ(static_cast<int>(bar.m_value * (bar.m_width - 24)) + 12, 100);
    bar.set_value(250);
    EXPECT_EQ(bar.value(), 100);
}

TEST_F(SkinnedWidgetTest, AMissingListFontOrSliderThumbIsTheSkinsError) {
    EXPECT_THROW(ListBox(m_widgets, "menu/slider"), std::runtime_error);
    EXPECT_THROW(Slidebar(m_widgets, "menu/list"), std::runtime_error);
    // A constructor that throws must not leave its half-built widget registered, or the manager
    // would hold a pointer to an object that is gone.
    EXPECT_TRUE(m_widgets->m_widgets.empty());
}

} // namespace
