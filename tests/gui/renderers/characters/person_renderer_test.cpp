// The person renderer over a campaign level of the field: a person added to the level game gets
// one; while the person waits the scene darkens under its picture and its tooltip holds the game,
// and the tooltip's placement keeps it on the screen.
#include "gui/level/desktop_fixture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/renderers/characters/PersonRenderer.h"
#include "lib/controls/Tooltip_Text_Button.h"
#include "logic/game/persons/Person.h"
#include "lumo/controls/StaticControls.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;

constexpr int k_person_width = 60;
constexpr int k_person_height = 120;
// The three colour bytes differ (0x30, 0xA0, 0xE0), so a picture drawn with two channels swapped
// fails the comparison below.
constexpr std::uint32_t k_person_colour = 0xFF30A0E0u;
constexpr std::uint32_t k_person_canvas_colour = 0xFFFFFFFFu;

class PersonRendererTest : public gui_test::DesktopTest {
protected:
    // Puts the picture and the texts that anna() names on disk. This has to happen before level()
    // starts the desktop, so a test that wants other files must write them before that call too.
    void SetUp() override {
        DesktopTest::SetUp();
        ASSERT_TRUE(gui_test::write_solid_picture(program() / "data/gui/persons/anna.png",
                                                  k_person_width, k_person_height,
                                                  k_person_colour));
        const std::filesystem::path texts = program() / "data/en.xml";
        std::ifstream in(texts, std::ios::binary);
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // Inserted before the last closing menu tag, so the texts resolve under the path
        // menu/persons/anna. Without that tag rfind gives npos and insert throws
        // std::out_of_range.
        text.insert(text.rfind("</menu>"), "<persons><anna>Have you seen my cat?<complete_task>"
                                           "Thank you!</complete_task></anna></persons>");
        m_sandbox->write_file(texts.string(), text);
    }
    gui::GameDesktop& level() {
        start();
        return pushed_level("0;0");
    }
    // The image path has no extension and matches the anna.png written by SetUp, while the text
    // path matches the element inserted there. A change on either side has to be made on the
    // other.
    static logic::PersonParams anna() {
        logic::PersonParams params;
        params.image_path = "data/gui/persons/anna";
        params.lang_xml_path = "menu/persons/anna";
        params.move_params = {1000.0f, 4.0f, 1000.0f};
        params.tooltip_position = {10, 20};
        return params;
    }
    // The person in the level game, and the renderer the desktop made for it.
    std::shared_ptr<gui::PersonRenderer> add_person(gui::GameDesktop& desktop,
                                                    const std::shared_ptr<logic::Person>& person) {
        // Adding the person to the game is what makes the desktop create its renderer. The search
        // returns the first person renderer in the list, so this helper suits a desktop with one
        // person.
        desktop.game().add_obj(person);
        for (const auto& renderer : desktop.renderers())
            if (auto made = std::dynamic_pointer_cast<gui::PersonRenderer>(renderer))
                return made;
        return nullptr;
    }
    // Steps only the person, not the desktop or the renderer, so no tooltip exists yet when this
    // returns. The limit of 1000 steps of 0.05 ends the loop with false for a person that never
    // arrives.
    static bool slide_in(logic::Person& person) {
        for (int i = 0; i < 1000 && person.state() != logic::Person::shown; ++i)
            person.update(0.05f);
        return person.state() == logic::Person::shown;
    }
    // The renderer drawn on a white canvas of the desktop's size.
    static std::shared_ptr<Lumo::MemoryImage> drawn(gui::PersonRenderer& renderer) {
        auto canvas = std::make_shared<Lumo::MemoryImage>();
        canvas->Create(1024, 768);
        std::uint32_t* bits = canvas->GetBits();
        for (int i = 0; i < 1024 * 768; ++i)
            bits[i] = k_person_canvas_colour;
        // Follows the direct writes through GetBits and comes before the drawing, so that the
        // image knows its pixels changed.
        canvas->bits_changed();
        Lumo::Graphics g(canvas.get());
        renderer.draw(g);
        return canvas;
    }
    // Rows are 1024 pixels long, so this fits only the canvases of drawn(): (600, 100) is index
    // 100 * 1024 + 600 = 103000.
    static std::uint32_t pixel(const std::shared_ptr<Lumo::MemoryImage>& canvas, int x, int y) {
        return canvas->GetBits()[y * 1024 + x];
    }
};

