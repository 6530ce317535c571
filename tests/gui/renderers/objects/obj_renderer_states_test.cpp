// The object renderer as its object's state and the play mode change what it shows: an object off
// its place draws nothing while its drawer's clock runs on, the contour pass where the debug key
// or the pairs mode's selection asks for it, and the "animation finished" notice repeated on
// every update until the object shows another presentation. The field's box shows the committed
// frame-animated lamp, played once, in its first state and its own picture in its second.
#include "gui/level/desktop_fixture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/drawers/PresentationDrawer.h"
#include "gui/drawers/presentation_functions.h"
#include "gui/renderers/objects/ObjDrawer.h"
#include "gui/renderers/objects/ObjRenderer.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/game/game/Game.h"
#include "logic/game/modes/ModeSearchPairs.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/objects/records/ObjCreationData.h"
#include "lumo/picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
using zorva::BasicStrDup;

// The lamp's picture and animation data are copied from here into the sandbox's program folder;
// the tests themselves don't read this folder.
const std::filesystem::path k_drawer_fixtures =
    std::filesystem::path(LUMO_FIXTURES_DIR) / "gui/drawers";

// Opaque black adds nothing to a colour, so a pixel that differs from it after drawing has had
// outline added to it.
constexpr std::uint32_t k_black = 0xFF000000u;

// Whether anything of the picture is not transparent.
bool anything_drawn(Lumo::MemoryImage& image) {
    // Looks at the top byte of each pixel, its alpha, and not at the colour: 0xFF000000 counts as
    // drawn, 0x00FFFFFF doesn't.
    const std::uint32_t* bits = image.GetBits();
    const std::size_t count =
        static_cast<std::size_t>(image.get_width()) * static_cast<std::size_t>(image.get_height());
    for (std::size_t i = 0; i < count; ++i)
        if (bits[i] >> 24 != 0)
            return true;
    return false;
}

class ObjRendererStatesTest : public gui_test::DesktopTest {
protected:
    // Skin and objects file are written while no level is up yet; each test calls start() itself,
    // after its own additions.
    void SetUp() override {
        DesktopTest::SetUp();
        set_common_skin("<ObjDrawer><contour_params color=\"255; 240; 160\" width=\"2\" "
                        "alpha0=\"255\" alpha1=\"0\"/></ObjDrawer>");
        put_lamp_box();
    }
    // The contour test ends on a row that switches the key on, so it is put back here. It is
    // written only while there is a session, and before the base class takes its own things down.
    void TearDown() override {
        if (zorva::game::current_session())
            set_config("debug/@draw_contours", "false");
        DesktopTest::TearDown();
    }

    // Null when the object's renderer is not an ObjRenderer, so callers assert the result before
    // they use it.
    std::shared_ptr<gui::ObjRenderer> renderer_of(gui::GameDesktop& desktop,
                                                  const std::string& name) const {
        const auto obj = desktop.game().find_obj(BasicStrDup(name));
        return std::dynamic_pointer_cast<gui::ObjRenderer>(desktop.renderer_of(obj.get()));
    }
    // The renderer gives its object as a weak pointer; the result is null once the object is gone
    // or if it is of another type, and otherwise keeps the object alive for the caller.
    static std::shared_ptr<logic::MaterialObj> obj_of(const gui::ObjRenderer& renderer) {
        return std::dynamic_pointer_cast<logic::MaterialObj>(renderer.obj().lock());
    }
    // A picture of the screen's size with only the renderer drawn on it.
    static std::unique_ptr<Lumo::MemoryImage> drawn(gui::ObjRenderer& renderer, bool under) {
        // The new picture is left as Create() makes it. The checks for "nothing drawn" rely on its
        // being transparent from the start.
        auto image = std::make_unique<Lumo::MemoryImage>();
        image->Create(1024, 768);
        // The graphics object keeps a plain pointer to the picture. Returning the unique_ptr hands
        // over ownership without moving the picture itself, so that pointer holds until g is gone.
        Lumo::Graphics g(image.get());
        if (under)
            renderer.draw_under(g);
        else
            renderer.draw(g);
        return image;
    }
    // Pixels lie row by row: (10, 2) in a picture 1024 wide is index 2 * 1024 + 10 = 2058. There
    // is no range check, so the point has to be inside.
    static std::uint32_t alpha_at(Lumo::MemoryImage& image, int x, int y) {
        return image.GetBits()[static_cast<std::size_t>(y * image.get_width() + x)] >> 24;
    }

private:
    // Gives the box two states by rewriting its entry in the objects file. State 0 plays the lamp
    // for 0.3 seconds without looping; state 1 keeps the entry the box had, so its old picture is
    // still there to switch to.
    void put_lamp_box() const {
        const std::filesystem::path folder = program() / "data/Gui/Objects";
        for (const char* name : {"lamp.png", "lamp_anim.dat"})
            std::filesystem::copy_file(k_drawer_fixtures / name, folder / name,
                                       std::filesystem::copy_options::overwrite_existing);
        const std::filesystem::path objs = program() / "data/Logic/Objects/Static.xml";
        std::ifstream in(objs, std::ios::binary);
        // The extra parentheses around the first iterator matter: without them the line would
        // declare a function named text instead of reading the file.
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string box =
            "<presentation id=\"box\" file_name=\"box.png\" title_key=\"objs/box\"/>";
        // The entry has to match character for character. If the field's file words it
        // differently, the assertion fails here and the test body is not run, rather than testing
        // a box without a lamp.
        const std::size_t at = text.find(box);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, box.size(),
                     "<state_0><presentation id=\"lamp\" file_name=\"lamp\" play_time=\"0.3\" "
                     "animation_looped=\"false\" title_key=\"objs/box\"/></state_0>"
                     "<state_1>" +
                         box + "</state_1>");
        m_sandbox->write_file(objs.string(), text);
    }
};

