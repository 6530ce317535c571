// The object renderers of a level: their keys, where they draw their object's picture, the hit
// shape they give the level game (holes miss), the shape that outlives its renderer, and the end
// of a renderer once its object has left the game; the pixel tests under them.
#include "gui/level/desktop_fixture.h"

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/level/interface/pixel_visibility.h"
#include "gui/renderers/objects/ObjDrawer.h"
#include "gui/renderers/objects/ObjRenderer.h"
#include "lib/gui_services/visible_pixel_alpha.h"
#include "logic/game/game/Game.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/objects/placement/Shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
using Box = zorva::math::Box2<float>;
using Point = zorva::math::Point2<float>;

// Every test here begins with the field already running, so none of them can change the skin or
// the configuration before the start.
class ObjRendererTest : public gui_test::DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        start();
        m_level = &pushed_level("0;0");
    }
    // The renderer of the field's object of that name.
    std::shared_ptr<gui::ObjRenderer> renderer_of(const std::string& name) const {
        // Walks the desktop's own list, so an object whose renderer has been taken off the list
        // gives null. Renderers whose object is gone or is not a MaterialObj are passed over.
        for (const auto& renderer : m_level->renderers())
            if (auto obj = std::dynamic_pointer_cast<logic::MaterialObj>(renderer->obj().lock());
                obj && obj->obj_data_id().str() == name)
                return std::dynamic_pointer_cast<gui::ObjRenderer>(renderer);
        return nullptr;
    }

    // Not owned: it points at the level pushed in SetUp() and is good only while that level is up.
    gui::GameDesktop* m_level = nullptr;
};

TEST_F(ObjRendererTest, TheKeysComeFromThePositionAndThePictureLiesAtItLessTheJunctionPoint) {
    // The table of places and the table of pictures run in the same order, and the index is also
    // the drawing level expected. A new object has to go to the same index in both.
    for (std::size_t i = 0; i < std::size(gui_test::k_field_places); ++i) {
        const gui_test::FieldPlace& place = gui_test::k_field_places[i];
        SCOPED_TRACE(place.name);
        const auto renderer = renderer_of(place.name);
        ASSERT_TRUE(renderer);
        EXPECT_EQ(renderer->layer, 0) << "the plane";
        EXPECT_EQ(renderer->order, static_cast<std::int32_t>(i)) << "the drawing level";
        const gui_test::FieldPicture& picture = gui_test::k_field_pictures[i];
        // Only the ring has a junction point off its corner. Its place is at 300, so its picture
        // starts at 300 - 20 = 280; the others start right at their place.
        const float junction = std::string(place.name) == "ring" ? 20.0f : 0.0f;
        const Box expected(place.x - junction, place.y - junction,
                           place.x - junction + static_cast<float>(picture.width),
                           place.y - junction + static_cast<float>(picture.height));
        // The view, the hit shape and its visible part have to agree. For these pictures the
        // visible box is the whole box, the ring's hole included.
        EXPECT_EQ(renderer->presentation_view().box(), expected);
        EXPECT_EQ(renderer->shape()->box(), expected);
        EXPECT_EQ(renderer->shape()->visible_box(), expected);
    }

    Lumo::MemoryImage image;
    image.Create(1024, 768);
    Lumo::Graphics g(&image);
    // Only the ring is drawn, so a transparent pixel in the hole can't be covered by something
    // behind it.
    renderer_of("ring")->draw(g);
    const std::uint32_t* bits = image.GetBits();
    auto at = [&](int x, int y) { return bits[static_cast<std::size_t>(y * 1024 + x)]; };
    // The loaded picture's channels may round by one.
    const Lumo::Color drawn(at(282, 282));
    EXPECT_EQ(drawn.m_alpha, 255);
    EXPECT_NEAR(drawn.m_red, 0xC0, 1);
    EXPECT_NEAR(drawn.m_green, 0x20, 1);
    EXPECT_EQ(at(300, 300) >> 24, 0u) << "the hole";
    EXPECT_EQ(at(279, 300) >> 24, 0u) << "left of the picture";
}

