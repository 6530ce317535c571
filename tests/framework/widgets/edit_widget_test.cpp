/*
 * Types, presses keys, clicks and draws with an EditWidget and compares its text, cursor,
 * selection and recorded calls. Input goes through the widget manager and reaches the field
 * because SetUp gives it the focus; many tests also set the field's members directly to start from
 * an exact state. The listener can refuse keys, characters or whole texts. Characters are 10
 * pixels wide and the text starts 4 pixels inside the field, from which the expected positions
 * follow. Copy, paste, cut and undo are typed as the control characters 3, 22, 24 and 26.
 */
#include "framework/widgets/widget_fixture.h"

#include "framework/graphics/drawing/recording_image.h"
#include "framework/services/text/strings.h"
#include "framework/widgets/EditListener.h"
#include "framework/widgets/EditWidget.h"
#include "platform/backend/backend.h"
#include "platform/win32/caret.h"
#include "platform/win32/keys.h"

#include <memory>
#include <set>

namespace {

using Lumo::EditWidget;
using Lumo::testing::RecordingImage;
using lumo_test::Events;
using lumo_test::TestFont;

// Answers the field's questions from the members below, so a test refuses input by filling them
// in.
class LogEditListener : public Lumo::EditListener {
public:
    explicit LogEditListener(Events* log) : m_log(log) {}
    void edit_text_entered(int id, const std::wstring& text) override {
        m_log->push_back("entered " + std::to_string(id) + " " + Lumo::wstring_to_string(text));
    }
    bool allow_key(int, int key) override {
        // Recorded before the answer, so refused keys are listed too.
        m_keys.push_back(key);
        return !m_refused_keys.count(key);
    }
    bool allow_char(int, wchar_t ch) override { return !m_refused_chars.count(ch); }
    bool allow_text(int, const std::wstring& text) override {
        ++m_text_checks;
        return text != m_refused_text;
    }

    Events* m_log;
    std::vector<int> m_keys; // offered to allow_key
    std::set<int> m_refused_keys;
    std::set<wchar_t> m_refused_chars;
    // An empty string could not stand for this, since emptying the field is itself a change that a
    // test refuses.
    std::wstring m_refused_text = L"\x1"; // no text is refused
    int m_text_checks = 0;
};

// Every character 10 pixels wide except '~', which has no width.
class GapFont : public TestFont {
public:
    std::int32_t string_width(const std::wstring& text) override {
        std::int32_t width = 0;
        for (wchar_t c : text)
            width += c == L'~' ? 0 : m_char_width;
        return width;
    }
    // SetUp and the width tests pass in local fonts that soon go away, so the field has to keep
    // copies. A copy must be a GapFont again, or it would lose the rule for '~' and its character
    // width.
    Lumo::Font* duplicate() override { return new GapFont(*this); }
    std::int32_t m_char_width = 10;
};

class EditWidgetTest : public lumo_test::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        m_edit = std::make_unique<EditWidget>(6, &m_listener);
        GapFont font;
        m_edit->set_font(&font, nullptr);
        m_edit->resize(10, 10, 200, 30);
        m_manager->add_widget(m_edit.get());
        m_manager->set_focus(m_edit.get());
        put_clipboard("");
    }
    void TearDown() override {
        m_manager->remove_widget(m_edit.get());
        m_edit.reset();
        // Caret calls are kept outside the fixture, so those of this test must not show up in the
        // next.
        win::take_caret_calls();
        WidgetTest::TearDown();
    }
    void type(const std::wstring& text) {
        // Characters only, with no key going down or up; press() does the opposite. The field
        // tells them apart: the Backspace key deletes, while the character \b does nothing.
        for (wchar_t c : text)
            m_manager->key_char(c);
    }
    void press(int key) {
        m_manager->key_down(key);
        m_manager->key_up(key);
    }
    // A key with Shift, Control or both held.
    void press_with(std::initializer_list<int> held, int key) {
        // The held keys go down first and up last, so they count as pressed when the key arrives.
        for (int k : held)
            m_manager->key_down(k);
        press(key);
        for (int k : held)
            m_manager->key_up(k);
    }
    void put_clipboard(const std::string& text) { m_app->copy_to_clipboard(text); }
    std::string clipboard() { return m_app->get_clipboard(); }
    std::wstring text() const { return m_edit->m_text; }
    int cursor() const { return m_edit->m_cursor_pos; }
    int anchor() const { return m_edit->m_selection_anchor; }
    Events draw() {
        RecordingImage screen(300, 100);
        Lumo::Graphics g(&screen);
        m_edit->draw(&g);
        Events calls = screen.take();
        for (const std::string& text : take())
            calls.push_back(text);
        return calls;
    }

    LogEditListener m_listener{&m_events};
    std::unique_ptr<EditWidget> m_edit;
};

