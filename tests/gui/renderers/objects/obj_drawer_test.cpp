// The object drawer and its shape: nothing answered before the first update, a drawer kept per
// presentation and reused on a switch back with stop and start around each switch, a forgotten
// drawer until the next update, the hit threshold, the shadow prepared again on any change of
// its parameters only, and presentations that draw nothing: "mask" and a name without data.
#include "gui/level/desktop_fixture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/drawers/PresentationDrawer.h"
#include "gui/drawers/objects/ObjInterfaceByObj.h"
#include "gui/renderers/objects/ObjDrawer.h"
#include "lib/gui_services/visible_pixel_alpha.h"
#include "logic/game/game/Game.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objdata/presentations/ShadowData.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
using Box = zorva::math::Box2<float>;
using Point = zorva::math::Point2<float>;
using zorva::BasicStrDup;

// Counts its starts and stops; every point has the visibility set.
class CountingDrawer : public gui::PresentationDrawer {
public:
    // The drawer's id and its presentation's id are the same, so a test can put it in the cache
    // and select it by name with no presentation data or picture behind it.
    explicit CountingDrawer(const std::string& name) {
        id = BasicStrDup(name);
        presentation = std::make_shared<logic::PresentationData>();
        presentation->id = id;
    }
    void start() override { ++starts; }
    void stop() override { ++stops; }
    // A 10 x 10 box centred on the position: (100, 100) gives 95 to 105 both ways.
    Box box(const Point& position) const override {
        return {position.x - 5, position.y - 5, position.x + 5, position.y + 5};
    }
    unsigned pixel_alpha(const Point&) const override { return visibility; }
    // Points pass through unchanged, which leaves the object's position as the only offset in the
    // expected screen points.
    Point presentation_point(const Point& point) const override { return point; }

    int starts = 0;
    int stops = 0;
    unsigned visibility = 255;
};

class ObjDrawerTest : public gui_test::DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        start();
        m_level = &pushed_level("0;0");
        m_drawer = std::make_shared<gui::ObjDrawer>(*m_level);
    }
    void TearDown() override {
        // The drawer was built on a reference to the level, so it goes before the base class takes
        // the desktop down.
        m_drawer.reset();
        DesktopTest::TearDown();
    }
    logic::ObjsDataManager& manager() const { return *m_level->game().objs_data_manager(); }
    // Varies only the name and position; the other arguments stay fixed, so a switch of drawer
    // comes from the name.
    void update(const std::string& name, Point at = {100, 100}) const {
        m_drawer->update(BasicStrDup(name), at, {}, {}, 0.0f, nullptr);
    }

    gui::GameDesktop* m_level = nullptr;
    std::shared_ptr<gui::ObjDrawer> m_drawer;
};

TEST_F(ObjDrawerTest, DrawersAreKeptPerPresentationAndStoppedAndStartedOnEachSwitch) {
    // Taken before any update and used to the end: the same shape must follow the drawer through
    // switches and a reset.
    const std::shared_ptr<zorva::game::logic::Shape> shape = m_drawer->shape();
    auto a = std::make_shared<CountingDrawer>("A");
    auto b = std::make_shared<CountingDrawer>("B");
    m_drawer->cache_drawer(a);
    m_drawer->cache_drawer(b);
    EXPECT_EQ(shape->box(), Box()) << "before the first update";
    EXPECT_FALSE(shape->hit({100, 100}));
    EXPECT_FALSE(m_drawer->exists());
    EXPECT_EQ(m_drawer->point_to_screen({1, 2}), Point(0, 0));

    // The first call starts A and the second changes nothing. The third stops A and starts B, and
    // the fourth stops B and starts A again, so A has 2 starts and 1 stop, B one of each.
    update("A");
    update("A");
    update("B");
    update("A");
    EXPECT_EQ(m_drawer->current_drawer(), a) << "the kept drawer";
    EXPECT_EQ(a->starts, 2);
    EXPECT_EQ(a->stops, 1);
    EXPECT_EQ(b->starts, 1);
    EXPECT_EQ(b->stops, 1);
    EXPECT_EQ(shape->box(), Box(95, 95, 105, 105));
    EXPECT_EQ(shape->visible_box(), shape->box());
    // The point (1, 2) is moved by the position (100, 100).
    EXPECT_EQ(m_drawer->point_to_screen({1, 2}), Point(101, 102));

    // Asked and reset through the logic's own view of it.
    zorva::game::logic::Shape& logic_shape = *shape;
    EXPECT_TRUE(logic_shape.exists());
    EXPECT_EQ(logic_shape.point_to_screen({1, 2}), Point(101, 102));
    logic_shape.reset();
    EXPECT_FALSE(logic_shape.exists()) << "forgotten until the next update";
    EXPECT_FALSE(shape->hit({100, 100}));
    update("A");
    EXPECT_TRUE(logic_shape.exists());
    // The name is the same as before the reset, yet it counts as a new choice. That the count
    // rises on this very object shows that the reset dropped the selection but not the kept
    // drawer.
    EXPECT_EQ(a->starts, 3) << "chosen again";
}