TEST_F(ObjRendererTest, TheShapeHitsTheVisiblePixelsOnlyAndOutlivesItsRendererSafely) {
    auto ring = renderer_of("ring");
    const std::shared_ptr<logic::Shape> shape = ring->shape();
    // The ring's picture covers 280 up to but not including 320. 319.9 is 39.9 into it and falls
    // on pixel 39, the last one; 320 and 279.9 are already outside. Points in the hole are inside
    // the box and still miss.
    struct Case {
        const char* what;
        Point point;
        bool hit;
    } const cases[] = {
        {"the ring", {282.0f, 282.0f}, true},         {"its last pixel", {319.9f, 319.9f}, true},
        {"the hole", {300.0f, 300.0f}, false},        {"the hole's edge", {292.0f, 292.0f}, false},
        {"just left of it", {279.9f, 300.0f}, false}, {"just below it", {300.0f, 320.0f}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shape->hit(c.point), c.hit) << c.what;

    // The object keeps its shape; the renderer goes with the list.
    auto obj = std::dynamic_pointer_cast<logic::MaterialObj>(ring->obj().lock());
    ASSERT_TRUE(obj);
    std::shared_ptr<logic::Shape> kept = obj->shape();
    // The list is one owner and the local pointer the other. Once the list lets go, a count of 1
    // shows that nobody else holds the renderer, not even the shape that is still alive.
    gui_test::DesktopTest::Access::impl(*m_level).m_renderers.remove(
        std::static_pointer_cast<gui::BasicGameRenderer>(ring));
    EXPECT_EQ(ring.use_count(), 1);
    const std::weak_ptr<gui::ObjRenderer> gone = ring;
    ring.reset();
    ASSERT_TRUE(gone.expired());
    // With its renderer gone the shape answers with an empty box and no hit, even at the point
    // that was hit above.
    EXPECT_EQ(kept->box(), Box());
    EXPECT_FALSE(kept->hit({282.0f, 282.0f}));
}

TEST_F(ObjRendererTest, AnObjectThatLeftTheGameEndsItsRendererAtTheNextUpdate) {
    // Held weakly, because a shared pointer in the test would keep the renderer alive and the
    // check after the step could never pass.
    const std::weak_ptr<gui::ObjRenderer> box = renderer_of("box");
    ASSERT_FALSE(box.expired());
    logic::Game& game = m_level->game();
    // The locked pointers last until the end of this statement, so the object is still alive while
    // remove_obj() gets its plain pointer.
    game.remove_obj(box.lock()->obj().lock().get());
    step();
    EXPECT_TRUE(box.expired());
    std::size_t of_objects = 0;
    // Each comparison adds 0 or 1. Counting the rest shows that one renderer went and the other
    // objects kept theirs.
    for (const auto& renderer : m_level->renderers())
        of_objects += dynamic_cast<gui::ObjRenderer*>(renderer.get()) != nullptr;
    EXPECT_EQ(of_objects, std::size(gui_test::k_field_places) - 1);
}

TEST_F(ObjRendererTest, APixelIsVisibleFromTheRaisedThresholdUpHeldTo255) {
    // The alphas in the table hold for this base value only. With k 0 the border lies between 0
    // and 1, with 199 between 99 and 100. With 10000 it would leave the range of a byte, and a
    // fully opaque pixel still has to pass.
    ASSERT_EQ(gui::visible_pixel_alpha(), 0.5f);
    struct Case {
        std::uint32_t alpha;
        float k;
        bool visible;
    } const cases[] = {
        {0, 0.0f, false},    {1, 0.0f, true},        {99, 199.0f, false},
        {100, 199.0f, true}, {254, 10000.0f, false}, {255, 10000.0f, true},
    };
    // The colour bits are filled with something other than zero to show that they play no part.
    for (const Case& c : cases)
        EXPECT_EQ(gui::pixel_visible(c.alpha << 24 | 0x123456u, c.k), c.visible)
            << "alpha " << c.alpha << ", k " << c.k;

    Lumo::MemoryImage image;
    image.Create(4, 3);
    // Index 1 * 4 + 2 = 6 is the point (2, 1), the only visible one in the picture.
    image.GetBits()[1 * 4 + 2] = 0xFF000000u;
    EXPECT_TRUE(gui::image_pixel_visible(image, {2, 1}, 0.0f));
    EXPECT_FALSE(gui::image_pixel_visible(image, {1, 1}, 0.0f));
    // One point beyond each side. The check has to be made per axis: (4, 1) would give index 8,
    // which is inside the buffer but belongs to the next row.
    for (const zorva::math::Point2<int> outside :
         {zorva::math::Point2<int>{-1, 1}, {2, -1}, {4, 1}, {2, 3}})
        EXPECT_FALSE(gui::image_pixel_visible(image, outside, 0.0f))
            << outside.x << ";" << outside.y;
    // Create() was not called, so there are no pixels and even (0, 0) is outside.
    Lumo::MemoryImage empty;
    EXPECT_FALSE(gui::image_pixel_visible(empty, {0, 0}, 0.0f));
}

} // namespace
