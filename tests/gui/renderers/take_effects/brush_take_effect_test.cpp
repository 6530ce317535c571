// The brush take effect: the outline fading in round the taken object, the hand-over to the
// brush one update before the end, the composite the brush wipes, the brush riding the stroke,
// and a skin that lacks what the brush needs.
#include "gui/renderers/star_effects_fixture.h"
#include "lumo/picture.h"
#include "zorva/log_capture.h"
#include "zorva/log_count.h"

#include "framework/graphics/drawing/Graphics.h"
#include "gui/effects/ElementDisappearance.h"
#include "gui/renderers/particles/contour_stars.h"
#include "gui/renderers/take_effects/BrushRenderer.h"
#include "gui/renderers/take_effects/DisappearanceByBrushRenderer.h"
#include "gui/renderers/take_effects/ObjDisappearanceByBrushWithContourRenderer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
using Point = zorva::math::Point2<float>;
using Contoured = gui::ObjDisappearanceByBrushWithContourRenderer;

// Counts the draws in whole pixels and at float coordinates.
class DrawCounter : public Lumo::Image {
public:
    // No pixels are made: the base's size fields are set by hand, so the target has the frame size
    // of 1024 by 768 without a Create.
    DrawCounter() {
        m_width = 1024;
        m_height = 768;
    }
    // Stands in for the whole-pixel draw and leaves the target untouched; only the number of calls
    // matters.
    void blit(Lumo::Image*, std::int32_t, std::int32_t, const Lumo::Rect&, const Lumo::Color&,
              std::int32_t) override {
        ++whole;
    }
    void blit_f(Lumo::Image*, float, float, const Lumo::Rect&, const Lumo::Rect&,
                const Lumo::Color&, std::int32_t) override {
        ++fractional;
    }
    int whole = 0;
    int fractional = 0;
};

// The skin is set during SetUp, before a test body runs, so each variant of the effect is a node
// prepared in extra_game_nodes, and a test picks one by handing its path to take_ring.
class BrushTakeEffectTest : public gui_test::StarEffectsTest {
protected:
    // SetUp calls this after construction, so brush_attributes is already filled. Under "fx",
    // at_once has a target alpha of 0, met from the start; half has 100, passed in one update of
    // 0.4 (255 x 0.4 = 102); no_time leaves out playing_time; no_strokes names a folder into which
    // SetUp writes no stroke file.
    std::string extra_game_nodes() const override {
        return "<fx><at_once" + brush_attributes +
               "><contour_appearance_params alpha_dst=\"0\" "
               "alpha_speed=\"255\"/></at_once><half" +
               brush_attributes +
               "><contour_appearance_params alpha_dst=\"100\" alpha_speed=\"255\"/>"
               "<contour_params color=\"255;255;0\" width=\"3\" alpha_0=\"255\" alpha_1=\"255\" "
               "smooth=\"false\"/></half><no_time data_path=\"data/fx/brush\"/>"
               "<no_strokes playing_time=\"1\" data_path=\"data/fx/nothing\"/></fx>";
    }
    // The ring taken with the brush effect of the skin path.
    std::shared_ptr<Contoured>
    take_ring(const std::string& skin_path = gui_test::k_brush_skin_path) {
        // The call that adds the effect hands nothing back here, so the effect is looked up in the
        // desktop's list afterwards. The last one listed is returned, since effects of earlier
        // takes may still be there, and null if none is listed.
        const auto ring = renderer_of("ring");
        const gui::ObjDrawer& drawer = ring->presentation_view();
        gui::add_take_obj_brush_renderer(*m_level, *ring, skin_path,
                                         gui::current_drawer_image(drawer),
                                         gui::current_drawer_position(drawer));
        const auto found = listed<Contoured>(*m_level);
        return found.empty() ? nullptr : found.back();
    }
    // Which of the effect's renderers the list holds after the contour renderer, by class.
    std::vector<std::string> brush_renderers() const {
        // Names keep the list's order and carry the renderer's order number, so one comparison
        // checks class, sequence and order together. Other renderers are passed over.
        std::vector<std::string> names;
        for (const auto& renderer : m_level->renderers()) {
            if (auto brush = std::dynamic_pointer_cast<gui::BrushRenderer>(renderer))
                names.push_back("brush " + std::to_string(brush->order));
            else if (std::dynamic_pointer_cast<gui::DisappearanceByBrushRenderer>(renderer))
                names.push_back("disappearance " + std::to_string(renderer->order));
        }
        return names;
    }

