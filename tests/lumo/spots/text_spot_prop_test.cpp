// Text spot properties: the spot bound to its editable properties and its skin text, and the
// in-place editor that types into the skin text while the spot's holder is selected.
#include "lumo/controls/control_fixture.h"
#include "lumo/editor/key_window.h"

#include "lumo/config/ConfigStore.h"
#include "lumo/editor/LumoVisualHoldersManager.h"
#include "lumo/gui/BasicScreen.h"
#include "lumo/gui/ScreenSystem.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/properties/PropertyWindow.h"
#include "lumo/properties/PropertyWindowPanel.h"
#include "lumo/spots/TextSpotProp.h"
#include "zorva/properties/Properties.h"
#include "zorva/properties/Property.h"
#include "zorva/properties/property_manager_ids.h"

#include "platform/core/global_memory.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/input/key_layout.h"
#include "platform/win32/keys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

namespace ids = zorva::properties;
namespace key = win::input::key;
using lumo_test::ControlTest;
using zorva::lumo::LumoVisualHoldersManager;
using zorva::lumo::TextSpotProp;

// In a raw string the \n stays a backslash and an n, so the second text holds an escape and not a
// line break.
constexpr const char* k_texts = R"(<menu><title>ab</title><escaped>x\n</escaped></menu>)";

TEST(UndoRedo, AnEditEndsWhatCouldBeRedoneAndRedoGoesForwardAgain) {
    TextSpotProp::UndoRedo history;
    // push() takes the text from before the edit. The current text is not stored until undo() is
    // handed it.
    history.push(L"a"); // "a" became "ab"
    EXPECT_TRUE(history.can_undo());
    EXPECT_FALSE(history.can_redo()); // nothing to redo right after an edit
    // undo() exchanges texts: it keeps the one passed in for a later redo and returns the earlier
    // one. redo() does the same in the other direction.
    EXPECT_EQ(history.undo(L"ab"), L"a");
    EXPECT_FALSE(history.can_undo());
    EXPECT_EQ(history.redo(L"a"), L"ab");
    EXPECT_EQ(history.undo(L"ab"), L"a");
    history.push(L"a"); // "a" became "ax": "ab" is gone for good
    EXPECT_FALSE(history.can_redo());
    // Undo returns to "a" from the new branch; the dropped "ab" does not turn up in between.
    EXPECT_EQ(history.undo(L"ax"), L"a");
}

class TextSpotPropTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        // The skin has to hold the texts before a test makes a spot, since the spot reads its text
        // from there.
        skin_with("<menu/>", k_texts);
        m_screens = std::make_unique<zorva::lumo::ScreenSystem>(m_widgets, nullptr);
        // The screen is built on a reference to the screen system, so the system is made first and
        // TearDown destroys it last.
        m_screen = std::make_unique<zorva::lumo::BasicScreen>(*m_screens, "");
        m_root = &m_screen->control();
        m_screens->push_screen(m_screen.get());
        m_screens->calculate();
    }
    void TearDown() override {
        // The flag is kept in the application's config, outside this fixture, so it would carry
        // over into later tests if it stayed on.
        set_can_edit_text(false);
        zorva::lumo::destroy_property_window();
        m_holders.reset();
        m_screens->pop_all_screens();
        // calculate() follows the pop as it follows the push in SetUp, while the screen still
        // exists.
        m_screens->calculate();
        // This pointer leads into the screen and would dangle once the screen is gone.
        m_root = nullptr;
        m_screen.reset();
        m_screens.reset();
        m_keys.close();
        ControlTest::TearDown();
    }

    // The visual holders on, with editing of texts and the built-in property window that
    // keeps their selection.
    void start_editor() {
        set_can_edit_text(true);
        zorva::lumo::register_property_window_module();
        m_holders = std::make_unique<LumoVisualHoldersManager>();
        // The manager is registered by plain pointer; m_holders stays its owner until TearDown.
        LumoVisualHoldersManager::set_instance(m_holders.get());
    }
    static void set_can_edit_text(bool on) {
        zorva::lumo::app_config().set("debug/@can_edit_text", on);
        // The new value is set first and then synchronised, both when turning the flag on and when
        // turning it off.
        zorva::lumo::app_config().sync_values();
    }
    // The text is read at text_path and the properties are kept one level below: "menu/title" has
    // its properties in "menu/title/text".
    std::unique_ptr<TextSpotProp> make(const std::string& text_path = "menu/title") {
        return std::make_unique<TextSpotProp>(m_root, text_path + "/text", text_path,
                                              ids::lang_property_manager_id,
                                              ids::lang_property_manager_id);
    }
    void set(const std::string& name, const std::string& text) {
        // Works for the default path only and needs a spot made before it, because the results of
        // both lookups are used unchecked.
        m_lang->find_properties("menu/title/text")->find_property(name)->set_value(text);
    }
    // The spot's frame lies at the fallback rectangle (0, 0), 50 by 50.
    void select() { m_holders->on_mouse_down(10, 10, 1); }
    // This point is far outside the 50 by 50 frame, so the click hits no spot.
    void deselect() { m_holders->on_mouse_down(300, 300, 1); }
    void press(int code) { m_holders->on_key_down(code); }
    // The manager learns of Ctrl from its own key events, so the release is sent as well;
    // otherwise the following characters would count as typed with Ctrl.
    void with_control(int code) {
        m_holders->on_key_down(win::VK_CONTROL);
        m_holders->on_key_down(code);
        m_holders->on_key_up(win::VK_CONTROL);
    }
    // Shift as GetKeyState sees it: through a window's queue.
    win::testing::ScriptedInput keyboard() { return m_keys.keyboard(); }
    // Needed after each scripted key: GetKeyState changes only when the thread takes the key
    // message from its queue.
    static void pump() { lumo_test::KeyWindow::pump(); }
    static std::wstring skin_text(const std::string& path = "menu/title") {
        return zorva::lumo::skin().text(path);
    }

    std::unique_ptr<zorva::lumo::ScreenSystem> m_screens;
    std::unique_ptr<zorva::lumo::BasicScreen> m_screen;
    zorva::lumo::Control* m_root = nullptr; // the spot's owner, on the top screen
    std::unique_ptr<LumoVisualHoldersManager> m_holders;
    lumo_test::KeyWindow m_keys;
};

TEST_F(TextSpotPropTest, ANewObjectCreatesItsPropertiesAndFollowsTheirEdits) {
    auto prop = make();
    const std::string holder = "menu/title/text";
    EXPECT_EQ(value(m_lang, holder, "font"), "");
    EXPECT_EQ(value(m_lang, holder, "color"), "0; 0; 0; 255");
    EXPECT_EQ(value(m_lang, holder, "align"), "left");
    EXPECT_EQ(value(m_lang, holder, "rect_alignment_hor"), "left");
    EXPECT_EQ(value(m_lang, holder, "rect_alignment_ver"), "top");
    EXPECT_EQ(value(m_lang, holder, "chars_per_time"), "0");
    EXPECT_EQ(value(m_lang, holder, "time_appear"), "0");
    EXPECT_EQ(value(m_lang, holder, "position"), "0; 0");
    EXPECT_EQ(value(m_lang, holder, "dimensions"), "50; 50");
    zorva::lumo::TextSpot& spot = prop->spot();
    EXPECT_EQ(spot.text(), L"ab");
    // With both typewriter properties at 0 the whole text is visible at once.
    EXPECT_EQ(spot.visible_chars(), 2);

    set("align", "center");
    EXPECT_EQ(spot.align(), 1);
    set("align", "Right"); // the words are case-sensitive
    // An unknown word leaves the last valid value in place and does not go back to the default.
    EXPECT_EQ(spot.align(), 1);
    set("rect_alignment_ver", "bottom");
    EXPECT_EQ(spot.rect_alignment_ver(), 2);
    set("rect_alignment_hor", "right");
    EXPECT_EQ(spot.rect_alignment_hor(), 2);
    set("color", "255; 0; 0; 128");
    EXPECT_EQ(spot.color(), Lumo::Color(255, 0, 0, 128));
    set("dimensions", "80; 30");
    EXPECT_EQ(spot.dimensions(), zorva::math::Dimensions2<int>(80, 30));

    // The typewriter: one character per 0.05 s.
    set("chars_per_time", "1");
    set("time_appear", "0.05");
    // Editing the typewriter's properties starts it over, so both characters are hidden again.
    EXPECT_EQ(spot.visible_chars(), 0);
    // 0.06 s is past one step of 0.05 s but not two: one character of "ab" shows and the
    // typewriter still runs.
    prop->update(0.06f);
    EXPECT_EQ(spot.visible_chars(), 1);
    EXPECT_FALSE(prop->finished());
    // A designer's negative step time shows the whole text and updates end.
    set("time_appear", "-0.1");
    prop->update(0.5f);
    EXPECT_EQ(spot.visible_chars(), 2);
    EXPECT_TRUE(prop->finished());
}