// The three characters form one run, so one undo takes them all back. Undo exchanges the text with
// the saved one, so the second undo brings back "abc" with the cursor at 3.
TEST_F(EditWidgetTest, UndoSwapsBackTheWholeTypingRun) {
    type(L"abc");
    EXPECT_EQ(text(), L"abc");
    type(L"\x1a");
    EXPECT_EQ(text(), L"");
    EXPECT_EQ(cursor(), 0);
    type(L"\x1a"); // a swap: undo again redoes
    EXPECT_EQ(text(), L"abc");
    EXPECT_EQ(cursor(), 3);
}

// What counts is where the cursor is when the deletion comes, not the keys pressed before it. One
// step left of the last edit still joins the typing run, and so does going Home and back to the
// End. A deletion at 0, three away, starts a run of its own, so undo returns "abc".
TEST_F(EditWidgetTest, DeletionsRightAfterTypingJoinItsRun) {
    struct Case {
        const char* name;
        std::vector<int> keys; // after typing "abc"
        std::wstring after, undone;
    };
    const Case cases[] = {
        {"two backspaces", {win::VK_BACK, win::VK_BACK}, L"a", L""},
        {"left, delete", {win::VK_LEFT, win::VK_DELETE}, L"ab", L""},
        {"home, delete", {win::VK_HOME, win::VK_DELETE}, L"bc", L"abc"},
        {"end, backspace", {win::VK_HOME, win::VK_END, win::VK_BACK}, L"ab", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_edit->set_text(L"", true);
        m_edit->m_last_modify_pos = 0;
        type(L"abc");
        for (int key : c.keys)
            press(key);
        EXPECT_EQ(text(), c.after);
        type(L"\x1a");
        EXPECT_EQ(text(), c.undone);
    }
}

TEST_F(EditWidgetTest, HomeEndAndArrowsMoveTheCursorWithinTheText) {
    m_edit->set_text(L"hello", true);
    press(win::VK_HOME);
    EXPECT_EQ(cursor(), 0);
    // -1 means no selection; set_text had selected everything.
    EXPECT_EQ(anchor(), -1);
    press(win::VK_LEFT);
    EXPECT_EQ(cursor(), 0);
    press(win::VK_END);
    EXPECT_EQ(cursor(), 5);
    press(win::VK_RIGHT);
    EXPECT_EQ(cursor(), 5);
    press(win::VK_LEFT);
    EXPECT_EQ(cursor(), 4);
}

// Shift keeps the anchor at 5 while the cursor moves to 3. A plain arrow then only drops the
// selection: Left goes to its lower end and Right to its higher end, without a further step.
TEST_F(EditWidgetTest, ShiftSelectsAndAPlainArrowGoesToTheSelectionsEnd) {
    type(L"abcde");
    press_with({win::VK_SHIFT}, win::VK_LEFT);
    press_with({win::VK_SHIFT}, win::VK_LEFT);
    EXPECT_EQ(cursor(), 3);
    EXPECT_EQ(anchor(), 5);
    press(win::VK_LEFT);
    EXPECT_EQ(cursor(), 3);
    EXPECT_EQ(anchor(), -1);

    press_with({win::VK_SHIFT}, win::VK_HOME);
    EXPECT_EQ(anchor(), 3);
    press(win::VK_RIGHT);
    EXPECT_EQ(cursor(), 3);
    EXPECT_EQ(anchor(), -1);
}

TEST_F(EditWidgetTest, ControlArrowsMoveByWords) {
    // A move to the right passes the rest of the word and then everything up to the next one; a
    // move to the left stops at a word's start. In "a_1 ,. x" the underscore and the digit belong
    // to the word, so Right goes from 0 straight to 7.
    struct Case {
        const wchar_t* text;
        int from, key, to;
    };
    const Case cases[] = {
        {L"abc def", 7, win::VK_LEFT, 4},
        {L"abc def", 0, win::VK_RIGHT, 4},
        {L"abc def", 4, win::VK_LEFT, 0},
        {L"abc def", 4, win::VK_RIGHT, 7},
        {L"a_1 ,. x", 8, win::VK_LEFT, 7},
        {L"a_1 ,. x", 0, win::VK_RIGHT, 7},
        {L"\u0416\u0451\u044F \u0430", 0, win::VK_RIGHT, 2}, // U+0451 lies past the range
        {L"", 0, win::VK_RIGHT, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Lumo::wstring_to_string(c.text) + " from " + std::to_string(c.from));
        m_edit->set_text(c.text, true);
        m_edit->m_cursor_pos = c.from;
        m_edit->m_selection_anchor = -1;
        press_with({win::VK_CONTROL}, c.key);
        EXPECT_EQ(cursor(), c.to);
    }
}

TEST_F(EditWidgetTest, WordCharactersAreLettersDigitsCyrillicAndUnderscore) {
    // Both ends of each range are tried here, and below the characters just outside them, such as
    // '@' before 'A' and 0x450 after 0x44F.
    for (wchar_t c : {L'A', L'Z', L'a', L'z', L'0', L'9', L'_', wchar_t(0x410), wchar_t(0x44F)})
        EXPECT_TRUE(m_edit->is_part_of_word(c)) << int(c);
    for (wchar_t c :
         {L' ', L'-', L'@', L'[', L'`', L'{', wchar_t(0x40F), wchar_t(0x450), wchar_t(0xC0)})
        EXPECT_FALSE(m_edit->is_part_of_word(c)) << int(c);
}

TEST_F(EditWidgetTest, CopyCutAndPasteGoThroughTheClipboard) {
    m_edit->set_text(L"hello world", true);
    m_edit->m_cursor_pos = 5;
    m_edit->m_selection_anchor = 0;
    type(L"\x03");
    EXPECT_EQ(clipboard(), "hello");
    EXPECT_EQ(anchor(), 0); // a copy keeps the selection
    type(L"\x18");
    EXPECT_EQ(text(), L" world");
    EXPECT_EQ(cursor(), 0);
    EXPECT_EQ(anchor(), -1);
    type(L"\x03\x18"); // without a selection nothing happens
    EXPECT_EQ(text(), L" world");
    EXPECT_EQ(clipboard(), "hello");
    press(win::VK_END);
    type(L"\x16");
    EXPECT_EQ(text(), L" worldhello");
    EXPECT_EQ(cursor(), 11);
    type(L"\x1a"); // the paste recorded its own undo
    EXPECT_EQ(text(), L" world");
    // The first of these brings " worldhello" back, and the second takes the paste away once more.
    type(L"\x1a\x1a"); // back to before the paste, then before it again
    EXPECT_EQ(text(), L" world");
}

TEST_F(EditWidgetTest, APasteReplacesTheSelectionUpToTheFirstLineBreak) {
    struct Case {
        const char* clip;
        const wchar_t* result;
    };
    const Case cases[] = {
        {"ab\r\ncd", L"[ab]"}, {"ab\ncd", L"[ab]"},
        {"\rab", L"[]"},       {"a~b\tc", L"[abc]"}, // no width, and control characters
        {"xyq", L"[xy]"},                            // refused by the listener
    };
    m_listener.m_refused_chars = {L'q'};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        // The selection covers "sel" between the brackets. It is removed even when nothing can be
        // inserted, as with the clip that begins with a line break.
        m_edit->set_text(L"[sel]", true);
        m_edit->m_cursor_pos = 4;
        m_edit->m_selection_anchor = 1;
        put_clipboard(c.clip);
        type(L"\x16");
        EXPECT_EQ(text(), c.result);
        EXPECT_EQ(cursor(), static_cast<int>(std::wstring(c.result).size()) - 1);
        EXPECT_EQ(anchor(), -1);
    }
    put_clipboard("");
    type(L"\x16");
    EXPECT_EQ(text(), L"[xy]");
}

