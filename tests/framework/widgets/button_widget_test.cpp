/*
 * Drives a ButtonWidget and compares what it reports and draws with lists of text lines. Mouse
 * moves, clicks and updates go in through the widget manager, and the listener appends each
 * callback to the fixture's event log, which take() hands over and empties. Drawing tests set the
 * button's state fields directly and read the calls recorded by an image used as the screen. The
 * label tests use a font that writes to the same log.
 */
#include "framework/widgets/widget_fixture.h"

#include "framework/graphics/drawing/recording_image.h"
#include "framework/widgets/ButtonListener.h"
#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/system_font.h"

#include <algorithm>

namespace {

using Lumo::ButtonWidget;
using Lumo::Rect;
using Lumo::testing::RecordingImage;
using lumo_test::Events;
using lumo_test::TestFont;

// Turns each callback into one line of text, so a single comparison checks order, ids and
// arguments together; a press of id 7 with count 2 becomes "press 7 n2".
class LogListener : public Lumo::ButtonListener {
public:
    explicit LogListener(Events* log) : m_log(log) {}
    void button_press(int id, int count) override {
        m_log->push_back("press " + std::to_string(id) + " n" + std::to_string(count));
    }
    void button_release(int id) override { m_log->push_back("release " + std::to_string(id)); }
    void button_held(int id) override { m_log->push_back("held " + std::to_string(id)); }
    void button_mouse_enter(int id) override { m_log->push_back("enter " + std::to_string(id)); }
    void button_mouse_leave(int id) override { m_log->push_back("leave " + std::to_string(id)); }
    void button_mouse_move(int id, int x, int y) override {
        m_log->push_back("move " + std::to_string(id) + " " + std::to_string(x) + "," +
                         std::to_string(y));
    }

    Events* m_log;
};

class ButtonWidgetTest : public lumo_test::WidgetTest {
protected:
    // The base set-up comes first because it provides the manager used here. The button covers x
    // 10 to 109 and y 10 to 39, so a mouse at 15,15 is inside and reaches it as 5,5.
    void SetUp() override {
        WidgetTest::SetUp();
        m_button = std::make_unique<ButtonWidget>(7, &m_listener);
        m_button->resize(10, 10, 100, 30);
        m_manager->add_widget(m_button.get());
        // Recorded blits name their source by this path, so the expected calls can say which image
        // was drawn.
        for (auto [image, name] : {std::pair{&m_normal, "normal"},
                                   {&m_over, "over"},
                                   {&m_down, "down"},
                                   {&m_disabled, "disabled"}})
            image->m_file_path = name;
    }
    void TearDown() override {
        // The manager holds a plain pointer, so the button leaves it before it is destroyed.
        m_manager->remove_widget(m_button.get());
        m_button.reset();
        Lumo::set_system_font_maker(nullptr);
        WidgetTest::TearDown();
    }
    // What a draw of the button sends to the screen and the font.
    Events draw() {
        Lumo::Graphics g(&m_screen);
        m_button->draw(&g);
        Events calls = m_screen.take();
        // Font texts are appended after the screen calls, whatever order they were drawn in.
        for (std::string& text : take())
            calls.push_back(text);
        return calls;
    }

