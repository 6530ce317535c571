// The ready-made drawing work a level's data answers for a presentation and a set of drawing
// parameters: found again only for parameters equal in every field.
#include "gui/drawers/PrecomputeData.h"
#include "gui/level/screen/LevelPathInfo.h"
#include "gui/screen_data/GameScreenData.h"
#include "logic/objdata/presentations/PresentationData.h"

#include "platform/testing/Sandbox.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

namespace gui = zorva::game::gui;
using zorva::BasicStrDup;
using zorva::game::logic::ShapeQuad;

// The work is put into the level by hand, so a successful lookup must return this very object and
// a failed one null.
TEST(PrecomputedDrawingTest, OnlyParametersEqualInEveryFieldFindTheWork) {
    const win::testing::Sandbox sandbox;
    gui::GameScreenData level(nullptr, std::make_shared<gui::LevelPathInfo>(BasicStrDup(), "x"));
    ShapeQuad params;
    // One corner is moved from its default so that a default ShapeQuad, added at the end, is
    // different from these parameters.
    params.m_corners[1] = {128, 0};
    auto work = std::make_shared<gui::presentation_drawer::A3dPrecomputeData>();
    auto drawings = std::make_shared<gui::PresentationPrecomputedData>();
    drawings->presentation = std::make_shared<zorva::game::logic::PresentationData>();
    drawings->drawings.emplace_back(params, work);
    level.level_objects().precomputed[BasicStrDup("cup")] = drawings;

    EXPECT_EQ(level.precomputed(BasicStrDup("cup"), params), work);
    EXPECT_EQ(level.precomputed(BasicStrDup("vase"), params), nullptr);
    // Each row alters a single field, so a field left out of the comparison fails under its own
    // name. The angle changes by only 1e-6, which rules out a tolerance.
    const struct {
        const char* field;
        std::function<void(ShapeQuad&)> change;
    } rows[] = {
        {"brightness", [](ShapeQuad& q) { q.m_brightness = 0.25f; }},
        {"alpha", [](ShapeQuad& q) { q.m_image_alpha_k = -0.5f; }},
        {"extra", [](ShapeQuad& q) { q.m_extra_params[2] = 1.0f; }},
        {"colour", [](ShapeQuad& q) { q.m_colorize_color[1] = 7; }},
        {"mirror", [](ShapeQuad& q) { q.m_reflected_ver = true; }},
        {"angle", [](ShapeQuad& q) { q.m_angle = 1e-6f; }},
        {"corner", [](ShapeQuad& q) { q.m_corners[3].y += 0.5f; }},
        {"image size", [](ShapeQuad& q) { q.m_image_params.width = 64; }},
        {"image set", [](ShapeQuad& q) { q.m_image_params_inited = true; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.field);
        // Each row starts from a new copy; otherwise the changes would add up and an earlier one
        // could hide a field that is not compared.
        ShapeQuad other = params;
        row.change(other);
        EXPECT_FALSE(gui::drawing_params_equal(params, other));
        EXPECT_EQ(level.precomputed(BasicStrDup("cup"), other), nullptr);
    }
    // Parameters equal to kept ones add nothing; new ones get the work of the presentation's
    // kind, a picture for an image.
    drawings->add(params);
    EXPECT_EQ(drawings->drawings.size(), 1u);
    // The default parameters differ from the kept ones in corner 1, so the list grows from one
    // entry to two, and the new entry is at index 1.
    drawings->add(ShapeQuad());
    ASSERT_EQ(drawings->drawings.size(), 2u);
    EXPECT_TRUE(std::dynamic_pointer_cast<gui::presentation_drawer::ImagePrecomputeData>(
        drawings->drawings[1].second));
}

} // namespace