TEST_F(EditWidgetTest, AMaskedFieldCopiesItsMaskAndCyrillicRoundTrips) {
    m_edit->set_text(L"secret", true);
    m_edit->m_password_char = L'*';
    EXPECT_EQ(m_edit->get_display_text(), L"******");
    // Copying takes the selection from the displayed text, so the mask goes to the clipboard and
    // not the word behind it.
    type(L"\x03");
    EXPECT_EQ(clipboard(), "******");

    m_edit->m_password_char = 0;
    const std::wstring word = L"\u041F\u0440\u0438\u0432\u0435\u0442 \u0451\u0401";
    m_edit->set_text(word, true);
    type(L"\x03");
    EXPECT_EQ(clipboard(), "\xCF\xF0\xE8\xE2\xE5\xF2 \xB8\xA8");
    std::string machine;
    // Read from the backend directly, past the app's conversion: the app hands out one byte per
    // character, while here each Cyrillic letter takes two.
    win::backend().clipboard_text(&machine);
    EXPECT_EQ(machine, "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 "
                       "\xD1\x91\xD0\x81"); // UTF-8 on the machine's clipboard
    press(win::VK_DELETE);
    EXPECT_EQ(text(), L"");
    type(L"\x16");
    EXPECT_EQ(text(), word);
}

