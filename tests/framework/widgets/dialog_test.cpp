/*
 * Checks how Dialog sizes itself, makes and places its buttons, draws, drags and waits for an
 * answer, and how DialogButton draws its face. The fixture installs a font maker whose fonts write
 * their texts into m_drawn, while a recording image collects the shapes. Dialogs from make()
 * belong to the fixture and the manager gets plain pointers, so tear-down takes them out of the
 * manager before freeing them. The wait test replaces the app and has to leave a new one behind
 * for tear-down.
 */
#include "framework/graphics/drawing/recording_image.h"
#include "framework/widgets/Dialog.h"
#include "framework/widgets/DialogButton.h"
#include "framework/widgets/system_font.h"
#include "framework/widgets/widget_fixture.h"

#include <algorithm>
#include <functional>

#include <climits>
#include <memory>

namespace {

using Lumo::Dialog;
using Lumo::DialogButton;
using Lumo::testing::RecordingImage;
using lumo_test::Events;
using lumo_test::TestFont;

// Dialogs whose system fonts are test fonts: 10 pixels a character, height 20, ascent 16.
class DialogTest : public lumo_test::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        m_manager->m_width = 200;
        m_manager->m_height = 200;
        // The maker captures the fixture, so TearDown has to take it away again.
        Lumo::set_system_font_maker(
            [this](const std::wstring& face, int points, int, bool, bool, bool) -> Lumo::Font* {
                m_fonts_made.push_back(std::string(face.begin(), face.end()) + " " +
                                       std::to_string(points));
                return new TestFont(&m_drawn);
            });
        m_button_image.m_file_path = "buttons";
        m_component.m_file_path = "box";
    }
    void TearDown() override {
        m_manager->remove_all_widgets(false, true);
        m_dialogs.clear();
        Lumo::set_system_font_maker(nullptr);
        WidgetTest::TearDown();
    }
    Dialog* make(int mode, const std::wstring& header, const std::wstring& lines,
                 const std::wstring& footer, Lumo::Image* buttons = nullptr,
                 Lumo::Image* component = nullptr) {
        // The vector holds pointers, so a dialog stays where it is when later ones are added, and
        // the returned pointer is good until TearDown.
        m_dialogs.push_back(
            std::make_unique<Dialog>(component, buttons, 7, false, header, lines, footer, mode));
        return m_dialogs.back().get();
    }
    Events draw(Dialog* dialog) {
        Lumo::Graphics g(&m_screen);
        dialog->draw(&g);
        Events calls = m_screen.take();
        for (std::string& text : m_drawn)
            calls.push_back(text);
        m_drawn.clear();
        return calls;
    }

    Events m_fonts_made;
    Events m_drawn; // texts the test fonts drew
    RecordingImage m_screen{400, 400};
    RecordingImage m_button_image{60, 30};
    RecordingImage m_component{64, 64};
    std::vector<std::unique_ptr<Dialog>> m_dialogs;
};

