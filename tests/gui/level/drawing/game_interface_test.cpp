// The game interface the drawers read the level through: the dummy's answers of nothing, and
// the desktop's answers from its game, renderers, lighting and level description, a desktop
// destroyed while its object drawers still hold their interfaces among them.
#include "gui/level/desktop_fixture.h"

#include "framework/graphics/images/Image.h"
#include "gui/effects/Darkening.h"
#include "gui/effects/Lighting.h"
#include "gui/level/drawing/GameInterface.h"
#include "gui/renderers/objects/ObjDrawer.h"
#include "gui/renderers/objects/ObjRenderer.h"
#include "gui/screens/ScreenSystem.h"
#include "logic/game/game/Game.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objects/material/MaterialObj.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
using Point = zorva::math::Point2<float>;
using zorva::BasicStrDup;

// The answers are checked on a const dummy: asking changes nothing in it.
TEST(GameInterfaceDummyTest, AnswersNothing) {
    const gui::GameInterfaceDummy dummy;
    EXPECT_FALSE(dummy.is_editor_mode());
    // The second dummy is a temporary that dies with this statement, so equal addresses show that
    // the manager belongs to neither dummy and that a reference to it may be kept.
    EXPECT_EQ(&dummy.objs_data_manager(), &gui::GameInterfaceDummy().objs_data_manager())
        << "one manager for the run";
    EXPECT_FALSE(dummy.objs_data_manager().exist(BasicStrDup("ring")));
    EXPECT_EQ(dummy.game_time(), 0.0f);
    EXPECT_EQ(dummy.obj_drawer(BasicStrDup("ring")), nullptr);
    EXPECT_FALSE(dummy.darkening_adder());
    // A point away from zero, so that one left alone can be told from one set to zero. The
    // desktop's interface does write zero when it has no picture.
    Point position(7, 8);
    EXPECT_EQ(dummy.light_source_image(position), nullptr);
    EXPECT_EQ(position, Point(7, 8)) << "unwritten";
    EXPECT_EQ(dummy.cursor_speed(), 0.0f);
    EXPECT_EQ(dummy.a3d_play_time_min_before_level_complete(), 0.0f);
}

// Both helpers change files under the program's folder, and the tests call them before start().
class GameInterfaceTest : public gui_test::DesktopTest {
protected:
    // The sides differ, so a mix-up of width and height would show in the corner worked out from
    // them.
    void put_torch_light() const {
        const std::filesystem::path file = program() / "data/gui/images/LightSource.png";
        std::filesystem::create_directories(file.parent_path());
        auto image = ImageLib::Image::create(20, 10);
        // A failed ASSERT leaves only this helper. The calling test goes on and fails later for
        // want of the picture.
        ASSERT_TRUE(ImageLib::write_png(file.string(), *image));
    }
    // The field's description with an attribute more on its level element.
    void add_level_attribute(const std::string& attribute) const {
        const std::filesystem::path file = program() / "data/logic/levels/field.xml";
        std::ifstream in(file, std::ios::binary);
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const std::string element = "<level prize=\"100\"";
        const std::size_t at = text.find(element);
        // Stops before the insertion: npos plus the element's 18 characters would wrap round to
        // offset 17, and the attribute would land near the start of the file without an error.
        ASSERT_NE(at, std::string::npos);
        text.insert(at + element.size(), " " + attribute);
        m_sandbox->write_file(file.string(), text);
    }
};

TEST_F(GameInterfaceTest, TheDesktopAnswersFromItsGameRenderersAndLevelDescription) {
    // Added before start(). 2.5 has an exact binary form, so the float read back can be compared
    // with EXPECT_EQ.
    add_level_attribute("a3d_play_time_min_before_level_complete=\"2.5\"");
    start();
    gui::GameDesktop& level = pushed_level("0;0");
    const gui::GameInterfaceByGameDesktop game(level);

    EXPECT_FALSE(game.is_editor_mode());
    // The interface was made before the mode changed, so a changed answer proves that it asks the
    // game at each call and keeps no copy from its construction.
    level.game().set_marking_mode(1);
    EXPECT_TRUE(game.is_editor_mode());
    level.game().set_marking_mode(0);

    EXPECT_EQ(&game.objs_data_manager(), level.objs_data_manager().get());
    EXPECT_EQ(game.game_time(), level.game_time());
    EXPECT_EQ(game.cursor_speed(), level.cursor_speed());
    EXPECT_EQ(game.a3d_play_time_min_before_level_complete(), 2.5f);

    // Three cases for the drawer: no object of the name, an object with its renderer, and an
    // object whose renderer has left the list.
    EXPECT_EQ(game.obj_drawer(BasicStrDup("vase")), nullptr) << "no such object";
    const std::shared_ptr<logic::MaterialObj> ring = level.game().find_obj(BasicStrDup("ring"));
    ASSERT_TRUE(ring);
    // The desktop answers with the renderers' common type, and only an object renderer has a
    // presentation view to compare with.
    const auto renderer =
        std::dynamic_pointer_cast<gui::ObjRenderer>(level.renderer_of(ring.get()));
    ASSERT_TRUE(renderer);
    EXPECT_EQ(game.obj_drawer(BasicStrDup("ring")), &renderer->presentation_view());
    // Only the list loses the renderer. The local pointer still owns it and the ring is still in
    // the game, so the null answer can come only from the missing list entry.
    Access::impl(level).m_renderers.remove(renderer);
    EXPECT_EQ(game.obj_drawer(BasicStrDup("ring")), nullptr) << "an object without renderer";
}