TEST_F(PersonRendererTest, AWaitingPersonDarkensTheSceneShowsItsTooltipAndHoldsTheGame) {
    gui::GameDesktop& desktop = level();
    auto person = std::make_shared<logic::Person>(anna());
    std::shared_ptr<gui::PersonRenderer> renderer = add_person(desktop, person);
    ASSERT_TRUE(renderer) << "the desktop makes one for the person";
    EXPECT_FALSE(renderer->is_finished());
    ASSERT_TRUE(slide_in(*person));
    // Being shown does not lock the game by itself; the lock comes with the renderer's update
    // below.
    ASSERT_FALSE(desktop.game_locked());

    // A step of no time is enough: the update sees the state of the person and makes the tooltip,
    // with nothing moved.
    renderer->update(0.0f);
    const std::shared_ptr<zorva::game::lib::Tooltip_Text_Button> tooltip = renderer->tooltip();
    ASSERT_TRUE(tooltip);
    EXPECT_EQ(tooltip->parent(), &desktop);
    EXPECT_EQ(tooltip->text().text(), L"Have you seen my cat?");
    EXPECT_TRUE(desktop.game_locked());
    renderer->update(0.0f);
    EXPECT_EQ(renderer->tooltip(), tooltip) << "shown once";

    const auto canvas = drawn(*renderer);
    EXPECT_TRUE(gui_test::write_look_picture("person_renderer.png", canvas->GetBits(), 1024, 768));
    // One byte is enough here, since white darkened by black stays grey. Alpha 150 leaves 255 -
    // 150 = 105 of each channel, and the tolerance of 2 covers rounding in the blend.
    const std::uint32_t dark = pixel(canvas, 600, 100) & 0xFFu;
    EXPECT_NEAR(static_cast<int>(dark), 255 - 150, 2) << "black at alpha 150 over the desktop";
    EXPECT_EQ(pixel(canvas, 1023, 767) & 0xFFu, dark) << "the whole desktop";
    const auto at = person->position();
    // Half the picture's 60 by 120 is added to the person's position, so the sample falls in the
    // middle of the picture, away from its edges.
    const std::uint32_t shown =
        pixel(canvas, static_cast<int>(at.x) + 30, static_cast<int>(at.y) + 60);
    // Covers the three colour bytes and skips alpha. Had the darkening been drawn over the
    // picture, 0xE0 would come out near 92 instead of 224.
    for (const int shift : {0, 8, 16})
        EXPECT_NEAR(static_cast<int>(shown >> shift & 0xFFu),
                    static_cast<int>(k_person_colour >> shift & 0xFFu), 1)
            << "the picture bright on top";

    // The local shared pointer keeps the control alive through this call, so its parent can still
    // be read after the renderer has let go of it.
    renderer->on_tooltip_button();
    EXPECT_EQ(tooltip->parent(), nullptr) << "the control is gone";
    EXPECT_EQ(person->state(), logic::Person::disappearing) << "the person is answered";
    EXPECT_TRUE(person->task_started());
    EXPECT_FALSE(desktop.game_locked());
    renderer->update(0.0f);
    EXPECT_FALSE(renderer->tooltip());
    EXPECT_FALSE(desktop.game_locked()) << "let go once only";
    // The person is still disappearing here, so the darkening has to end with the waiting state
    // and not with the person's removal.
    const auto left = drawn(*renderer);
    EXPECT_EQ(pixel(left, 600, 100), k_person_canvas_colour)
        << "no darkening once the person leaves";

    // Back once its task is handed over: the other text.
    person->start_appear();
    // The task was started by the answer above, so this second visit takes its text from the
    // complete_task element.
    ASSERT_TRUE(slide_in(*person));
    renderer->update(0.0f);
    ASSERT_TRUE(renderer->tooltip());
    EXPECT_EQ(renderer->tooltip()->text().text(), L"Thank you!");
}

// Locks are counted, so a tooltip has to give back exactly the one it took. Both passes share one
// desktop, and each must leave it unlocked and without the person for the next.
TEST_F(PersonRendererTest, ATooltipThatGoesAnotherWayLetsTheGameGoOnce) {
    gui::GameDesktop& desktop = level();
    for (const bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed ? "the renderer destroyed" : "the person leaving");
        auto person = std::make_shared<logic::Person>(anna());
        // Made by hand so that the test owns it and reset() below really destroys it. The
        // desktop's list would keep its own renderer alive.
        auto renderer = std::make_shared<gui::PersonRenderer>(desktop, person);
        desktop.game().add_obj(person);
        ASSERT_TRUE(slide_in(*person));
        // With this hold and the tooltip's there are two. If the renderer let go twice, the game
        // would already be free at the check below; if it never did, it would stay locked after
        // unlock_game().
        desktop.lock_game(); // held by someone else as well
        renderer->update(0.0f);
        ASSERT_TRUE(renderer->tooltip());
        if (destroyed) {
            renderer.reset();
        } else {
            // Answers the person directly, past the renderer, which therefore learns of it only in
            // its next update.
            person->on_tooltip_button();
            renderer->update(0.0f);
            EXPECT_FALSE(renderer->tooltip());
        }
        EXPECT_TRUE(desktop.game_locked()) << "the other hold stays";
        desktop.unlock_game();
        EXPECT_FALSE(desktop.game_locked());
        desktop.game().remove_obj(person.get());
    }
}

