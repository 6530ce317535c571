// The renderer of a place waiting for its object, as a timeline: the outline at the place before
// the object is placed, the sound and the fades once it is, the star train of a hint with the
// hint cursor after it, the look-up of a place's renderer by name and by point, and a place whose
// pictures can never be made.
#include "gui/level/desktop_fixture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/actions/gui_game_actions.h"
#include "gui/renderers/TooltipRenderer.h"
#include "gui/renderers/objects/ObjRenderer.h"
#include "gui/renderers/task_elements/TaskPlaceObjectRenderer.h"
#include "gui/renderers/tips/tip_renderers.h"
#include "lib/images/ImagesCache.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/game/Plane.h"
#include "logic/game/game/Game.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/tasks/managers/TaskPlaceObjManager.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
using Point = zorva::math::Point2<float>;

// A burst that is done at once, so the desktop drops it as it comes.
class DoneBurst : public gui::BasicGameRenderer {
public:
    explicit DoneBurst(gui::GameDesktop& desktop) : BasicGameRenderer(desktop, -1, 0) {}
    bool is_finished() override { return true; }
    void draw(Lumo::Graphics&) override {}
    void draw_under(Lumo::Graphics&) override {}
    void update(float) override {}
    bool visible_when_locked() const override { return false; }
};

// What a burst was asked with.
struct BurstRequest {
    float game_time;
    // Held without ownership and meant for comparing identity with the renderer's own outline
    // picture, so a test must keep that renderer alive until it has compared.
    const Lumo::Image* image;
    std::int32_t zone;
    std::int32_t plane;
    Point corner;
    float alpha_factor;
};

// Opaque black with the alpha in the top byte. Canvases are filled with this exact value, so a
// pixel nothing was drawn on compares equal to it.
constexpr std::uint32_t k_place_black = 0xFF000000u;

// The outline's white at full alpha, within what its smoothing takes off.
bool outline_white(std::uint32_t pixel) {
    // Each colour byte must reach 240 of 255, and the alpha byte is left out. An outline at half
    // alpha over black gives about 128 a channel and fails, so this also tells a full outline from
    // a fading one.
    return (pixel >> 16 & 0xFFu) >= 0xF0u && (pixel >> 8 & 0xFFu) >= 0xF0u &&
           (pixel & 0xFFu) >= 0xF0u;
}