TEST_F(GameInterfaceTest, WithoutTheTorchLightPictureThereIsNoImageAndTheCornerIsZero) {
    start();
    gui::GameDesktop& level = pushed_level("0;0");
    move_mouse(100, 100);
    // Starts away from zero, so that the zero expected below must have been written by the call.
    Point position(7, 8);
    EXPECT_EQ(gui::GameInterfaceByGameDesktop(level).light_source_image(position), nullptr);
    EXPECT_EQ(position, Point(0, 0));
}

TEST_F(GameInterfaceTest, TheTorchLightPictureIsCentredOnTheMouse) {
    put_torch_light();
    start();
    gui::GameDesktop& level = pushed_level("0;0");
    move_mouse(100, 100);
    // Checked first, as the corner below is worked out from this place: half of the 20 by 10
    // picture is taken off, 100 - 10 = 90 across and 100 - 5 = 95 down.
    ASSERT_EQ(gui::mouse_position(level), zorva::math::Point2<int>(100, 100));
    Point position;
    const auto image = gui::GameInterfaceByGameDesktop(level).light_source_image(position);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->get_width(), 20);
    EXPECT_EQ(position, Point(90, 95));
}

TEST_F(GameInterfaceTest, TheDarkeningAdderRegistersAWeakDarkeningWithTheLighting) {
    start();
    gui::GameDesktop& desktop = loose_desktop("");
    // Clean before the darkening is added, so that the dirty mark seen later comes from the adder.
    ASSERT_FALSE(desktop.lighting().dirty());
    // Not set up: the desktop holds no manager yet, and an empty one answers.
    ASSERT_FALSE(desktop.objs_data_manager());
    EXPECT_FALSE(
        gui::GameInterfaceByGameDesktop(desktop).objs_data_manager().exist(BasicStrDup("ring")));
    // The interface that hands out the adder is a temporary, gone before the adder is called. The
    // adder must therefore work without it.
    const gui::GameInterface::DarkeningAdder add =
        gui::GameInterfaceByGameDesktop(desktop).darkening_adder();
    ASSERT_TRUE(add);
    auto darkening = std::make_shared<gui::lighting::Darkening>("data/gui/rain_darkening");
    add(darkening);
    ASSERT_EQ(desktop.lighting().darkenings().size(), 1u);
    EXPECT_EQ(desktop.lighting().darkenings()[0].lock(), darkening);
    EXPECT_TRUE(desktop.lighting().dirty());
    // This was the only strong pointer, so the darkening ends here. Its entry stays in the list,
    // expired, and whoever walks the list has to lock each entry first.
    darkening.reset();
    EXPECT_TRUE(desktop.lighting().darkenings()[0].expired()) << "held weakly";
}

TEST_F(GameInterfaceTest, ALevelDesktopGoesWithItsObjectDrawersAndTheirInterfaces) {
    start();
    m_data = level_data("0;0");
    m_data->prepare();
    // The desktop is built by hand and not pushed as a screen, so that the test owns it and picks
    // the moment it is destroyed. The data is prepared before the desktop is made from it.
    m_desktop = std::make_unique<gui::GameDesktop>(nullptr, *m_data);
    m_desktop->set_up_level(*m_data);
    // Weak, so that the test itself does not keep the renderer alive. The loop leaves the last
    // object renderer of the list in it.
    std::weak_ptr<gui::ObjRenderer> renderer;
    for (const auto& listed : m_desktop->renderers())
        if (auto obj_renderer = std::dynamic_pointer_cast<gui::ObjRenderer>(listed))
            renderer = obj_renderer;
    // A weak pointer that was never set counts as expired too, so without this check the last
    // expectation would pass on a desktop with no object renderer at all.
    ASSERT_FALSE(renderer.expired());
    // Each object drawer holds an interface over the desktop: the renderers go first, while
    // everything the interfaces reach is still there.
    m_desktop.reset();
    EXPECT_TRUE(renderer.expired());
}

} // namespace