TEST_F(TextSpotPropTest, TheFontComesFromAResourceIdOrADescriptorFile) {
    copy_font();
    zorva::lumo::skin().load_resources("Fonts");
    auto prop = make();
    // The empty font property gives no font, even though the resources are loaded.
    EXPECT_EQ(prop->spot().font(), nullptr);
    set("font", "FONT_Body");
    EXPECT_EQ(prop->spot().font(), zorva::lumo::skin().font("FONT_Body"));
    set("font", "data/fonts/dejavu_sans_16.txt");
    Lumo::Font* from_file = prop->spot().font();
    ASSERT_NE(from_file, nullptr);
    // The path leads to a font of its own, not to the resource loaded under the id.
    EXPECT_NE(from_file, zorva::lumo::skin().font("FONT_Body"));
    set("font", "no/such/font.txt"); // no font: the last one stays
    EXPECT_EQ(prop->spot().font(), from_file);
}

TEST_F(TextSpotPropTest, TheEditorTypesIntoTheSkinTextWithItsMarker) {
    start_editor();
    auto prop = make();
    select();
    EXPECT_TRUE(prop->editing());
    // The marker is a real character in the skin text, placed at the cursor. A new edit starts
    // with the cursor at the end.
    EXPECT_EQ(skin_text(), L"ab_");
    EXPECT_EQ(prop->spot().text(), L"ab_");
    m_holders->on_char(L'c');
    EXPECT_EQ(skin_text(), L"abc_");
    // Key 8 removes the character before the marker, 0x24 moves the marker to the start and 0x2E
    // removes the character after it.
    press(8);
    EXPECT_EQ(skin_text(), L"ab_");
    press(0x24);
    EXPECT_EQ(skin_text(), L"_ab");
    press(0x2E);
    EXPECT_EQ(skin_text(), L"_b");
    // This takes back the last deletion, "ab" to "b". The marker then stands at the end and not
    // where it was before.
    with_control(0x5A);
    EXPECT_EQ(skin_text(), L"ab_");
    // Redo brings back the text that was undone.
    win::testing::ScriptedInput input = keyboard();
    // The same key with Shift held is redo. Shift has to be down in the queue before the key
    // arrives, and up again before the next ones.
    input.key_down(key::left_shift);
    pump();
    with_control(0x5A);
    input.key_up(key::left_shift);
    pump();
    EXPECT_EQ(skin_text(), L"b_");
    // A character typed with Ctrl, or a control character, is no text.
    m_holders->on_key_down(win::VK_CONTROL);
    m_holders->on_char(L'x');
    m_holders->on_key_up(win::VK_CONTROL);
    // The line break comes from key 0x0D below; if this character counted too, one Enter could
    // give two breaks.
    m_holders->on_char(L'\r');
    press(0x25);
    press(0x0D);
    EXPECT_EQ(skin_text(), L"\n_b");
    deselect();
    EXPECT_FALSE(prop->editing());
    // -1 means no cursor, and with it the marker has left the skin text.
    EXPECT_EQ(prop->cursor(), -1);
    EXPECT_EQ(skin_text(), L"\nb");
    m_holders->on_char(L'z'); // ignored while not editing
    EXPECT_EQ(skin_text(), L"\nb");
}

