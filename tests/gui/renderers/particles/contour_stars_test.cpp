// The star emitters along a picture's outline: the spacing of the walk, where and when the
// stars of the tip, the opening and the configured contour start, and how they fly.
#include "gui/renderers/star_effects_fixture.h"

#include "Core/images/ShadowImagesCache.h"
#include "gui/drawers/compound/CompoundOutPartDrawer.h"
#include "gui/renderers/particles/EffectParticles.h"
#include "gui/renderers/particles/OpenObjRenderer.h"
#include "gui/renderers/particles/SpotRenderer.h"
#include "gui/renderers/particles/contour_stars.h"
#include "lib/drawing/image_helpers.h"
#include "logic/objdata/presentations/presentation_data.h"
#include "logic/objects/placement/Position.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "platform/crt/stdlib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
using Point = zorva::math::Point2<float>;

// Builds star emitters on small solid pictures and inspects the particles they hold, mostly
// without running the timed list. The fixture supplies the configuration nodes and a seeded
// opening emitter, and its predicate splits that emitter's one list into inside and outline stars.
// Configuration values are set before the emitter is built, so each emitter is made under the
// values of its case. Expected counts come from the outline's length: a w x h rectangle has 2(w +
// h) - 4 border pixels, and the open walk through them has one step fewer.
class ContourStarsTest : public gui_test::StarEffectsTest {
protected:
    // The tests reach these nodes as "menu/game/stars_far" and "menu/game/stars_none". The
    // interval of 10 is longer than the whole outline of the 3 x 1 picture it is used with.
    std::string extra_game_nodes() const override {
        return "<stars_far star_image_path=\"effect_take_obj\" stars_interval_desired=\"10\"/>"
               "<stars_none star_image_path=\"\"/>";
    }
    // The interval of 2 decides the star count of the compound part in the last test.
    std::string extra_menu_nodes() const override {
        return "<obj_drawer><Presentation><CompoundOutPartDrawer><effect_contour_stars_params "
               "star_image_path=\"effect_take_obj\" stars_interval_desired=\"2\"/>"
               "</CompoundOutPartDrawer></Presentation></obj_drawer>";
    }
    // The open stars of a picture at (100, 200) on the field's plane.
    std::shared_ptr<gui::OpenObjRenderer> open_stars(int w, int h) {
        // Reseeding before each creation makes the draws from this generator repeat, whichever
        // tests ran earlier.
        win::srand(5);
        // The factory hands out the base renderer type, so the cast gives null if another kind of
        // renderer comes back. The null at the end means no completion callback.
        return std::dynamic_pointer_cast<gui::OpenObjRenderer>(gui::create_open_obj_renderer(
            *m_level, solid(w, h, 0xFFFFFFFFu), {100.0f, 200.0f},
            logic::Position(0, 0, {100.0f, 200.0f}, 0, true), nullptr));
    }
    // Compares image pointers, not pictures: it holds as long as the emitter takes its inside star
    // from the same skin entry.
    static bool is_inside_star(const gui::EffectParticle& particle) {
        return particle.renderer->spot().animation() ==
               zorva::lumo::skin().image("effect_open_obj__star_inside");
    }
};