// The gap above a part counts only when something stands above it: a line alone gives 48 + 20,
// below a header 48 + 20 + 10 + 20. The 8 below the buttons is there even when they stand alone.
TEST_F(DialogTest, PreferredHeightAddsThePartsThatArePresent) {
    // Insets 48; header 20 - 0; lines one line of 20 after 10; footer 8 + 20; buttons 8 + 24 + 8.
    struct Row {
        int mode;
        const wchar_t* header;
        const wchar_t* lines;
        const wchar_t* footer;
        int height;
    } rows[] = {
        {2, L"", L"", L"", 48 + 24 + 8},
        {0, L"", L"", L"", 48},
        {0, L"Head", L"", L"", 48 + 20},
        {0, L"", L"line", L"", 48 + 20},
        {0, L"Head", L"line", L"", 48 + 20 + 10 + 20},
        {0, L"", L"", L"Foot", 48 + 20},
        {1, L"Head", L"", L"Foot", 48 + 20 + 8 + 20 + 8 + 24 + 8},
        // The footer of mode 3 labels the button and is not a line.
        {3, L"", L"", L"Foot", 48 + 24 + 8},
        {1, L"Head", L"line", L"Foot", 48 + 20 + 10 + 20 + 8 + 20 + 8 + 24 + 8},
    };
    for (const Row& row : rows)
        EXPECT_EQ(make(row.mode, row.header, row.lines, row.footer)->get_preferred_height(200),
                  row.height)
            << row.mode << " " << row.header << row.lines << row.footer;
    // Lines wrap into the width less the side insets and 4.
    Dialog* wrapped = make(0, L"", L"aaaa bbbb cccc", L"");
    // The text gets 100 pixels, which is 10 characters: "aaaa bbbb" takes 90 and "cccc" no longer
    // fits, so there are two lines of 20.
    EXPECT_EQ(wrapped->get_preferred_height(48 + 4 + 100), 48 + 40);
    EXPECT_EQ(m_fonts_made.front(), "Arial Unicode MS 14");
}

// Mode 0 has no button, 1 and 2 have a pair, and 3 a single one labelled with the footer. An
// absent button is a null pointer.
TEST_F(DialogTest, ButtonModesMakeTheirButtons) {
    Dialog* none = make(0, L"", L"", L"");
    EXPECT_EQ(none->m_yes_button, nullptr);
    EXPECT_EQ(none->m_no_button, nullptr);
    Dialog* yes_no = make(1, L"", L"", L"");
    EXPECT_EQ(yes_no->m_yes_button->m_label, L"Yes");
    EXPECT_EQ(yes_no->m_yes_button->m_id, 1000);
    EXPECT_EQ(yes_no->m_no_button->m_label, L"No");
    EXPECT_EQ(yes_no->m_no_button->m_id, 1001);
    Dialog* ok_cancel = make(2, L"", L"", L"");
    EXPECT_EQ(ok_cancel->m_yes_button->m_label, L"OK");
    EXPECT_EQ(ok_cancel->m_no_button->m_label, L"CANCEL");
    Dialog* footer = make(3, L"", L"", L"Continue");
    EXPECT_EQ(footer->m_yes_button->m_label, L"Continue");
    EXPECT_EQ(footer->m_no_button, nullptr);
    EXPECT_TRUE(footer->m_yes_button->m_hand_cursor);
    EXPECT_EQ(footer->m_button_height, 24);
    // The button height comes from the image when there is one, here 30, and is 24 without.
    EXPECT_EQ(make(1, L"", L"", L"", &m_button_image)->m_button_height, 30);
    EXPECT_EQ(footer->m_zorder, 1);
}

TEST_F(DialogTest, WithoutAButtonImageTheLabelsAreBlackAndColoursReachBothButtons) {
    Dialog* plain = make(1, L"", L"", L"");
    for (DialogButton* button : {plain->m_yes_button, plain->m_no_button}) {
        EXPECT_EQ(button->get_color(0), Lumo::Color(0, 0, 0));
        EXPECT_EQ(button->get_color(1), Lumo::Color(0, 0, 0));
    }
    Dialog* imaged = make(1, L"", L"", L"", &m_button_image);
    EXPECT_EQ(imaged->m_yes_button->get_color(0), Lumo::Color(255, 255, 255));
    // Colours 3 and 4 of the dialog become colours 0 and 1 of both buttons.
    imaged->set_color(3, Lumo::Color(1, 2, 3));
    imaged->set_color(4, Lumo::Color(4, 5, 6));
    for (DialogButton* button : {imaged->m_yes_button, imaged->m_no_button}) {
        EXPECT_EQ(button->get_color(0), Lumo::Color(1, 2, 3));
        EXPECT_EQ(button->get_color(1), Lumo::Color(4, 5, 6));
    }
    EXPECT_EQ(imaged->get_color(5), Lumo::Color(80, 80, 80));
}