    // Begins with a space because it is appended straight to a tag's name.
    const std::string brush_attributes = " playing_time=\"1.0\" data_path=\"data/fx/brush\"";
};

TEST_F(BrushTakeEffectTest, TheOutlineRisesThenTheBrushTakesOverOneUpdateBeforeTheEnd) {
    const auto ring = renderer_of("ring");
    const auto effect = take_ring();
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->layer, ring->layer);
    EXPECT_EQ(effect->order, ring->order);
    ASSERT_TRUE(effect->contour());
    // The ring's picture is 40 x 40 with its junction point at its middle, at (300, 300).
    EXPECT_EQ(effect->position(), Point(280.0f, 280.0f));
    // The band is 3 wide, so the outline's corner lies at 280 - 3 = 277 on both axes.
    EXPECT_EQ(effect->contour_position(), Point(277.0f, 277.0f)) << "less the band width";

    float shadow = effect->shadow().alpha();
    // At 255 a second an update of 0.4 adds 102, giving 102 and then 204, both short of the target
    // 255, so no brush may be listed yet.
    for (float expected : {102.0f, 204.0f}) {
        m_level->update_renderers(0.4f);
        EXPECT_FLOAT_EQ(effect->contour()->alpha(), expected) << "rising";
        EXPECT_LT(effect->shadow().alpha(), shadow) << "fading";
        shadow = effect->shadow().alpha();
        EXPECT_TRUE(brush_renderers().empty());
    }
    // The third step would reach 306 and is held at 255. Reaching the target starts the brush,
    // while the contour renderer stays for this update.
    m_level->update_renderers(0.4f);
    EXPECT_EQ(effect->contour()->alpha(), 255.0f);
    EXPECT_FALSE(effect->is_finished()) << "one update of overlap";
    EXPECT_EQ(brush_renderers(),
              (std::vector<std::string>{"disappearance " + std::to_string(ring->order),
                                        "brush 525000000"}));
    // The update after the hand-over ends the contour renderer and lets its contour go, which
    // leaves the picture to the wiping renderer.
    m_level->update_renderers(0.4f);
    EXPECT_TRUE(effect->is_finished());
    EXPECT_FALSE(effect->contour());

    // What the person sees at the hand-over: the yellow band round the ring's red, drawn by the
    // wiping renderer alone once the contour renderer has gone (two blends may lose a step
    // each).
    Lumo::MemoryImage frame;
    // The checks for alpha 0 below rely on the frame starting out transparent.
    frame.Create(1024, 768);
    Lumo::Graphics g(&frame);
    listed<gui::DisappearanceByBrushRenderer>(*m_level).front()->draw(g);
    Lumo::MemoryImage crop;
    // The composite covers 277 to 322 on both axes, so a crop of 60 from 270 shows it with a
    // margin of 7 pixels.
    crop.Create(60, 60);
    Lumo::Graphics on_crop(&crop);
    on_crop.draw_image(&frame, -270, -270);
    ASSERT_TRUE(lumo_test::write_picture("brush_take_hand_over.png", crop));
    // The band fills columns 277 to 279 and the ring starts at 280, so 278 lies in the band, 282
    // in the ring, and 273 four pixels outside the band.
    EXPECT_TRUE(lumo_test::near_pixel(lumo_test::pixel_at(frame, 278, 300), 0xFFFFFF00u, 4))
        << "the band left of the ring" << std::hex << lumo_test::pixel_at(frame, 278, 300);
    EXPECT_TRUE(lumo_test::near_pixel(lumo_test::pixel_at(frame, 282, 300), 0xFFC02020u, 4))
        << "the ring" << std::hex << lumo_test::pixel_at(frame, 282, 300);
    EXPECT_EQ(lumo_test::pixel_at(frame, 300, 300) >> 24, 0u) << "the ring's hole";
    EXPECT_EQ(lumo_test::pixel_at(frame, 273, 300) >> 24, 0u) << "beyond the band";
}