// The spacing is max(outline length / 200, desired interval), and stars sit at 0, spacing, 2 x
// spacing and so on while that is short of the length. For 100 x 100 the length is 395, so the
// spacing is 1.975 and the 200th star sits at 393.025.
TEST_F(ContourStarsTest, TheWalkSpacesStarsByTheLongerOfTheCapsShareAndTheInterval) {
    struct Case {
        const char* name;
        std::function<gui::EffectParticleList()> make;
        std::size_t stars;
        float spacing; // between the first two stars along the top edge
    };
    const Case cases[] = {
        {"an outline shorter than the spacing gets one star at its start",
         [&] {
             auto renderer = gui::create_contour_stars_renderer(
                 *m_level, 0, 1, solid(3, 1, 0xFFFFFFFFu), zorva::game::lib::image_frame({3, 1}),
                 logic::ShapeQuad(), {50.0f, 60.0f}, "menu/game/stars_far");
             // The list is returned by value, and its particles share their star renderers, so the
             // stars outlive the local emitter.
             return renderer->particles().particles();
         },
         1, 0.0f},
        {"a 100 x 100 square: 395 / 200, at most 200 stars",
         [] {
             return gui::make_tip_stars(solid(100, 100, 0xFFFFFFFFu), 0.0f, {50.0f, 60.0f});
         },
         200, 395.0f / 200.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const gui::EffectParticleList stars = c.make();
        ASSERT_EQ(stars.size(), c.stars);
        const auto& first = *stars.front().renderer;
        EXPECT_EQ(first.position(), Point(50.0f, 60.0f)) << "the outline's first point";
        // With a single star, std::next would give the end iterator, which must not be
        // dereferenced.
        if (c.stars > 1) {
            // The walk begins along the top edge, so the first step shows in x alone: 51.975 for
            // the square.
            EXPECT_NEAR(std::next(stars.begin())->renderer->position().x - 50.0f, c.spacing, 1e-4f);
        }
        for (const gui::EffectParticle& star : stars) {
            EXPECT_EQ(star.start_time, 0.0f);
            EXPECT_TRUE(star.renderer->spot().additive());
            EXPECT_TRUE(star.renderer->is_drawable()) << "drawn without 3-D acceleration too";
        }
    }

    EXPECT_TRUE(gui::make_tip_stars(solid(4, 4, 0u), 0.0f, {}).empty()) << "nothing visible";
    EXPECT_TRUE(gui::create_contour_stars_renderer(*m_level, 0, 1, solid(20, 20, 0xFFFFFFFFu),
                                                   zorva::game::lib::image_frame({20, 20}),
                                                   logic::ShapeQuad(), {}, "menu/game/stars_none")
                    ->is_finished())
        << "no star image: a renderer without stars";
}

// A star leaves the centre along its own offset. The one at the corner (200, 100) has the offset
// (-15, -5) and ends at (-26.25, -8.75) from the centre, that is at (188.75, 96.25).
TEST_F(ContourStarsTest, TipStarsEndTheirLifeAtOneAndThreeQuartersTheirDistanceFromTheCentre) {
    // A 30 x 10 picture at (200, 100): the centre of the whole picture is (215, 105).
    const gui::EffectParticleList stars =
        gui::make_tip_stars(solid(30, 10, 0xFFFFFFFFu), 0.0f, {200.0f, 100.0f});
    // Without this an empty list would pass, as the loop would check nothing.
    ASSERT_FALSE(stars.empty());
    const Point centre(215.0f, 105.0f);
    for (const gui::EffectParticle& particle : stars) {
        gui::SpotRenderer& star = *particle.renderer;
        const Point start = star.position();
        // The two steps add up to one second, by which the life must be over. The position is read
        // after that, so the finishing update has to move the star as well.
        star.update(0.5f);
        star.update(0.5f);
        EXPECT_TRUE(star.is_finished());
        EXPECT_NEAR(star.position().x - centre.x, 1.75f * (start.x - centre.x), 1e-3f);
        EXPECT_NEAR(star.position().y - centre.y, 1.75f * (start.y - centre.y), 1e-3f);
    }
}

TEST_F(ContourStarsTest, OpenStarsRiseFromTheOutlineAndSparkleInsideAsTheirValuesSay) {
    struct Case {
        const char* name;
        const char* key;
        const char* value;
        std::size_t inside; // the rate times the 20 x 20 picture's area
    };
    const Case cases[] = {
        {"a rate of 1 / 80", "effect_open_obj/@stars_inside_rate", "0.0125", 5},
        {"an inside rate of 0 makes no inside star", "effect_open_obj/@stars_inside_rate", "0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the rate left by the one before it; 0.0125 x 400 pixels gives 5
        // inside stars.
        set_config(c.key, c.value);
        const auto renderer = open_stars(20, 20);
        ASSERT_TRUE(renderer);
        EXPECT_EQ(renderer->layer, 0) << "the position's plane";
        EXPECT_EQ(renderer->order, 530000000);
        std::size_t inside = 0;
        std::size_t outline = 0;
        for (const gui::EffectParticle& particle : renderer->particles().particles()) {
            gui::SpotRenderer& star = *particle.renderer;
            if (is_inside_star(particle)) {
                ++inside;
                EXPECT_EQ(particle.start_time, 0.0f) << "no creation time: all at once";
                EXPECT_GE(star.position().x, 100.0f);
                EXPECT_LE(star.position().x, 120.0f);
                // Inside stars stand still, so the flight checks below apply to outline stars
                // alone.
                EXPECT_EQ(star.velocity(), zorva::math::Vector2<float>());
                continue;
            }
            ++outline;
            EXPECT_EQ(particle.start_time, 0.01f) << "no creation time: all at the lead";
            // Screen y grows downwards, so a rising star has a negative or zero y velocity.
            EXPECT_LE(star.velocity().y, 0.0f) << "upwards";
            const float speed = std::hypot(star.velocity().x, star.velocity().y);
            // The speed lies within 40 percent of 50, from 30 to 70; the small slack covers the
            // rounding of the square root.
            EXPECT_GE(speed, 50.0f * 0.6f - 1e-3f);
            EXPECT_LE(speed, 50.0f * 1.4f + 1e-3f);
            // Without friction and gravitation a straight line at constant speed.
            const zorva::math::Vector2<float> velocity = star.velocity();
            const Point start = star.position();
            // Two steps are needed: a velocity changed by the first would bend the path in the
            // second.
            star.update(0.1f);
            star.update(0.1f);
            EXPECT_EQ(star.velocity(), velocity);
            EXPECT_NEAR(star.position().x, start.x + velocity.x * 0.2f, 1e-3f);
            EXPECT_NEAR(star.position().y, start.y + velocity.y * 0.2f, 1e-3f);
        }
        EXPECT_EQ(inside, c.inside);
        EXPECT_EQ(outline, 75u) << "a 20 x 20 outline 75 long at the interval 1";
    }
}

TEST_F(ContourStarsTest, CreationTimesDelayTheOpenStarsFromTheOutlinesEndsToItsMiddle) {
    set_config("effect_open_obj/@stars_contour_time_creation", "1");
    set_config("effect_open_obj/@stars_inside_time_creation", "2");
    const auto renderer = open_stars(20, 20);
    std::vector<float> outline;
    for (const gui::EffectParticle& particle : renderer->particles().particles()) {
        if (is_inside_star(particle)) {
            EXPECT_GE(particle.start_time, 0.0f);
            EXPECT_LE(particle.start_time, 2.0f);
        } else {
            // Outline stars are collected in walking order at the interval 1, so the index of a
            // star is also its distance from the outline's start.
            outline.push_back(particle.start_time);
        }
    }
    // Must come before the indexing below, which reaches up to element 74.
    ASSERT_EQ(outline.size(), 75u);
    // The outline is 75 long: the star at distance m from its nearer end starts at
    // 0.01 + m / 37.5, the ends first and the middle last.
    EXPECT_FLOAT_EQ(outline.front(), 0.01f);
    EXPECT_FLOAT_EQ(outline[19], 0.01f + 19.0f / 37.5f);
    // Star 74 is 74 from the start but 1 from the end at 75, and the nearer end counts.
    EXPECT_FLOAT_EQ(outline[74], 0.01f + 1.0f / 37.5f);
    // Stars 37 and 38 share the latest start: one is 37 from the start, the other 37 from the end.
    EXPECT_FLOAT_EQ(*std::max_element(outline.begin(), outline.end()), 0.01f + 37.0f / 37.5f);
    EXPECT_FLOAT_EQ(outline[37], 0.01f + 37.0f / 37.5f);
}

// A compound part fading in gets the configured stars just above its object.
TEST_F(ContourStarsTest, AnAppearingCompoundPartHasStarsRoundItJustAboveItsObject) {
    gui::CompoundOutPartDrawer part({"box", {10, 5}}, {}, &m_level->images_cache());
    // The part has to be hidden first, so that the next call makes it appear and brings the stars.
    part.hide();
    part.restart_or_appear(*m_level, logic::Position(0, 0, {100.0f, 200.0f}, 4, true));
    // The part puts its emitter into the level itself, so the test finds it among the level's
    // renderers.
    const auto stars = listed<gui::EffectRendererSimple>(*m_level);
    ASSERT_EQ(stars.size(), 1u);
    EXPECT_EQ(stars.front()->layer, 0) << "the object's plane";
    EXPECT_EQ(stars.front()->order, 5) << "its drawing level plus one";
    // The 30 x 30 box's outline is 115 long, a star every 2 pixels.
    const auto& particles = stars.front()->particles().particles();
    // Stars at 0, 2, up to 114 fit on a length of 115, which makes 58.
    EXPECT_EQ(particles.size(), 58u);
    // The object's (100, 200) plus the part's own offset (10, 5).
    EXPECT_EQ(particles.front().renderer->position(), Point(110.0f, 205.0f));
}

} // namespace