TEST_F(ObjRendererStatesTest, AnObjectOffItsPlaceDrawsNothingWhileItsDrawersClockRunsOn) {
    start();
    gui::GameDesktop& desktop = pushed_level("0;0");
    // Without a shadow draw_under() would have nothing to show, and the later "no shadow" check
    // would pass for the wrong reason.
    give_shadow(desktop.game(), "box");
    const auto box = renderer_of(desktop, "box");
    ASSERT_TRUE(box);
    step();
    EXPECT_TRUE(anything_drawn(*drawn(*box, false))) << "placed: the picture";
    EXPECT_TRUE(anything_drawn(*drawn(*box, true))) << "placed: the shadow";

    const auto obj = obj_of(*box);
    // The shadow lies off by the offset its place gave it.
    const auto left_of_shadow = [&box] {
        // Goes column by column from the left, so the first pixel found gives the shadow's left
        // edge; -1 means there is no shadow at all.
        const std::unique_ptr<Lumo::MemoryImage> image = drawn(*box, true);
        for (int x = 0; x < image->get_width(); ++x)
            for (int y = 0; y < image->get_height(); ++y)
                if (alpha_at(*image, x, y) != 0)
                    return x;
        return -1;
    };
    const int left = left_of_shadow();
    logic::ObjCreationData creation = obj->creation_data();
    // The expected edge is the old one plus 30, which holds because the offset being replaced has
    // no horizontal part. No update runs in between, so drawing has to take up the new offset by
    // itself.
    creation.set_shadow_offset({30.0f, 0.0f});
    obj->set_creation_data(creation);
    EXPECT_EQ(left_of_shadow(), left + 30);

    // A changed copy is set back, so the object keeps its point and only loses its being placed.
    logic::Position off = obj->position();
    off.m_placed = false;
    obj->set_position(off);
    gui::PresentationDrawer* lamp = gui::current_drawer(box->presentation_view());
    ASSERT_TRUE(lamp);
    // The step of 0.05 is well short of the lamp's 0.3 seconds, so the clock can't run into the
    // end of the animation. The drawer is compared as well, since a new one would have a clock of
    // its own.
    const float before = gui::drawer_time(*lamp);
    box->update(0.05f);
    EXPECT_EQ(gui::current_drawer(box->presentation_view()), lamp);
    EXPECT_FLOAT_EQ(gui::drawer_time(*lamp), before + 0.05f);
    EXPECT_FALSE(anything_drawn(*drawn(*box, false))) << "off its place: no picture";
    EXPECT_FALSE(anything_drawn(*drawn(*box, true))) << "off its place: no shadow";
}