// Keeps what the tests share: the managers that stand for placements still to be made, and the
// record of bursts. A test calls level() first, then place_task(), and ends a placement with
// place_done().
class TaskPlaceObjectRendererTest : public gui_test::DesktopTest {
protected:
    // The skin has to be written before start(), and the level is pushed after that. The fade goes
    // from full alpha to 0 at 100 a second, so it lasts a little over two and a half seconds. The
    // extra nodes land beside the task node, which is how a test adds its own tip settings.
    gui::GameDesktop& level(const std::string& game_nodes = "") {
        set_common_skin("<task><TaskElementPlaceObjects>"
                        "<obj_moving_and_contour_disappearance><params alpha_speed=\"100\" "
                        "alpha_dst=\"0\"/></obj_moving_and_contour_disappearance>"
                        "</TaskElementPlaceObjects></task>" +
                        game_nodes);
        start();
        gui::GameDesktop& desktop = pushed_level("0;0");
        // After the level's preload, so that the recorded plays know its path.
        std::filesystem::create_directories(program() / "data/sound/game/TaskElementPlaceObjects");
        put_sound("TaskElementPlaceObjects/disappearance_start");
        return desktop;
    }
    // Looks the object up in the running game by its name, so the level must have been pushed
    // already.
    std::shared_ptr<logic::MaterialObj> obj(gui::GameDesktop& desktop, const char* name) const {
        return desktop.game().find_obj(zorva::BasicStrDup(name));
    }
    // The manager that carries the object onto the place, and its renderer once the pictures
    // are made.
    std::shared_ptr<gui::TaskPlaceObjectRenderer>
    place_task(gui::GameDesktop& desktop, const char* moving, const char* place) {
        // Both objects must already be in the game, as the manager is built from them and not from
        // their names.
        auto manager =
            std::make_shared<logic::TaskPlaceObjManager>(obj(desktop, moving), obj(desktop, place));
        desktop.game().add_obj(manager);
        // The fixture keeps a share of its own, so that the manager lives until place_done() gives
        // it up. The index place_done() takes is the order of the place_task() calls.
        m_managers.push_back(manager);
        // Relies on the desktop making the renderer while add_obj() runs and putting it last in
        // its list. If something else is last the cast gives null, which the tests assert against
        // before they go on.
        auto renderer =
            std::dynamic_pointer_cast<gui::TaskPlaceObjectRenderer>(desktop.renderers().back());
        // An update of no length lets the renderer make its pictures without moving any of its
        // timing on.
        if (renderer)
            renderer->update(0.0f);
        return renderer;
    }
    // The manager goes as a placement ends it.
    void place_done(gui::GameDesktop& desktop, std::size_t index) {
        // The manager has to be truly gone for the renderer to see the placement as done: it
        // leaves the game first, and then the fixture's own share is dropped. The slot stays in
        // the vector as null, so the indexes of later managers do not shift.
        desktop.game().remove_obj(m_managers[index].get());
        desktop.game().remove_expired_objs();
        m_managers[index].reset();
    }
    // Draws this one renderer alone on a fresh black canvas, without the desktop's other
    // renderers, so every pixel that is not black comes from it.
    static std::unique_ptr<Lumo::MemoryImage> drawn(gui::BasicGameRenderer& renderer) {
        auto image = std::make_unique<Lumo::MemoryImage>();
        image->Create(1024, 768);
        std::uint32_t* bits = image->GetBits();
        std::fill(bits, bits + 1024 * 768, k_place_black);
        // The pixels were written straight into the buffer, so the image is told of it before a
        // drawing context is opened on it.
        image->bits_changed();
        Lumo::Graphics g(image.get());
        renderer.draw(g);
        return image;
    }
    // Rows lie one after another, 1024 pixels each: the point (578, 200) is entry 200 * 1024 + 578
    // = 205378. Nothing checks the range, so x must stay within 0 to 1023 and y within 0 to 767.
    static std::uint32_t pixel(Lumo::MemoryImage& image, int x, int y) {
        return image.GetBits()[y * 1024 + x];
    }
    void TearDown() override {
        gui::tip_renderer_stand_ins() = {};
        DesktopTest::TearDown();
    }
    // Puts a recorder in place of the star burst. It has to be installed before the renderer
    // update that asks for the first burst, or that burst goes unrecorded.
    void count_bursts(gui::GameDesktop& desktop) {
        gui::tip_renderer_stand_ins().stars_at =
            [this, &desktop](gui::GameDesktop& asked, const std::shared_ptr<Lumo::Image>& image,
                             std::int32_t zone, std::int32_t plane, const Point& corner,
                             float factor) -> std::shared_ptr<gui::BasicGameRenderer> {
            // The time is read at the moment of asking, which lets a test measure the gaps between
            // bursts.
            m_bursts.push_back({desktop.game_time(), image.get(), zone, plane, corner, factor});
            return std::make_shared<DoneBurst>(asked);
        };
    }

    std::vector<std::shared_ptr<logic::TaskPlaceObjManager>> m_managers;
    std::vector<BurstRequest> m_bursts;
};

// The ring (40 by 40, anchored in its middle, a hole of 16 in it) is to go onto the box's place
// at (600, 200): its outline, 3 wider on each side, lies from (577, 177) to (623, 223).
constexpr int k_place_outline_left = 577;
constexpr int k_place_outline_top = 177;
// 40 for the ring and 3 on each side. Half of it is 23, so the middle row is 177 + 23 = 200, the
// row of the anchor, where most of the samples are taken.
constexpr int k_place_outline_side = 46;