TEST_F(PersonRendererTest, ADialogPersonOrOneWithoutPictureDrawsNothing) {
    gui::GameDesktop& desktop = level();
    logic::PersonParams talker = anna();
    // A dialog id makes this a dialog person, whose renderer reports itself finished from
    // construction, without any update.
    talker.dialog_before_task_id = "before";
    auto dialog = std::make_shared<logic::Person>(talker);
    gui::PersonRenderer dialog_renderer(desktop, dialog);
    EXPECT_TRUE(dialog_renderer.is_finished()) << "finished at once";
    EXPECT_EQ(pixel(drawn(dialog_renderer), 600, 100), k_person_canvas_colour);

    logic::PersonParams faceless = anna();
    // SetUp writes no picture of this name, so the renderer has nothing to load. The person itself
    // still slides in and waits as usual.
    faceless.image_path = "data/gui/persons/nobody";
    auto person = std::make_shared<logic::Person>(faceless);
    gui::PersonRenderer renderer(desktop, person);
    desktop.game().add_obj(person);
    ASSERT_TRUE(slide_in(*person));
    const auto canvas = drawn(renderer);
    EXPECT_EQ(pixel(canvas, 600, 100), k_person_canvas_colour) << "no darkening either";
    EXPECT_EQ(pixel(canvas, 10, 760), k_person_canvas_colour);
}

TEST_F(PersonRendererTest, TheTooltipMirrorsAtTheTopLeftAndWidensWhenTooTall) {
    level();
    struct Case {
        const char* what;
        zorva::math::Point2<int> point;
        bool mirrored_right;
        bool mirrored_down;
    } const cases[] = {
        {"in the middle: above and to the left", {600, 500}, false, false},
        {"at the top-left corner: to the right and downwards", {5, 5}, true, true},
        {"at the left edge: to the right", {5, 500}, true, false},
        {"at the top edge: downwards", {600, 5}, false, true},
    };
    // Shifts the tooltip sideways so that it overlaps the point by this much, on either side.
    constexpr int margin = gui::PersonRenderer::k_tooltip_margin;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zorva::game::lib::Tooltip_Text_Button tooltip("menu/game/persons/tooltip");
        tooltip.set_text(L"Have you seen my cat?");
        gui::place_person_tooltip(tooltip, c.point, margin);
        EXPECT_EQ(tooltip.flipped_horizontally(), c.mirrored_right);
        EXPECT_EQ(tooltip.flipped_vertically(), c.mirrored_down);
        // Read after the placing, because placing may widen the text and so change the size.
        const auto size = tooltip.dimensions();
        // At (600, 500) the right edge lies margin past the point and the bottom edge on it. At
        // (5, 5) the left edge is at 5 - margin and the top edge at 5.
        const zorva::math::Point2<int> expected{
            c.mirrored_right ? c.point.x - margin : c.point.x - size.width + margin,
            c.mirrored_down ? c.point.y : c.point.y - size.height};
        EXPECT_EQ(tooltip.position(), expected);
    }

    zorva::game::lib::Tooltip_Text_Button tall("menu/game/persons/tooltip");
    std::wstring long_text;
    for (int i = 0; i < 600; ++i)
        long_text += L"word ";
    tall.set_text(long_text);
    // Guards the rest of the test: the 600 words must exceed half the screen's height, 384, or
    // there would be no reason to widen.
    ASSERT_GT(tall.dimensions().height, 768 / 2);
    const int narrow = tall.text().dimensions().width;
    gui::place_person_tooltip(tall, {60, 700}, margin);
    EXPECT_GT(tall.text().dimensions().width, narrow);
    // Widening has a limit of two thirds of the screen, 682 pixels in integer arithmetic, so a
    // very long text cannot spread across the whole of it.
    EXPECT_LE(tall.text().dimensions().width, 1024 * 2 / 3);
    EXPECT_GE(tall.position().y, 0) << "kept on the screen";
    EXPECT_LE(tall.position().x + tall.dimensions().width, 1024);
}

} // namespace