TEST_F(ObjRendererStatesTest, TheContourIsDrawnForTheDebugKeyOrThePairsModesSelectionOnly) {
    // The quotes inside the argument end one attribute and begin the next, so the mode's node also
    // gets a task_mode.
    put_field_in_mode("pairs", "search_pairs\" task_mode=\"num");
    start();
    // The last two fields are what the row expects. The fourth row sets the two causes apart: the
    // selection outlines the ring and leaves the bar alone, while the debug key outlines both
    // whatever is selected.
    struct Row {
        const char* level;
        bool contours;
        bool select_ring; // a click of the pairs mode on the ring
        bool ring;        // highlighted
        bool bar;
    } const rows[] = {
        {"field", false, false, false, false}, {"field", true, false, true, true},
        {"pairs", false, false, false, false}, {"pairs", false, true, true, false},
        {"pairs", true, true, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.level) + (row.contours ? ", contours" : "") +
                     (row.select_ring ? ", ring selected" : ""));
        set_config("debug/@draw_contours", row.contours ? "true" : "false");
        // A level of its own per row: a level left running comes back from its saved game.
        gui::GameDesktop& desktop = pushed_level("0;" + std::to_string(&row - rows), row.level);
        logic::Game& game = desktop.game();
        if (row.select_ring) {
            ASSERT_TRUE(game.mode_search_pairs());
            // The ring's picture begins at 280, so this point is two pixels inside it and on the
            // ring itself, not in its hole. The selection is checked before drawing, so a missed
            // click isn't taken for a missing outline.
            game.mode_search_pairs()->on_click({282.0f, 282.0f});
            ASSERT_EQ(game.mode_search_pairs()->selected_obj().lock(),
                      game.find_obj(BasicStrDup("ring")));
        }
        const auto ring = renderer_of(desktop, "ring");
        const auto bar = renderer_of(desktop, "bar");
        ASSERT_TRUE(ring && bar);
        // The outline is added to what lies under it, so it shows on black; its band reaches
        // beyond the picture, over the pixel just left of each object.
        Lumo::MemoryImage frame;
        // Both colours of the chequer are the same, which makes it a plain black field.
        lumo_test::fill_chequer(frame, 1024, 768, 1024, k_black, k_black);
        Lumo::Graphics g(&frame);
        ring->draw(g);
        bar->draw(g);
        // The ring's picture starts at x 280 and the skin asks for a contour 2 wide, so 279 lies
        // in the band and 265, fifteen pixels out, does not.
        EXPECT_EQ(lumo_test::pixel_at(frame, 279, 300) != k_black, row.ring) << "ring";
        EXPECT_EQ(lumo_test::pixel_at(frame, 149, 560) != k_black, row.bar) << "bar";
        EXPECT_EQ(lumo_test::pixel_at(frame, 265, 300), k_black) << "beyond the band";
        if (row.select_ring && !row.contours) {
            ASSERT_TRUE(lumo_test::write_picture("obj_renderer_pairs_selection.png", frame));
        }
        // The level is popped, one step runs, and the fixture's own hold on the screen is dropped,
        // so the next row can push a fresh one.
        controller().pop_screen();
        step();
        m_screen.reset();
    }
}

TEST_F(ObjRendererStatesTest, AFinishedAnimationIsToldOnEveryUpdateUntilThePresentationChanges) {
    start();
    gui::GameDesktop& desktop = pushed_level("0;0");
    const auto box = renderer_of(desktop, "box");
    ASSERT_TRUE(box);
    const auto obj = obj_of(*box);
    int told = 0;
    // A failed assertion inside the handler leaves only the handler, before the count goes up, so
    // a notice with wrong data also shows as a wrong count.
    listen(logic::k_obj_presentation_finished, [&](logic::GameAction& action) {
        const auto data =
            action.data<logic::GameActionData_Value<std::weak_ptr<logic::MaterialObj>>>();
        ASSERT_TRUE(data);
        EXPECT_EQ(data->value.lock(), obj);
        ++told;
    });
    // An update by no time at all can't finish the animation, so no notice may come yet.
    box->update(0.0f);
    EXPECT_EQ(told, 0) << "still playing";
    // 0.5 is past the play time of 0.3, so this single update plays the lamp to its end and gives
    // the first notice. The three short ones below add one each: 1 + 3 = 4.
    box->update(0.5f);
    ASSERT_EQ(told, 1) << "played through";
    for (int i = 0; i < 3; ++i)
        box->update(0.01f);
    EXPECT_EQ(told, 4) << "once more on every update";

    // State 1 shows the box's still picture. Two updates follow, so neither the one that meets the
    // change nor the one after it may repeat the notice.
    ASSERT_TRUE(obj->set_state(1, false));
    ASSERT_EQ(obj->presentation_curr_name(), BasicStrDup("box"));
    box->update(0.01f);
    box->update(0.01f);
    EXPECT_EQ(told, 4) << "another presentation";
}

} // namespace