TEST_F(TaskPlaceObjectRendererTest, BeforePlacingTheOutlineShowsAtThePlaceInFullAlphaAlone) {
    gui::GameDesktop& desktop = level();
    const auto renderer = place_task(desktop, "ring", "box");
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->layer, 0);
    EXPECT_EQ(renderer->order, 502500000);
    ASSERT_TRUE(renderer->started());
    ASSERT_TRUE(renderer->contour_image());
    EXPECT_EQ(renderer->contour_image()->get_width(), k_place_outline_side);
    EXPECT_EQ(renderer->contour_image()->get_height(), k_place_outline_side);
    EXPECT_EQ(renderer->contour_position(), Point(k_place_outline_left, k_place_outline_top));
    EXPECT_FALSE(renderer->is_finished());
    EXPECT_TRUE(renderer->obj().expired()) << "bound to no object";

    const auto image = drawn(*renderer);
    ASSERT_TRUE(
        gui_test::write_look_picture("place_task_outline.png", image->GetBits(), 1024, 768));
    const int middle = k_place_outline_top + k_place_outline_side / 2;
    // The band covers columns 577 to 579 on the left, and 578 is its middle one, clear of the
    // smoothed edges.
    EXPECT_TRUE(outline_white(pixel(*image, k_place_outline_left + 1, middle))) << "the band";
    // Column 583 lies in the ring's body, which runs from 580 to the hole at 592. Black there
    // shows that the waiting place draws only the outline.
    EXPECT_EQ(pixel(*image, k_place_outline_left + 6, middle), k_place_black)
        << "not the ring itself";
    // Column 621, the middle of the right-hand band from 620 to 622.
    EXPECT_TRUE(
        outline_white(pixel(*image, k_place_outline_left + k_place_outline_side - 2, middle)));
    EXPECT_EQ(pixel(*image, 300, 300), k_place_black) << "nothing where the ring stands";
}

TEST_F(TaskPlaceObjectRendererTest, OncePlacedTheSoundPlaysOnceAndBothPicturesFadeWhereTheyAre) {
    gui::GameDesktop& desktop = level();
    const auto renderer = place_task(desktop, "ring", "box");
    ASSERT_TRUE(renderer && renderer->started());
    // The ring moved after the pictures were made: its fading picture goes with it.
    const std::shared_ptr<logic::MaterialObj> ring = obj(desktop, "ring");
    // This is a copy, so the move reaches the ring only through set_position(). The ring's own
    // renderer is then updated before the task's, so that the task's renderer works from the new
    // place.
    logic::Position moved = ring->position();
    moved.m_point = {400.0f, 500.0f};
    ring->set_position(moved);
    desktop.renderer_of(ring.get())->update(0.0f);
    renderer->update(0.0f);
    EXPECT_EQ(pixel(*drawn(*renderer), 400 - 20 + 2, 500), k_place_black) << "not while it waits";

    // Set up before the placement, as the sound is played by the first update after it.
    gui_test::RecordedSounds sounds;
    place_done(desktop, 0);
    renderer->update(0.5f);
    EXPECT_TRUE(renderer->fading());
    EXPECT_EQ(sounds.played("disappearance_start"), 1);
    renderer->update(0.5f);
    EXPECT_EQ(sounds.played("disappearance_start"), 1) << "once";

    // Two halves of a second at 100 a second: alpha 155 of 255.
    const auto image = drawn(*renderer);
    ASSERT_TRUE(gui_test::write_look_picture("place_task_fading.png", image->GetBits(), 1024, 768));
    // White at alpha 155 over black leaves about 155 in each channel: neither black nor the full
    // 255.
    const std::uint32_t band = pixel(*image, k_place_outline_left + 1, k_place_outline_top + 23);
    EXPECT_NE(band, k_place_black);
    EXPECT_LT(band & 0xFFu, 0xFFu) << "the outline fades";
    // Column 382 is two pixels inside the left edge of the ring, now centred on (400, 500), and
    // well short of its hole.
    const std::uint32_t body = pixel(*image, 400 - 20 + 2, 500);
    EXPECT_NE(body, k_place_black) << "the ring's picture where the ring now is";
    EXPECT_LT((body >> 16) & 0xFFu, 0xC0u) << "faded from the ring's red";
    EXPECT_FALSE(renderer->is_finished());
    // Two more seconds take off up to 200, more than the 155 left, so the fade reaches its end
    // value and the renderer is done.
    renderer->update(2.0f);
    EXPECT_TRUE(renderer->is_finished());
}