    LogListener m_listener{&m_events};
    std::unique_ptr<ButtonWidget> m_button;
    RecordingImage m_screen{200, 200};
    RecordingImage m_normal{100, 30};
    RecordingImage m_over{100, 30};
    RecordingImage m_down{100, 30};
    RecordingImage m_disabled{100, 30};
};

// Two updates while pressed give two held lines; the third comes after the pointer has left and
// gives none. The mouse-up at 150,150 adds nothing either.
TEST_F(ButtonWidgetTest, PressLeaveReleaseReportsNoRelease) {
    m_manager->mouse_move(15, 15);
    m_manager->mouse_down(15, 15, 1);
    m_manager->update_widgets();
    m_manager->update_widgets();
    m_manager->mouse_move(150, 150);
    m_manager->update_widgets();
    m_manager->mouse_up(150, 150, 1);
    EXPECT_EQ(take(),
              (Events{"enter 7", "move 7 5,5", "press 7 n1", "held 7", "held 7", "leave 7"}));

    // Over the button a click reports its release; a right double click its count.
    m_manager->mouse_move(20, 20);
    m_manager->mouse_down(20, 20, -2);
    m_manager->mouse_up(20, 20, -2);
    EXPECT_EQ(take(), (Events{"enter 7", "move 7 10,10", "press 7 n2", "release 7"}));
}

TEST_F(ButtonWidgetTest, AReleaseNeedsTheApplicationFocus) {
    m_manager->mouse_move(15, 15);
    m_manager->mouse_down(15, 15, 1);
    m_manager->app_lost_focus();
    m_manager->mouse_up(15, 15, 1);
    // Only the release is counted, so other callbacks around the loss of focus do not matter here.
    Events events = take();
    EXPECT_EQ(std::count(events.begin(), events.end(), "release 7"), 0);
}

// Entering only starts the fade: each update adds 0.1, so nine leave it below 1 and the tenth
// reaches it. Leaving then takes off 0.25 per update, with 0.25 left after three and nothing after
// four.
TEST_F(ButtonWidgetTest, TheOverImageFadesInAndOut) {
    m_button->m_button_image = &m_normal;
    m_button->m_over_image = &m_over;
    m_button->m_over_alpha_fade_in_speed = 0.1;
    m_button->m_over_alpha_speed = 0.25;
    m_manager->mouse_move(15, 15);
    for (int i = 0; i < 9; ++i)
        m_manager->update_widgets();
    EXPECT_LT(m_button->m_over_alpha, 1.0);
    m_manager->update_widgets();
    EXPECT_EQ(m_button->m_over_alpha, 1.0);

    m_manager->mouse_move(150, 150);
    EXPECT_EQ(m_button->m_over_alpha, 1.0);
    for (int i = 0; i < 3; ++i)
        m_manager->update_widgets();
    EXPECT_GT(m_button->m_over_alpha, 0.0);
    m_manager->update_widgets();
    EXPECT_EQ(m_button->m_over_alpha, 0.0);

    // Without a fade-out speed the over image goes at once; entering starts from nothing.
    m_button->m_over_alpha_speed = 0;
    // No update runs between the two moves, so the enter and leave handling itself has to drop the
    // value.
    m_button->m_over_alpha = 0.5;
    m_manager->mouse_move(15, 15);
    m_manager->mouse_move(150, 150);
    EXPECT_EQ(m_button->m_over_alpha, 0.0);
}

TEST_F(ButtonWidgetTest, TheImageFollowsTheState) {
    struct Case {
        const char* name;
        std::function<void(ButtonWidget&)> setup;
        // A half over alpha draws the normal image in full, then the over image with alpha 127, as
        // 0.5 * 255 = 127.5 is cut to a whole number. At 1.0 the normal image is left out.
        Events calls;
    };
    const std::string white = " c255.255.255.255 m0";
    const Case cases[] = {
        {"normal", [](ButtonWidget&) {}, {"blit normal at 0,0 from (0,0,100,30)" + white}},
        {"over",
         [](ButtonWidget& b) { b.m_is_over = true; },
         {"blit over at 0,0 from (0,0,100,30)" + white}},
        {"down",
         [](ButtonWidget& b) {
             b.m_is_over = true;
             b.m_is_down = true;
         },
         {"blit down at 0,0 from (0,0,100,30)" + white}},
        {"down without a down image",
         [](ButtonWidget& b) {
             // With no down image the over image takes its place, moved by 1,1 to look pressed.
             b.m_is_over = b.m_is_down = true;
             b.m_down_image = nullptr;
         },
         {"blit over at 1,1 from (0,0,100,30)" + white}},
        {"down outside shows over",
         [](ButtonWidget& b) { b.m_is_down = true; },
         {"blit over at 0,0 from (0,0,100,30)" + white}},
        {"disabled",
         [](ButtonWidget& b) { b.m_disabled = true; },
         {"blit disabled at 0,0 from (0,0,100,30)" + white}},
        {"inverted idle looks pressed",
         [](ButtonWidget& b) { b.m_inverted = true; },
         {"blit down at 0,0 from (0,0,100,30)" + white}},
        {"cels of one sheet",
         [](ButtonWidget& b) {
             // With only the normal image left, the state picks a rectangle instead: the over cel
             // starts at x 20 of the same sheet.
             b.m_over_image = b.m_down_image = b.m_disabled_image = nullptr;
             b.m_normal_rect = Rect(0, 0, 20, 10);
             b.m_over_rect = Rect(20, 0, 20, 10);
             b.m_is_over = true;
         },
         {"blit normal at 0,0 from (20,0,20,10)" + white}},
        {"over alpha blends over the normal image",
         [](ButtonWidget& b) { b.m_over_alpha = 0.5; },
         {"blit normal at 0,0 from (0,0,100,30)" + white,
          "blit over at 0,0 from (0,0,100,30) c255.255.255.127 m0"}},
        {"full over alpha alone",
         [](ButtonWidget& b) { b.m_over_alpha = 1.0; },
         {"blit over at 0,0 from (0,0,100,30)" + white}},
    };
    // The cases share one button, so each first puts back the images, rectangles and flags; a null
    // image or a set flag would otherwise carry over.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ButtonWidget& b = *m_button;
        b.m_button_image = &m_normal;
        b.m_over_image = &m_over;
        b.m_down_image = &m_down;
        b.m_disabled_image = &m_disabled;
        b.m_normal_rect = b.m_over_rect = b.m_down_rect = b.m_disabled_rect = Rect();
        b.m_is_over = b.m_is_down = b.m_disabled = b.m_inverted = false;
        b.m_over_alpha = 0;
        test.setup(b);
        EXPECT_EQ(draw(), test.calls);
    }
}