// Each side keeps an inset of 24 and the buttons stand 8 apart: (300 - 48 - 8) / 2 = 122 wide, the
// first at 100 + 24 = 124 and the second at 124 + 122 + 8 = 254. Their top is 50 + 200 - 24 - 24 =
// 202.
TEST_F(DialogTest, ButtonsArePlacedAlongTheBottom) {
    Dialog* two = make(1, L"", L"", L"");
    two->resize(100, 50, 300, 200);
    EXPECT_EQ(two->m_yes_button->get_rect(), Lumo::Rect(124, 202, 122, 24));
    EXPECT_EQ(two->m_no_button->get_rect(), Lumo::Rect(254, 202, 122, 24));
    two->m_button_side_spacing = 5;
    // Background insets are added to the 24 on each side: the width loses 1 + 3 + 48 = 52, and the
    // top becomes 200 - 4 - 24 - 24 = 148.
    two->m_background_insets = Lumo::Insets(1, 2, 3, 4);
    two->resize(0, 0, 300, 200);
    // (300 - 52 - 10 - 8) / 2 = 115, from 1 + 24 + 5.
    EXPECT_EQ(two->m_yes_button->get_rect(), Lumo::Rect(30, 148, 115, 24));
    EXPECT_EQ(two->m_no_button->get_rect(), Lumo::Rect(153, 148, 115, 24));
    Dialog* one = make(3, L"", L"", L"Go");
    one->resize(100, 50, 300, 200);
    EXPECT_EQ(one->m_yes_button->get_rect(), Lumo::Rect(124, 202, 252, 24));
}

TEST_F(DialogTest, DrawnWithoutAnImage) {
    // The footer is missing from the expected texts because in mode 3 it labels the button, which
    // the dialog's own draw does not paint. The two half-transparent bands do not overlap: the
    // right one ends at 24 + 114 = 138, where the lower one begins.
    Dialog* dialog = make(3, L"Head", L"line", L"Foot");
    dialog->resize(0, 0, 200, 150);
    EXPECT_EQ(draw(dialog), (Events{
                                "rect (12,12,175,125) c255.255.255.255 m0",
                                "fill (13,13,174,124) c80.80.80.255 m0",
                                "fill (188,24,12,114) c0.0.0.128 m0",
                                "fill (24,138,176,12) c0.0.0.128 m0",
                                // Header centred on the baseline 24 + 16, lines from 40 + 4 + 10,
                                // centred too: the writers read justification 0 so.
                                "text Head @80,40 c255.255.255.255",
                                "text line @80,70 c255.255.0.255",
                            }));
    Dialog* footer = make(0, L"", L"", L"Foot");
    footer->resize(0, 0, 200, 150);
    Events calls = draw(footer);
    EXPECT_EQ(calls.back(), "text Foot @80,52 c255.255.255.255");
}

TEST_F(DialogTest, DrawnWithAComponentImageAsANinePartBox) {
    Dialog* dialog = make(0, L"", L"", L"", nullptr, &m_component);
    dialog->m_background_insets = Lumo::Insets(2, 3, 4, 5);
    dialog->resize(0, 0, 100, 80);
    Events calls = draw(dialog);
    // The loop below would pass on an empty list. Each call has to name the image, so a plain fill
    // fails.
    ASSERT_FALSE(calls.empty());
    for (const std::string& call : calls)
        EXPECT_NE(call.find("box"), std::string::npos) << call;
}