TEST_F(TaskPlaceObjectRendererTest, TheOutlineAndItsHitsFollowThePlaceAsThePlaneScrolls) {
    gui::GameDesktop& desktop = level("<tip><stars_by_contour times=\"1\" dtime=\"1.0\"/></tip>");
    const auto renderer = place_task(desktop, "ring", "box");
    ASSERT_TRUE(renderer && renderer->started());
    count_bursts(desktop);
    const int middle = k_place_outline_top + k_place_outline_side / 2;
    const Point band(k_place_outline_left + 1, middle);
    ASSERT_TRUE(renderer->hits_place(band, false));

    constexpr float k_scrolled = 50.0f;
    // Moving the plane 50 to the left carries everything on it along without touching the box's
    // own position. The box's renderer is updated first, then the task's, which has to pick up the
    // new place.
    desktop.game().plane_by_index(0)->position.x -= k_scrolled;
    desktop.renderer_of(obj(desktop, "box").get())->update(0.0f);
    renderer->update(0.0f);
    EXPECT_EQ(renderer->contour_position(),
              Point(k_place_outline_left - k_scrolled, k_place_outline_top));
    EXPECT_FALSE(renderer->hits_place(band, false)) << "where the place was";
    // With false only the outline's band counts as a hit. With true the object's picture inside it
    // counts too: 578 - 50 + 3 = 531 is just past the moved band, which ends at 529.
    EXPECT_TRUE(renderer->hits_place({band.x - k_scrolled, band.y}, false));
    EXPECT_TRUE(renderer->hits_place({band.x - k_scrolled + 3, band.y}, true))
        << "the object's picture inside the outline";
    const auto image = drawn(*renderer);
    EXPECT_TRUE(outline_white(pixel(*image, k_place_outline_left - 50 + 1, middle)));
    EXPECT_EQ(pixel(*image, k_place_outline_left + 1, middle), k_place_black);

    renderer->start_tip();
    renderer->update(0.0f);
    ASSERT_EQ(m_bursts.size(), 1u);
    EXPECT_EQ(m_bursts[0].corner, renderer->contour_position()) << "the burst starts there too";
}

// The loupe draws the scene shifted and clipped into its capture; the outline and the fading
// picture keep to the context's translation and clip.
TEST_F(TaskPlaceObjectRendererTest, TheOutlineAndTheFadingPictureKeepToTheContextsShiftAndClip) {
    gui::GameDesktop& desktop = level();
    const auto renderer = place_task(desktop, "ring", "box");
    ASSERT_TRUE(renderer && renderer->started());
    const int middle = k_place_outline_top + k_place_outline_side / 2;
    // Makes its own canvas instead of using drawn(), because the translation and the clip must be
    // set on the context before the renderer draws.
    const auto shifted = [&](int dx, int dy, bool clipped) {
        auto image = std::make_unique<Lumo::MemoryImage>();
        image->Create(1024, 768);
        std::fill(image->GetBits(), image->GetBits() + 1024 * 768, k_place_black);
        image->bits_changed();
        Lumo::Graphics g(image.get());
        g.translate(dx, dy);
        if (clipped)
            g.set_clip_rect(0, 0, 100, 100);
        renderer->draw(g);
        return image;
    };
    struct Case {
        const char* what;
        bool placed;
    } const cases[] = {{"waiting", false}, {"fading", true}};
    // The order matters: a placement cannot be taken back, so the waiting case runs first on the
    // same renderer.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.placed) {
            place_done(desktop, 0);
            // A tenth of a second takes about 10 off the alpha of 255, so the fade has begun but
            // both pictures are still bright enough to differ from black.
            renderer->update(0.1f);
            ASSERT_TRUE(renderer->fading());
        }
        const auto image = shifted(-500, -100, false);
        // The shifted sample is at (78, 100), from 577 - 500 + 1 and 200 - 100.
        EXPECT_NE(pixel(*image, k_place_outline_left - 500 + 1, middle - 100), k_place_black)
            << "the band, shifted";
        EXPECT_EQ(pixel(*image, k_place_outline_left + 1, middle), k_place_black)
            << "nothing at the unshifted place";
        // The clip ends just above the shifted band's point.
        const auto cut = shifted(-500, -100, true);
        EXPECT_EQ(pixel(*cut, k_place_outline_left - 500 + 1, middle - 100), k_place_black)
            << "inside the clip only";
        // The ring's own picture is drawn only once it is placed, so the waiting case has nothing
        // to check here. The shifted sample is at (82, 100).
        if (c.placed) {
            // The ring stands at its start, anchored in its middle at (300, 300).
            const auto picture = shifted(-200, -200, false);
            EXPECT_NE(pixel(*picture, 300 - 20 + 2 - 200, 300 - 200), k_place_black)
                << "the fading ring, shifted";
            EXPECT_EQ(pixel(*picture, 300 - 20 + 2, 300), k_place_black);
        }
    }
}