// On 40 by 20 the light lines along the top and left stop one pixel short, at 39 and 19, leaving
// those corners to the dark lines at y 19 and x 39. The shadow lies one pixel further in, at y 18
// and x 38.
TEST_F(ButtonWidgetTest, TheBevelFramePressedAndUnpressed) {
    m_button->resize(10, 10, 40, 20);
    const std::string light = "c255.255.255.255 m0", dark = "c0.0.0.255 m0",
                      shadow = "c132.132.132.255 m0";
    EXPECT_EQ(draw(), (Events{"fill (0,0,40,20) c212.212.212.255 m0", "fill (0,0,39,1) " + light,
                              "fill (0,0,1,19) " + light, "fill (0,19,40,1) " + dark,
                              "fill (39,0,1,20) " + dark, "fill (1,18,38,1) " + shadow,
                              "fill (38,1,1,18) " + shadow}));
    // Pressed, light and dark change places and the shadow moves inside the top and left edges,
    // starting at 1,1.
    m_button->m_is_down = m_button->m_is_over = true;
    EXPECT_EQ(draw(), (Events{"fill (0,0,40,20) c212.212.212.255 m0", "fill (0,0,39,1) " + dark,
                              "fill (0,0,1,19) " + dark, "fill (0,19,40,1) " + light,
                              "fill (39,0,1,20) " + light, "fill (1,1,37,1) " + shadow,
                              "fill (1,1,1,17) " + shadow}));
    m_button->m_frame_no_draw = true;
    EXPECT_TRUE(draw().empty());
}

TEST_F(ButtonWidgetTest, TheLabelPosition) {
    TestFont font(&m_events);
    m_button->set_font(&font);
    m_button->m_label = L"OK";
    m_button->m_frame_no_draw = true;
    m_button->set_color(1, Lumo::Color(200, 0, 0));
    // Width 100, height 30, label 20 wide, ascent 16: y = (30 + 16 - 2 - 1) / 2.
    EXPECT_EQ(draw(), (Events{"text OK @40,21 c0.0.0.255"}));
    // Justification 1 puts the label against the right edge, 100 - 20 = 80; 2 puts it at x 0.
    m_button->m_label_justify = 1;
    EXPECT_EQ(draw(), (Events{"text OK @80,21 c0.0.0.255"}));
    m_button->m_label_justify = 2;
    m_button->m_is_over = true;
    EXPECT_EQ(draw(), (Events{"text OK @0,21 c200.0.0.255"}));
    m_button->m_is_down = true;
    EXPECT_EQ(draw(), (Events{"text OK @1,22 c200.0.0.255"}));
}

TEST_F(ButtonWidgetTest, TheSystemFontIsMadeOnlyForALabel) {
    Events made;
    // The maker logs each call, so a font made again on the second labelled draw would show up as
    // a second line.
    Lumo::set_system_font_maker([&](const std::wstring& face, int points, int char_set, bool bold,
                                    bool italic, bool underline) -> Lumo::Font* {
        made.push_back(std::string(face.begin(), face.end()) + " " + std::to_string(points) + " " +
                       std::to_string(char_set) + (bold || italic || underline ? " styled" : ""));
        return new TestFont(nullptr);
    });
    m_button->m_frame_no_draw = true;
    draw();
    EXPECT_TRUE(made.empty());
    EXPECT_EQ(m_button->m_font, nullptr);
    m_button->m_label = L"Go";
    draw();
    draw();
    EXPECT_EQ(made, (Events{"Arial Unicode MS 10 0"}));
    EXPECT_NE(m_button->m_font, nullptr);
}

} // namespace