TEST_F(TextSpotPropTest, TheLineBreakEscapeMovesAndGoesAsOneCharacter) {
    start_editor();
    auto prop = make("menu/escaped");
    select();
    // The escape is still two characters in the skin, backslash and n, with the marker behind
    // both.
    EXPECT_EQ(skin_text("menu/escaped"), L"x\\n_");
    // One step crosses both characters; a marker between them would break the escape apart.
    press(0x25);
    EXPECT_EQ(skin_text("menu/escaped"), L"x_\\n");
    press(0x27);
    EXPECT_EQ(skin_text("menu/escaped"), L"x\\n_");
    press(8);
    EXPECT_EQ(skin_text("menu/escaped"), L"x_");
    // An escape typed as two separate characters is from then on one unit as well: the step right
    // passes x and stops before it, and one deletion takes both.
    m_holders->on_char(L'\\');
    m_holders->on_char(L'n');
    press(0x24);
    press(0x27);
    EXPECT_EQ(skin_text("menu/escaped"), L"x_\\n");
    press(0x2E);
    EXPECT_EQ(skin_text("menu/escaped"), L"x_");
}

TEST_F(TextSpotPropTest, APastedClipboardTextLandsAtTheMarker) {
    start_editor();
    auto prop = make();
    select();
    press(0x24);
    with_control(0x56); // an empty clipboard does nothing
    EXPECT_EQ(skin_text(), L"_ab");

    // The clipboard format holds 16-bit units ending in a zero, and sizeof counts that zero too.
    const char16_t pasted[] = u"Zoë ";
    win::HGLOBAL block = win::GlobalAlloc(win::GMEM_MOVEABLE, sizeof(pasted));
    std::memcpy(win::GlobalLock(block), pasted, sizeof(pasted));
    win::GlobalUnlock(block);
    ASSERT_TRUE(win::OpenClipboard(nullptr));
    win::EmptyClipboard();
    // The clipboard takes the block over here, so the test does not free it.
    win::SetClipboardData(win::CF_UNICODETEXT, block);
    win::CloseClipboard();
    with_control(0x56);
    EXPECT_EQ(skin_text(), L"Zoë _ab");
    // The cursor counts characters: Z, o, ë and the blank make 4.
    EXPECT_EQ(prop->cursor(), 4);
    // The whole paste is one step of the history, not four.
    with_control(0x5A);
    EXPECT_EQ(skin_text(), L"ab_");
}

TEST_F(TextSpotPropTest, NoMarkerIsLeftInTheSkinOrInASavedFile) {
    start_editor();
    auto prop = make();
    select();
    m_holders->on_char(L'c');
    // Saving in the middle of an edit must write the text without the marker and yet leave the
    // marker in the live skin.
    zorva::lumo::skin().save_texts();
    const std::string saved = get("en.xml");
    EXPECT_NE(saved.find("abc"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("abc_"), std::string::npos) << saved;
    EXPECT_EQ(skin_text(), L"abc_"); // the edit goes on

    // A new path ends the edit at the old one; keys are ignored until the next selection.
    prop->set_text_path("menu/escaped");
    EXPECT_FALSE(prop->editing());
    EXPECT_EQ(skin_text(), L"abc");
    m_holders->on_char(L'q');
    EXPECT_EQ(skin_text("menu/escaped"), L"x\\n");

    prop->set_text_path("menu/title");
    // The holder is still selected after the path changes. Going back to the old path does not
    // resume the edit, so it is deselected and selected anew.
    deselect();
    select();
    EXPECT_EQ(skin_text(), L"abc_");
    // Destroying the spot during an edit ends the edit and takes the marker out.
    prop.reset();
    EXPECT_EQ(skin_text(), L"abc");
}

TEST_F(TextSpotPropTest, AnEditOutlivingItsSkinEndsQuietly) {
    start_editor();
    auto prop = make();
    select();
    // The edit is open and its marker stood in this skin. The spot's end has to manage without a
    // text to clean up.
    zorva::lumo::destroy_skin();
    prop.reset();
    language_skin(); // a new skin: nothing of the old edit reaches it
    EXPECT_EQ(skin_text(), L"ab");
}

} // namespace