TEST_F(EditWidgetTest, CharacterAndPixelLimitsHoldAfterEachEdit) {
    m_edit->m_max_chars = 5;
    type(L"abcdef");
    EXPECT_EQ(text(), L"abcde");
    EXPECT_EQ(cursor(), 5);

    // -1 switches the character limit off. In 45 pixels four characters of 10 fit and a fifth does
    // not, so the paste is cut and the cursor comes back to 4.
    m_edit->m_max_chars = -1;
    m_edit->m_max_pixels = 45;
    m_edit->set_text(L"", true);
    put_clipboard("123456789");
    type(L"\x16");
    EXPECT_EQ(text(), L"1234"); // cut from the end
    EXPECT_EQ(cursor(), 4);

    // Width-check fonts: their own limits, or the field's when theirs is not positive.
    struct Case {
        int font_width, limit, max_pixels;
        const wchar_t* result;
    };
    // Two characters of 20 fit in 50, and three in the field's 65. Six characters of 5 fill 30
    // exactly, so the limit itself is allowed; in the field's own font only three would fit, so
    // the check font is measured in its place. With no positive limit anywhere nothing is cut.
    const Case cases[] = {{20, 50, -1, L"ab"},
                          {20, -1, 65, L"abc"},
                          {5, 0, 30, L"abcdef"},
                          {20, -1, -1, L"abcdefgh"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font_width);
        GapFont check;
        check.m_char_width = c.font_width;
        m_edit->clear_width_check_fonts();
        m_edit->add_width_check_font(&check, c.limit);
        m_edit->m_max_pixels = c.max_pixels;
        m_edit->set_text(L"", true);
        put_clipboard("abcdefgh");
        type(L"\x16");
        EXPECT_EQ(text(), c.result);
    }
}

TEST_F(EditWidgetTest, ARefusedTextRestoresEverythingAndRecordsNoUndo) {
    type(L"ab");
    press(win::VK_LEFT);
    m_listener.m_refused_text = L"axb";
    type(L"x");
    EXPECT_EQ(text(), L"ab");
    EXPECT_EQ(cursor(), 1);
    EXPECT_EQ(anchor(), -1);
    // The refused "axb" left no undo of its own, so this one goes back past "ab" to the empty
    // field.
    type(L"\x1a");
    EXPECT_EQ(text(), L""); // the undo before the refusal

    // A refused undo keeps the undo state.
    type(L"\x1a");
    EXPECT_EQ(text(), L"ab");
    // The saved text is empty at this point, so refusing the empty text refuses the undo itself.
    m_listener.m_refused_text = L"";
    type(L"\x1a");
    EXPECT_EQ(text(), L"ab");
    m_listener.m_refused_text = L"\x1";
    type(L"\x1a");
    EXPECT_EQ(text(), L"");
}