TEST_F(ObjDrawerTest, APixelIsAHitFromTheVisiblePixelAlphaUp) {
    auto a = std::make_shared<CountingDrawer>("A");
    m_drawer->cache_drawer(a);
    update("A");
    // Alphas are whole numbers while the limit may have a fraction, so it is rounded up to the
    // smallest alpha that reaches it: a limit of 25.5 would make 26 a hit and 25 a miss.
    const auto threshold = static_cast<unsigned>(std::ceil(gui::visible_pixel_alpha()));
    a->visibility = threshold;
    EXPECT_TRUE(m_drawer->hit({100, 100}));
    a->visibility = threshold - 1;
    EXPECT_FALSE(m_drawer->hit({100, 100}));
}

TEST_F(ObjDrawerTest, TheShadowIsPreparedAgainOnAnyChangeOfItsParametersOnly) {
    const std::filesystem::path file = program() / "data/Gui/Objects/shadows/blob.png";
    std::filesystem::create_directories(file.parent_path());
    auto picture = ImageLib::Image::create(12, 6);
    // 12 x 6 pixels, half transparent black.
    for (std::size_t i = 0; i < 72; ++i)
        picture->m_bits[i] = 0x80000000u;
    ASSERT_TRUE(ImageLib::write_png(file.string(), *picture));
    auto shadow = std::make_shared<logic::ShadowData>();
    // The name carries neither folder nor extension, though the picture was written as
    // shadows/blob.png.
    shadow->file_name = "blob";
    manager().data()->shadows[BasicStrDup("blob")] = shadow;

    logic::ShapeQuad params;
    m_drawer->update_shadow("blob", params, 0.0f);
    const std::shared_ptr<Lumo::MemoryImage> first = m_drawer->shadow_image();
    ASSERT_TRUE(first);
    // Only the last argument differs here, and that alone must not prepare a new image. Comparing
    // pointers shows that the very same image was kept.
    m_drawer->update_shadow("blob", params, 0.1f);
    EXPECT_EQ(m_drawer->shadow_image(), first) << "unchanged: kept";

    // Each copy differs from the first parameters in one field: angle, scale or brightness.
    logic::ShapeQuad turned = params;
    turned.m_angle = 0.2f;
    logic::ShapeQuad scaled = params;
    scaled.m_scale = 1.5f;
    logic::ShapeQuad lighter = params;
    lighter.m_brightness = 0.1f;
    // Holding the last image keeps it alive, so a new one cannot land at the same address and look
    // unchanged.
    std::shared_ptr<Lumo::MemoryImage> previous = first;
    for (const logic::ShapeQuad& changed : {turned, scaled, lighter}) {
        m_drawer->update_shadow("blob", changed, 0.0f);
        ASSERT_TRUE(m_drawer->shadow_image());
        EXPECT_NE(m_drawer->shadow_image(), previous) << "prepared again";
        previous = m_drawer->shadow_image();
    }
    Lumo::MemoryImage target;
    target.Create(60, 60);
    Lumo::Graphics g(&target);
    m_drawer->draw_shadow(g, {20, 20});
    // Column 24, row 23 lies 4 right and 3 down of (20, 20), well inside the 12 x 6 picture. The
    // last shadow prepared is the lighter one, neither turned nor scaled, and any alpha above 0
    // will do.
    EXPECT_NE(target.GetBits()[23 * 60 + 24] >> 24, 0u) << "drawn at the position";

    // An unknown key must also clear the image left by the call before.
    m_drawer->update_shadow("none", params, 0.0f);
    EXPECT_FALSE(m_drawer->shadow_image()) << "a key without shadow data";
    // Prepared once more so that the reset below has an image to drop.
    m_drawer->update_shadow("blob", params, 0.0f);
    EXPECT_TRUE(m_drawer->shadow_image());
    m_drawer->reset();
    EXPECT_FALSE(m_drawer->shadow_image());
}

TEST_F(ObjDrawerTest, AMaskAndANameWithoutDataDrawNothingAndAreNeverHit) {
    auto mask = std::make_shared<logic::PresentationData>();
    mask->id = BasicStrDup("field_mask");
    // The file is a real picture, which the end of this test draws, so the mask stays blank
    // because of its type and not for want of a file.
    mask->file_name = "ring";
    mask->out_type = logic::OutType::mask;
    manager().data()->presentations[mask->id] = mask;
    // One capture spans both names, so the count after the loop covers the two together.
    zorva::testing::LogCapture log;
    for (const char* name : {"field_mask", "no_such_presentation"}) {
        SCOPED_TRACE(name);
        update(name, {300, 300});
        EXPECT_FALSE(m_drawer->current_drawer());
        EXPECT_FALSE(m_drawer->exists());
        EXPECT_FALSE(m_drawer->hit({300, 300}));
        Lumo::MemoryImage target;
        target.Create(400, 400);
        Lumo::Graphics g(&target);
        m_drawer->draw(g, gui::ObjInterfaceByObj({}, nullptr), true);
        // The whole pixel is compared with 0, so a change of colour without alpha would show too.
        EXPECT_EQ(target.GetBits()[290 * 400 + 290], 0u);
    }
    EXPECT_EQ(log.count("EXPECT"), 0u) << log.text();

    // The same object drawer, after two names that gave it nothing, must still pick up a real one.
    update("ring", {300, 300});
    ASSERT_TRUE(m_drawer->current_drawer()) << "the real picture still draws";
    // 15 pixels up and left of the centre is on the ring, while the centre itself is see-through:
    // a hit depends on the pixel and not just on the box.
    EXPECT_TRUE(m_drawer->hit({285, 285}));
    EXPECT_FALSE(m_drawer->hit({300, 300})) << "its hole";
}

} // namespace