// The manager is 200 by 200 and the dialog 100 by 80, so its corner may go from -8,-8 to 108,128.
TEST_F(DialogTest, ADragStopsEightPixelsPastTheManagersEdges) {
    Dialog* dialog = make(1, L"", L"", L"");
    dialog->resize(50, 50, 100, 80);
    m_manager->add_widget(dialog);
    dialog->mouse_down(10, 10, 0, 2); // a double click does not drag
    EXPECT_FALSE(dialog->m_dragging);
    dialog->mouse_down(10, 10, 1, 1);
    EXPECT_TRUE(dialog->m_dragging);
    EXPECT_EQ(m_app->get_cursor(), 2);
    // Positions are relative to the dialog: the pointer went from 10,10 to 20,15, so the dialog
    // moves by 10,5.
    dialog->mouse_drag(20, 15);
    EXPECT_EQ(dialog->get_rect(), Lumo::Rect(60, 55, 100, 80));
    EXPECT_EQ(dialog->m_yes_button->m_y, 55 + 80 - 24 - 24);
    dialog->mouse_drag(-500, -500);
    EXPECT_EQ(dialog->get_rect(), Lumo::Rect(-8, -8, 100, 80));
    EXPECT_EQ(dialog->m_drag_x, 8); // the grab point stays inside
    EXPECT_EQ(dialog->m_drag_y, 8);
    dialog->mouse_drag(900, 900);
    EXPECT_EQ(dialog->get_rect(), Lumo::Rect(108, 128, 100, 80));
    // On the far side the grab point is held 9 pixels in: 100 - 9 = 91 and 80 - 9 = 71.
    EXPECT_EQ(dialog->m_drag_x, 91);
    EXPECT_EQ(dialog->m_drag_y, 71);
    dialog->mouse_up(0, 0, 2, 1);
    EXPECT_FALSE(dialog->m_dragging);
    EXPECT_EQ(m_app->get_cursor(), 0);
    dialog->mouse_drag(5, 5);
    EXPECT_EQ(dialog->get_rect(), Lumo::Rect(108, 128, 100, 80));
}

TEST_F(DialogTest, ButtonsJoinTheManagerInFrontOfTheDialogAndLeaveOnce) {
    Dialog* dialog = make(1, L"", L"", L"");
    add("below", 0, 0, 10, 10);
    m_manager->add_widget(dialog);
    EXPECT_TRUE(m_manager->has_widget(dialog->m_yes_button));
    EXPECT_TRUE(m_manager->has_widget(dialog->m_no_button));
    add("above", 0, 0, 10, 10);
    // This has to bring the buttons directly in front of the dialog, although "above" was added
    // after them.
    dialog->order_changed();
    auto it = std::find(m_manager->m_widgets.begin(), m_manager->m_widgets.end(), dialog);
    ASSERT_NE(it, m_manager->m_widgets.end());
    ++it;
    EXPECT_TRUE(*it == dialog->m_yes_button || *it == dialog->m_no_button);
    m_manager->remove_widget(dialog);
    EXPECT_FALSE(m_manager->has_widget(dialog->m_yes_button));
    // The second call that descendants receive finds nothing left to do.
    dialog->removed_from_manager(m_manager);
    EXPECT_EQ(m_manager->m_widgets.size(), 2u);
}

TEST_F(DialogTest, ButtonEventsReachTheListenerAndSetTheResult) {
    Dialog* dialog = make(2, L"", L"", L"");
    EXPECT_EQ(dialog->m_dialog_listener, m_app.get());
    // Ids 5 and 999 belong to no button and are dropped, and holding a button is not passed on, so
    // the app sees one press and one release. The result stays at INT_MAX, meaning no answer,
    // until a button's release sets it.
    dialog->button_press(1000);
    dialog->button_press(5);
    dialog->button_held(1000);
    EXPECT_EQ(dialog->m_result, INT_MAX);
    dialog->button_release(999);
    EXPECT_EQ(dialog->m_result, INT_MAX);
    dialog->button_release(1001);
    EXPECT_EQ(dialog->m_result, 1001);
    EXPECT_EQ(m_app->m_events, (Events{"press 2007", "release 3007"}));
}

// The loop steps of wait_for_result, counted; the release comes on the third.
class WaitingApp : public lumo_test::TestApp {
public:
    bool update_app_step(bool* updated) override {
        if (updated)
            *updated = true;
        if (++m_steps == 3 && m_on_third)
            m_on_third();
        // False from the hundredth step on, to signal the end if the wait does not finish by
        // itself.
        return m_steps < 100;
    }
    int m_steps = 0;
    std::function<void()> m_on_third;
};