TEST_F(EditWidgetTest, KeysAndCharactersReachTheListenerAsTheyShould) {
    press('A');
    press('Y');
    EXPECT_TRUE(m_listener.m_keys.empty()); // letters arrive as characters
    // 'Z' and '5' are offered to the listener as keys, unlike 'A' and 'Y', yet a key alone inserts
    // nothing.
    press('Z');
    press('5');
    EXPECT_EQ(m_listener.m_keys, (std::vector<int>{'Z', '5'}));
    EXPECT_EQ(text(), L"");
    m_listener.m_refused_keys = {win::VK_HOME};
    type(L"ab");
    press(win::VK_HOME);
    EXPECT_EQ(cursor(), 2);
    take();
    press(win::VK_RETURN);
    EXPECT_EQ(take(), (Events{"entered 6 ab"}));
    type(L"\r\b"); // their characters insert nothing
    EXPECT_EQ(text(), L"ab");
    m_listener.m_refused_chars = {L'c'};
    type(L"cd");
    EXPECT_EQ(text(), L"abd");
}

TEST_F(EditWidgetTest, SetTextSelectsAllWithoutListenerOrUndo) {
    type(L"ab");
    const int checks = m_listener.m_text_checks;
    m_edit->set_text(L"hello", true);
    EXPECT_EQ(m_listener.m_text_checks, checks);
    EXPECT_EQ(cursor(), 5);
    EXPECT_EQ(anchor(), 0);
    EXPECT_EQ(m_edit->m_undo_text, L"");
    // Everything is selected, so one character replaces it, and that edit saves "hello" for the
    // undo.
    type(L"x");
    EXPECT_EQ(text(), L"x");
    type(L"\x1a");
    EXPECT_EQ(text(), L"hello");
}

TEST_F(EditWidgetTest, TheCursorBlinksEvery41UpdatesWhileFocused) {
    EXPECT_TRUE(m_edit->m_caret_visible);
    // Holds the numbers of the updates at which the cursor changed: 41 hides it and 82 shows it
    // again. The next would be 123, beyond the 90 run here.
    std::vector<int> toggles;
    bool visible = true;
    for (int update = 1; update <= 90; ++update) {
        m_manager->update_widgets();
        if (m_edit->m_caret_visible != visible) {
            visible = m_edit->m_caret_visible;
            toggles.push_back(update);
        }
    }
    EXPECT_EQ(toggles, (std::vector<int>{41, 82}));
    type(L"a"); // a moved cursor shows at once
    EXPECT_TRUE(m_edit->m_caret_visible);
    EXPECT_EQ(m_edit->m_blink_count, 0);
    m_manager->set_focus(nullptr);
    EXPECT_FALSE(m_edit->m_caret_visible);
    m_manager->update_widgets();
    EXPECT_EQ(m_edit->m_blink_count, 0);
}

TEST_F(EditWidgetTest, APointGoesBeforeTheFirstCharacterWhoseMiddleIsPastIt) {
    m_edit->set_text(L"abcdefghij", true);
    struct Case {
        int left, x, index;
    };
    // Unscrolled, the first character spans 4 to 14 with its middle at 9, so x 9 still goes before
    // it and x 10 after it; the next middle is 19. Past the end the index is the text's length,
    // 10.
    const Case cases[] = {{0, 0, 0},    {0, 9, 0}, {0, 10, 1}, {0, 19, 1}, {0, 20, 2},
                          {0, 500, 10}, {3, 5, 0}, {3, 9, 0},  {3, 10, 4}, {3, 25, 5}};
    for (const Case& c : cases) {
        m_edit->m_left_pos = c.left;
        EXPECT_EQ(m_edit->get_char_at(c.x, 5), c.index) << c.left << " " << c.x;
    }
}