TEST_F(BrushTakeEffectTest, ATargetAlreadyMetHandsOverAtOnceAndTheCompositeIsFullyOpaque) {
    const auto at_once = take_ring("menu/game/fx/at_once");
    m_level->update_renderers(0.1f);
    EXPECT_TRUE(at_once->brush_started());
    EXPECT_FALSE(at_once->is_finished());
    m_level->update_renderers(0.1f);
    EXPECT_TRUE(at_once->is_finished());

    // Handed over at alpha 102 of 255: the band in the composite is whole all the same.
    const auto half = take_ring("menu/game/fx/half");
    // 102 is past the target of 100, so this single update hands over; the alpha itself is not cut
    // back to 100.
    m_level->update_renderers(0.4f);
    EXPECT_FLOAT_EQ(half->contour()->alpha(), 102.0f);
    // The wiping renderer of at_once has a playing time of one second and is still listed, so the
    // one for half is the last, not the first.
    const auto wiping = listed<gui::DisappearanceByBrushRenderer>(*m_level).back();
    const auto& composite = wiping->brush().image();
    ASSERT_TRUE(composite);
    EXPECT_EQ(composite->get_width(), 46) << "the outline's size: 40 + 2 x 3";
    EXPECT_EQ(wiping->position(), Point(277.0f, 277.0f));
    // Column 1 is inside the left band of 3 and row 23 is half the height of 46. An alpha of 102
    // here would mean the composite had copied the outline's momentary fade.
    EXPECT_EQ(lumo_test::pixel_at(*composite, 1, 23) >> 24, 255u);
}

TEST_F(BrushTakeEffectTest, WithoutACurrentDrawerOnlyTheBrushRunsOverThePlainPicture) {
    gui::ObjDrawer empty_drawer(*m_level);
    auto effect =
        std::make_shared<Contoured>(*m_level, 0, 7, empty_drawer, gui_test::k_brush_skin_path,
                                    solid(10, 10, 0xFF00FF00u), Point(40.0f, 50.0f));
    // With no drawer there is no outline to fade in, so the effect counts as finished from
    // construction, yet the wiping and brush renderers still reach the list.
    EXPECT_TRUE(effect->is_finished());
    m_level->add_renderer(effect);
    EXPECT_TRUE(listed<Contoured>(*m_level).empty()) << "dropped when added";
    const auto wiping = listed<gui::DisappearanceByBrushRenderer>(*m_level);
    ASSERT_EQ(wiping.size(), 1u);
    // The width stays 10, not 16: without an outline no band is added, and the position is
    // likewise the picture's own.
    EXPECT_EQ(wiping.front()->brush().image()->get_width(), 10);
    EXPECT_EQ(wiping.front()->position(), Point(40.0f, 50.0f));
    EXPECT_EQ(wiping.front()->brush().strokes_path(), "data/fx/brush/brush_data.dat");
    // The stroke begins at the picture's corner: the brush stands there, moved by the skin's
    // shift.
    EXPECT_EQ(wiping.front()->brush_point(), Point(40.0f, 50.0f));
    // The shift is kept in the brush renderer's offset, apart from brush_point, which stays at the
    // unshifted corner.
    const auto brush = listed<gui::BrushRenderer>(*m_level);
    ASSERT_EQ(brush.size(), 1u);
    EXPECT_EQ(brush.front()->offset(), zorva::math::Vector2<int>(-8, -8));
    EXPECT_TRUE(brush.front()->brush());

    // The stroke lasts its playing time, and the brush ends with it.
    m_level->update_renderers(0.6f);
    EXPECT_FALSE(wiping.front()->is_finished());
    m_level->update_renderers(0.6f);
    EXPECT_TRUE(wiping.front()->is_finished());
    EXPECT_TRUE(brush.front()->is_finished());
}