TEST_F(TaskPlaceObjectRendererTest, AHintIsATrainOfBurstsAndTheHintCursorComesAfterTheLast) {
    gui::GameDesktop& desktop = level("<tip><stars_by_contour times=\"3\" dtime=\"1.0\"/></tip>");
    const auto renderer = place_task(desktop, "ring", "box");
    ASSERT_TRUE(renderer && renderer->started());
    count_bursts(desktop);
    move_mouse(k_place_outline_left + 1, k_place_outline_top + 23);
    // The cursor is reset before each update, so the answer belongs to this update and is not left
    // over from the one before. The update has no length, so asking does not bring the next burst
    // nearer.
    const auto cursor_after_update = [&] {
        desktop.game().set_cursor_id(0);
        renderer->update(0.0f);
        return desktop.game().cursor_id();
    };
    EXPECT_EQ(cursor_after_update(), "hint") << "no hint running";

    // Read before the hint starts. No step runs until the first burst has come, so its time must
    // equal this one exactly.
    const float start = desktop.game_time();
    renderer->start_tip();
    EXPECT_EQ(cursor_after_update(), "pointer") << "the first burst comes at once";
    ASSERT_EQ(m_bursts.size(), 1u);
    EXPECT_EQ(m_bursts[0].game_time, start);
    EXPECT_EQ(m_bursts[0].image, renderer->contour_image().get());
    EXPECT_EQ(m_bursts[0].zone, 0);
    EXPECT_EQ(m_bursts[0].plane, renderer->layer);
    EXPECT_EQ(m_bursts[0].corner, renderer->contour_position());
    EXPECT_EQ(m_bursts[0].alpha_factor, 0.0f);
    // Three bursts a second apart need about two seconds. The limit of five ends the loop with a
    // failed assertion, not a hang, if the train stops early.
    while (m_bursts.size() < 3 && desktop.game_time() < start + 5.0f) {
        step();
        // The step itself may bring the third burst, and after the last one the cursor is the
        // hint's again, so the count is checked once more before expecting the pointer.
        if (m_bursts.size() < 3) {
            EXPECT_EQ(cursor_after_update(), "pointer") << "bursts still to come";
        }
    }
    ASSERT_EQ(m_bursts.size(), 3u);
    for (std::size_t i = 1; i < 3; ++i) {
        // A burst comes in the first step at or after its due time, so a gap is never under a
        // second but may run over by part of a step.
        EXPECT_GE(m_bursts[i].game_time, m_bursts[i - 1].game_time + 1.0f);
        EXPECT_LT(m_bursts[i].game_time, m_bursts[i - 1].game_time + 1.1f);
    }
    EXPECT_EQ(renderer->stars_left(), 0);
    EXPECT_EQ(cursor_after_update(), "hint");
    // Takes the hint's readiness away. The place still reacts to the mouse, but with the cursor
    // for a hint that is not available.
    desktop.game().add_tip_progress(-1.0f);
    EXPECT_EQ(cursor_after_update(), "hint_not_avail");
    move_mouse(10, 10);
    EXPECT_EQ(cursor_after_update(), "pointer") << "away from the place";
}