TEST_F(EditWidgetTest, FocusCursorScrollsByTenOrOneAndStopsInANarrowField) {
    m_edit->resize(10, 10, 100, 30); // 92 pixels of text
    m_edit->set_text(std::wstring(30, L'x'), true);
    struct Case {
        int cursor, left;
        bool big;
        int after;
    };
    // Nine characters fit. By single steps the field scrolls just far enough: cursor 30 needs 30 -
    // 9 = 21. By tens it may overshoot: from 21 over 11 to 1, or from 0 over 10 and 20 to 30,
    // which is held at 29, the last character.
    const Case cases[] = {{30, 0, true, 29},  {30, 0, false, 21}, {5, 21, true, 1},
                          {5, 21, false, 5},  {15, 0, true, 10},  {15, 40, true, 10},
                          {25, 10, false, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cursor) + " from " + std::to_string(c.left));
        m_edit->m_cursor_pos = c.cursor;
        m_edit->m_left_pos = c.left;
        m_edit->focus_cursor(c.big);
        EXPECT_EQ(m_edit->m_left_pos, c.after);
    }
    // Only 4 pixels are left, so no scrolling makes room for the cursor, and the search has to end
    // at the last character, 3 - 1 = 2.
    m_edit->resize(10, 10, 12, 30); // not one character wide
    m_edit->set_text(L"abc", true);
    m_edit->m_left_pos = 0;
    m_edit->focus_cursor(false);
    EXPECT_EQ(m_edit->m_left_pos, 2);
}

TEST_F(EditWidgetTest, MouseClicksDragsAndDoubleClicksPlaceAndSelect) {
    m_edit->set_text(L"abc def ghi", true);
    // Inside a letter of the field at x 10: the cursor goes before it.
    auto at = [](int index) { return 10 + index * 10 + 6; };
    m_manager->mouse_move(at(5), 20);
    m_manager->mouse_down(at(5), 20, 1);
    EXPECT_EQ(cursor(), 5);
    EXPECT_EQ(anchor(), -1);
    m_manager->mouse_move(at(1), 20);
    EXPECT_EQ(cursor(), 1);
    EXPECT_EQ(anchor(), 5);
    m_manager->mouse_up(at(1), 20, 1);
    EXPECT_EQ(anchor(), 5);
    m_manager->mouse_down(at(1), 20, 1);
    m_manager->mouse_up(at(1), 20, 1); // no drag: no selection
    EXPECT_EQ(anchor(), -1);

    // A double click selects a word; releasing elsewhere selects the word there.
    m_manager->mouse_down(at(4), 20, 2);
    EXPECT_EQ(anchor(), 4);
    EXPECT_EQ(cursor(), 7);
    m_manager->mouse_up(at(4), 20, 1);
    EXPECT_EQ(anchor(), 4);
    EXPECT_EQ(cursor(), 7);
    // Pressed in "def" and released in "ghi", which runs from 8 to 11: the word under the release
    // replaces the first one.
    m_manager->mouse_down(at(5), 20, 2);
    m_manager->mouse_move(at(9), 20);
    m_manager->mouse_up(at(9), 20, 1);
    EXPECT_EQ(anchor(), 8);
    EXPECT_EQ(cursor(), 11);
    EXPECT_FALSE(m_edit->m_word_select);
    // At the end there is no word to select.
    m_edit->m_cursor_pos = 11;
    m_edit->m_selection_anchor = -1;
    m_edit->select_word();
    EXPECT_EQ(anchor(), -1);
}

TEST_F(EditWidgetTest, TheTextCursorShowsOverTheField) {
    m_manager->mouse_move(20, 20);
    EXPECT_EQ(m_app->get_cursor(), 3);
    m_manager->mouse_move(20, 100);
    EXPECT_EQ(m_app->get_cursor(), 0);
    EXPECT_TRUE(m_edit->wants_focus());
}

TEST_F(EditWidgetTest, ATranslucentBackgroundRedrawsWhatLiesBelow) {
    lumo_test::LogWidget* below = make("below", 0, 0, 300, 100);
    m_manager->add_widget(below);
    // Added after the field, "below" would lie in front of it; the order has to match its name.
    m_manager->bring_to_front(m_edit.get());
    for (int alpha : {255, 128}) {
        m_edit->set_color(0, Lumo::Color(255, 255, 255, alpha));
        clear_dirty();
        m_edit->m_dirty = false;
        // The field itself is redrawn either way. At alpha 255 it covers what is beneath, but at
        // 128 the widget below shows through and has to be redrawn as well.
        type(L"a");
        EXPECT_TRUE(m_edit->m_dirty);
        EXPECT_EQ(below->m_dirty, alpha != 255) << alpha;
    }
    m_manager->remove_widget(below);
}