TEST_F(DialogTest, WaitForResultEndsWithTheReleasedButtonOrWhenRemoved) {
    // The fixture's app is given up first, so the two apps do not exist side by side.
    m_manager->remove_all_widgets(false, true);
    m_app.reset();
    auto app = std::make_unique<WaitingApp>();
    Dialog* dialog = app->do_dialog(4, false, L"", L"Sure?", L"", 1);
    app->m_on_third = [&] { dialog->m_no_button->m_listener->button_release(1001); };
    // With true the wait also kills the dialog, so its pointer is not used afterwards.
    EXPECT_EQ(dialog->wait_for_result(true), 1001);
    EXPECT_EQ(app->m_steps, 3);
    EXPECT_EQ(app->get_dialog(4), nullptr); // killed by the wait

    Dialog* removed = app->do_dialog(5, false, L"", L"Gone", L"", 1);
    // Counted again from zero, or the third step would already be past and the action would not
    // run.
    app->m_steps = 0;
    app->m_on_third = [&] { app->m_widget_manager->remove_widget(removed); };
    // Removal ends the wait without an answer, so the result is still INT_MAX; with false the app
    // keeps the dialog registered.
    EXPECT_EQ(removed->wait_for_result(false), INT_MAX);
    EXPECT_EQ(app->m_steps, 3);
    EXPECT_EQ(app->get_dialog(5), removed);
    m_manager = app->m_widget_manager;
    app->m_widget_manager->remove_all_widgets(false, true);
    app.reset();
    // TearDown works on m_app and m_manager, so both have to point to live objects again.
    m_app = std::make_unique<lumo_test::TestApp>();
    m_manager = m_app->m_widget_manager;
}

TEST_F(DialogTest, TheButtonFaceIsANinePartBoxOfOneCel) {
    DialogButton button(&m_component, 1000, nullptr);
    button.resize(0, 0, 80, 24);
    button.m_label = L"OK";
    // Each state has its own 32 by 32 cel, so a blit's source corner tells which one was drawn.
    button.m_normal_rect = Lumo::Rect(0, 0, 32, 32);
    button.m_over_rect = Lumo::Rect(32, 0, 32, 32);
    button.m_down_rect = Lumo::Rect(0, 32, 32, 32);
    Lumo::Graphics g(&m_screen);
    button.draw(&g);
    EXPECT_EQ(m_fonts_made, (Events{"Arial Unicode MS 12"}));
    // Label: x = (80 - 20) / 2, y = (16 + 24 - 0 - 2 - 1) / 2.
    EXPECT_EQ(m_drawn, (Events{"text OK @30,18 c255.255.255.255"}));
    Events normal = m_screen.take();
    ASSERT_FALSE(normal.empty());
    EXPECT_NE(normal.front().find("from (0,0,"), std::string::npos) << normal.front();
    m_drawn.clear();
    // Pressed: the down cel; the label moves by its offset (the context carries the shift).
    button.m_is_down = true;
    button.m_is_over = true;
    // Only x is shifted: 30 + 2 = 32, while the baseline stays at 18.
    button.m_text_offset_x = 2;
    button.draw(&g);
    EXPECT_EQ(m_drawn, (Events{"text OK @32,18 c255.255.255.255"}));
    EXPECT_EQ(g.m_trans_x, 0.0f); // the shift is undone
    Events pressed = m_screen.take();
    EXPECT_NE(pressed.front().find("from (0,32,"), std::string::npos) << pressed.front();
    // Without a component image it is a plain button.
    DialogButton plain(nullptr, 1001, nullptr);
    plain.resize(0, 0, 80, 24);
    plain.draw(&g);
    Events calls = m_screen.take();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "fill (0,0,80,24) c212.212.212.255 m0");
}

} // namespace