TEST_F(TaskPlaceObjectRendererTest, AClickOnThePlaceHintsAtTheObjectOrSaysTheHintIsNotReady) {
    gui::GameDesktop& desktop = level("<tip><tip_data_0 type=\"stars_by_contour\"/></tip>");
    const auto renderer = place_task(desktop, "ring", "box");
    ASSERT_TRUE(renderer && renderer->started());
    const auto ring = std::dynamic_pointer_cast<gui::ObjRenderer>(
        desktop.renderer_of(obj(desktop, "ring").get()));
    EXPECT_EQ(renderer->object_of().lock(), obj(desktop, "ring"));
    // Counts the tooltips in the desktop's list, each successful cast adding one. This is how the
    // test sees the message that the hint is not ready.
    const auto tooltips = [&desktop] {
        int count = 0;
        for (const auto& listed : desktop.renderers())
            count += dynamic_cast<gui::TooltipRenderer*>(listed.get()) != nullptr;
        return count;
    };
    // The action carries no position of its own here, so the mouse has to be moved to the point
    // before each click.
    const auto click = [this] {
        logic::GameAction action(logic::k_game_click);
        session().packet_sender().send_packet(action);
    };
    // The miss comes first, while no hint has been shown yet, so that false can only mean this
    // click did nothing.
    move_mouse(10, 10);
    click();
    EXPECT_FALSE(ring->tip_shown()) << "away from the place";
    move_mouse(k_place_outline_left + 4, k_place_outline_top + 23); // on the ring's picture inside
    click();
    EXPECT_TRUE(ring->tip_shown());
    EXPECT_EQ(tooltips(), 0);
    desktop.game().add_tip_progress(-1.0f);
    click();
    EXPECT_EQ(tooltips(), 1) << "the hint is not ready";

    // The ring caught and carried onto its place: the press there is the drop's.
    move_mouse(285, 300); // beside the ring's hole
    click();
    step();
    logic::GameAction release(logic::k_scene_release);
    session().packet_sender().send_packet(release); // a short click: it stays on the cursor
    ASSERT_TRUE(m_managers[0]->obj_catched());
    move_mouse(k_place_outline_left + 4, k_place_outline_top + 23);
    step(); // the ring follows the cursor, and the map of objects under points then the ring
    step();
    // The hint is still not ready, so if the renderer took this press as a question, a second
    // tooltip would join the one already there.
    click();
    EXPECT_FALSE(m_managers[0]->obj_catched()) << "put down";
    EXPECT_EQ(tooltips(), 1) << "no question asked by the drop";
}