TEST_F(BrushTakeEffectTest, WholePositionsAreDrawnInWholePixelsAndFractionalOnesAtFloats) {
    gui::ObjDrawer empty_drawer(*m_level);
    struct Case {
        Point at;
        int whole;
        int fractional;
    };
    // One fractional coordinate is enough to choose the float draw: in the second case y is still
    // whole.
    for (const Case& c : {Case{{40.0f, 50.0f}, 1, 0}, Case{{40.5f, 50.0f}, 0, 1}}) {
        SCOPED_TRACE(c.at.x);
        gui::DisappearanceByBrushRenderer wiping(*m_level, 0, 0, solid(4, 4, 0xFFFFFFFFu), c.at,
                                                 "data/fx/brush/brush_data.dat", 1.0f);
        // A new counter for each case, so its counts start from zero.
        DrawCounter target;
        Lumo::Graphics g(&target);
        wiping.draw(g);
        EXPECT_EQ(target.whole, c.whole);
        EXPECT_EQ(target.fractional, c.fractional);
    }
}

TEST_F(BrushTakeEffectTest, ASkinWithoutWhatTheBrushNeedsIsToldOnceAndEndsWithTheOutline) {
    for (const char* path : {"menu/game/fx/no_time", "menu/game/fx/no_strokes"}) {
        SCOPED_TRACE(path);
        zorva::testing::LogCapture log;
        const std::size_t listed_before = m_level->renderers().size();
        std::shared_ptr<Contoured> effect;
        // The second take repeats the same slip, so a message given on each take would show up as
        // two checks.
        for (int take = 0; take < 2; ++take)
            effect = take_ring(path);
        const std::vector<std::string> checks = zorva::testing::soft_checks(log);
        ASSERT_EQ(checks.size(), 1u) << "once per level and slip";
        // A search limited to position 0 returns 0 only if the message begins with this text.
        EXPECT_EQ(checks.front().rfind(std::string("EXPECT: TakeObjEffectBrush: ") + path, 0), 0u)
            << checks.front();
        // The outline reaches 255 in the third update (3 x 102 = 306, capped) and is still shown
        // then; the fourth ends the effect, with no brush started.
        for (int update = 0; update < 3; ++update)
            m_level->update_renderers(0.4f);
        EXPECT_FALSE(effect->is_finished()) << "the outline shown";
        m_level->update_renderers(0.4f);
        EXPECT_TRUE(effect->is_finished());
        EXPECT_TRUE(brush_renderers().empty());
        // One more update clears the finished effects out, so the count must return to what it was
        // before the two takes.
        m_level->update_renderers(0.4f);
        EXPECT_EQ(m_level->renderers().size(), listed_before);
    }
}

TEST_F(BrushTakeEffectTest, EachSlipOfTheSkinIsToldOnceThoughTakesAlternate) {
    zorva::testing::LogCapture log;
    // The slips take turns so that remembering just the latest one would not do: that would give
    // four messages, where two are expected, in the order the slips first occurred.
    for (const char* path : {"menu/game/fx/no_time", "menu/game/fx/no_strokes",
                             "menu/game/fx/no_time", "menu/game/fx/no_strokes"})
        take_ring(path);
    const std::vector<std::string> checks = zorva::testing::soft_checks(log);
    ASSERT_EQ(checks.size(), 2u);
    EXPECT_EQ(checks[0].rfind("EXPECT: TakeObjEffectBrush: menu/game/fx/no_time", 0), 0u);
    EXPECT_EQ(checks[1].rfind("EXPECT: TakeObjEffectBrush: menu/game/fx/no_strokes", 0), 0u);
}

} // namespace