TEST_F(EditWidgetTest, DrawsTheTextThenTheSelectionOrCursorInTheirClips) {
    m_edit->resize(0, 0, 100, 30);
    m_edit->set_text(L"hello", true);
    m_edit->m_selection_anchor = 1;
    // SetUp's font had no log, so the field's own copy gets one here. The cast holds because that
    // copy is a GapFont, which derives from TestFont.
    static_cast<TestFont*>(m_edit->m_font)->m_log = &m_events;
    static_cast<TestFont*>(m_edit->m_font)->m_log_clip = true;
    take();
    const std::string frame[] = {"fill (0,0,100,30) c255.255.255.255 m0",
                                 "rect (0,0,99,29) c0.0.0.255 m0"};
    // The text is drawn twice: first in full in its own colour, then again clipped to the
    // selection or the cursor, so only the marked part can change colour.
    const std::string plain = "text hello @4,21 c0.0.0.255 clip (4,0,92,30)";
    // The selection from 1 to 5 is 40 pixels from x 14.
    EXPECT_EQ(draw(), (Events{frame[0], "fill (14,5,40,20) c0.0.0.255 m0", frame[1], plain,
                              "text hello @4,21 c255.255.255.255 clip (14,5,40,20)"}));
    // A visible cursor is two pixels wide at its place.
    m_edit->m_selection_anchor = -1;
    EXPECT_EQ(draw(), (Events{frame[0], "fill (54,5,2,20) c0.0.0.255 m0", frame[1], plain,
                              "text hello @4,21 c255.255.255.255 clip (54,5,2,20)"}));
    // Without focus no mark is filled and the text keeps its colour; the hidden cursor's end
    // of the selection moves by its two pixels.
    m_manager->set_focus(nullptr);
    m_edit->m_selection_anchor = 1;
    EXPECT_EQ(draw(),
              (Events{frame[0], frame[1], plain, "text hello @4,21 c0.0.0.255 clip (14,5,42,20)"}));
    // Scrolled by two characters, with the selection past the field's end clamped.
    m_manager->set_focus(m_edit.get());
    m_edit->set_text(std::wstring(12, L'x'), true);
    m_edit->m_selection_anchor = 0;
    m_edit->m_left_pos = 2;
    // Characters 0 to 12 would span x -16 to 104, which is cut to the text area, 4 to 96. Of the
    // twelve characters two are scrolled away and ten are drawn.
    Events scrolled = draw();
    EXPECT_EQ(scrolled[1], "fill (4,5,92,20) c0.0.0.255 m0");
    EXPECT_EQ(scrolled[3], "text xxxxxxxxxx @4,21 c0.0.0.255 clip (4,0,92,30)");
}

TEST_F(EditWidgetTest, OnATabletTheSystemCaretFollowsTheField) {
    m_manager->set_focus(nullptr);
    win::take_caret_calls();
    m_manager->set_focus(m_edit.get());
    EXPECT_TRUE(win::take_caret_calls().empty()); // never a tablet here

    m_app->m_tablet = true;
    m_app->m_width = 640;
    m_app->m_height = 480;
    m_manager->set_focus(nullptr);
    EXPECT_EQ(win::take_caret_calls(), (Events{"HideCaret", "DestroyCaret"}));
    m_manager->set_focus(m_edit.get());
    EXPECT_EQ(win::take_caret_calls(),
              (Events{"CreateCaret 0x0", "SetCaretPos 10,10", "ShowCaret"}));
    struct Case {
        int x, y;
        const char* call;
    };
    // The caret is kept 10 pixels inside the app's 640 by 480: 2,3 becomes 10,10 and 700,500
    // becomes 630,470.
    const Case cases[] = {{2, 3, "SetCaretPos 10,10"},
                          {300, 200, "SetCaretPos 300,200"},
                          {700, 500, "SetCaretPos 630,470"}};
    for (const Case& c : cases) {
        // The position is set without a resize, so the update alone has to place the caret.
        m_edit->m_x = c.x;
        m_edit->m_y = c.y;
        m_manager->update_widgets();
        EXPECT_EQ(win::take_caret_calls(), (Events{c.call}));
    }
}

} // namespace