TEST_F(TaskPlaceObjectRendererTest, ThePlaceIsLookedUpByNameOnlyByItsOwnAndByPointByTheFirst) {
    gui::GameDesktop& desktop = level();
    const auto ring_on_box = place_task(desktop, "ring", "box");
    // The bar (60 by 20, anchored at its corner) onto the ring's place at (300, 300): outline
    // (297, 297) to (363, 323).
    const auto bar_on_ring = place_task(desktop, "bar", "ring");
    ASSERT_TRUE(ring_on_box && ring_on_box->started() && bar_on_ring && bar_on_ring->started());
    struct Row {
        const char* name;
        const char* place;
        const char* obj;
        Point point;
        // Compared by address alone. Null means that no renderer may answer the request.
        const gui::TaskPlaceObjectRenderer* answer;
    };
    // Rows that name an object are asked by that name, and by the place where one is given too.
    // The others are asked by point, where only the outline's band counts: column 578 is on the
    // ring's, column 583 is on the ring's picture and gets no answer. Column 298 lies in the bar's
    // band, from 297 to 299.
    const Row rows[] = {
        {"the object", "", "ring", {}, ring_on_box.get()},
        {"the object at its place", "box", "ring", {}, ring_on_box.get()},
        {"the object at another place", "bar", "ring", {}, nullptr},
        {"the other object", "", "bar", {}, bar_on_ring.get()},
        {"an object nothing carries", "", "box", {}, nullptr},
        {"a point on the first outline",
         "",
         "",
         {k_place_outline_left + 1, k_place_outline_top + 23},
         ring_on_box.get()},
        {"a point on the second outline", "", "", {298, 310}, bar_on_ring.get()},
        {"a point inside the outline, on the object's picture",
         "",
         "",
         {k_place_outline_left + 6, k_place_outline_top + 23},
         nullptr},
        {"a point on nothing", "", "", {10, 10}, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets a fresh request, because the answer is written into it and one left from
        // an earlier row would stand. The test keeps its share of the payload to read that answer
        // after sending.
        auto asked = std::make_shared<gui::GameAction_GetTaskPlaceObjRenderer>(
            zorva::BasicStrDup(row.place), zorva::BasicStrDup(row.obj));
        asked->point = row.point;
        logic::GameAction action(logic::k_get_task_place_obj_renderer, asked);
        session().packet_sender().send_packet(action);
        EXPECT_EQ(asked->renderer.lock().get(), row.answer);
    }
    // By point an earlier live answer stands.
    auto asked = std::make_shared<gui::GameAction_GetTaskPlaceObjRenderer>(zorva::BasicStrDup(),
                                                                           zorva::BasicStrDup());
    // The point is on the first outline, so without the answer already filled in ring_on_box would
    // be the one to reply.
    asked->point = {k_place_outline_left + 1, k_place_outline_top + 23};
    asked->renderer = bar_on_ring;
    logic::GameAction action(logic::k_get_task_place_obj_renderer, asked);
    session().packet_sender().send_packet(action);
    EXPECT_EQ(asked->renderer.lock(), bar_on_ring);

    // A placed object's renderer answers no more.
    place_done(desktop, 0);
    // The test still holds ring_on_box, so an expired answer here means that nobody replied, and
    // not that the renderer that did has died.
    auto after = std::make_shared<gui::GameAction_GetTaskPlaceObjRenderer>(
        zorva::BasicStrDup(), zorva::BasicStrDup("ring"));
    logic::GameAction again(logic::k_get_task_place_obj_renderer, after);
    session().packet_sender().send_packet(again);
    EXPECT_TRUE(after->renderer.expired());
}

TEST_F(TaskPlaceObjectRendererTest, PicturesThatCanNeverBeMadeLeaveItUnfinishedAndDrawingNothing) {
    gui::GameDesktop& desktop = level();
    // Opened before the manager and the renderer are made, so that it also catches whatever their
    // construction logs.
    zorva::testing::LogCapture log;
    auto manager = std::make_shared<logic::TaskPlaceObjManager>();
    // Built by hand on the stack and not through the desktop's list, so only the calls below
    // update or draw it.
    gui::TaskPlaceObjectRenderer renderer(desktop, manager);
    EXPECT_EQ(renderer.layer, 0) << "no object to take the plane from";
    // Several updates, so that the renderer meets the missing objects again and again and not just
    // once.
    for (int i = 0; i < 5; ++i)
        renderer.update(0.1f);
    EXPECT_FALSE(renderer.started());
    EXPECT_FALSE(renderer.is_finished());
    EXPECT_FALSE(renderer.contour_image());
    EXPECT_FALSE(renderer.hits_place({300.0f, 300.0f}, true));
    const auto image = drawn(renderer);
    // A grid of every eighth pixel, 128 by 96 points, is enough to find a drawn picture without
    // reading the whole canvas.
    for (int y = 0; y < 768; y += 8)
        for (int x = 0; x < 1024; x += 8)
            ASSERT_EQ(pixel(*image, x, y), k_place_black) << x << ", " << y;
    // A manager that goes is what starts the fade for a renderer with pictures. Without them there
    // is nothing to fade, and the renderer must not take this for its end.
    manager.reset();
    renderer.update(0.1f);
    EXPECT_FALSE(renderer.is_finished()) << "still never made";
    EXPECT_EQ(log.count("EXPECT"), 0u) << log.messages();
}

TEST_F(TaskPlaceObjectRendererTest, TheDisappearanceSoundIsLoadedAhead) {
    // Called for the sound file it puts in place; the desktop it returns is not needed.
    level();
    zorva::game::lib::ImagesCache cache;
    gui::TaskPlaceObjectRenderer::preload_sound(cache);
    EXPECT_EQ(cache.sounds_count(), 1u);
    // Loading the same sound by its full path must find the entry the preload made. Under any
    // other name it would become a second entry, and the count would rise to 2.
    cache.load_sound("data/sound/game/TaskElementPlaceObjects/disappearance_start", false,
                     zorva::game::lib::ImagesCache::check_none);
    EXPECT_EQ(cache.sounds_count(), 1u) << "it was in the cache already";
}

} // namespace
