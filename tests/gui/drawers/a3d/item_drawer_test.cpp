// The item drawers: the state machine of one item over folders that lack some of its files, the
// mouse selection of a panel, items added hidden, the completion in step with the appearance,
// the invisible effect, the two layouts, the position scale of the "position" node and the
// rounding of steady positions; and the panels whose files lack the disappearing or the complete
// looks, which still close and complete.
#include "gui/drawers/image_drawer_fixture.h"
#include "gui/drawers/item_files.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/drawers/a3d/ObjItemDrawer.h"
#include "lumo/a3d/render/AnimationRender.h"
#include "zorva/math/Matrix3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>

namespace {

namespace gui = zorva::game::gui;
using Point = zorva::math::Point2<float>;

// Builds item folders on disk, panels over them and pictures for the items. The members are public
// because the checks in the case table reach them through an ItemDrawerTest reference, which
// protected access would not allow from the test's derived class.
class ItemDrawerTest : public gui_test::ImageDrawerTest {
public:
    zorva::game::lib::ImagesCache& cache() { return m_cache; }
    std::filesystem::path items_root() const { return program() / "data/items"; }
    // The folder "data/items/" + name, as the drawers name it.
    std::string folder(const std::string& name, const std::set<std::string>& missing = {},
                       const gui_test::ItemNode& node = {}) const {
        // The files are written under the program's folder, while the returned name is relative to
        // it. The missing set leaves out single looks, and node gives the positions and the scale
        // of the "position" node.
        gui_test::put_item_folder(program() / "data/items" / name, missing, node);
        return "data/items/" + name;
    }
    // Gives a function and not a picture. The function shares ownership of one picture of a single
    // colour and returns that same picture at each call.
    static gui::ObjItemContent content(std::uint32_t colour = 0xFFC02020u) {
        auto picture = std::make_shared<Lumo::MemoryImage>();
        picture->Create(4, 4);
        std::fill(picture->GetBits(), picture->GetBits() + 16, colour);
        // The pixels were written directly, so the image has to be told that they changed.
        picture->bits_changed();
        return [picture] { return picture; };
    }
    // The middle of the item's box.
    static Point middle(const gui::ObjItemDrawer& item) {
        // The box is the one of the moment, so the middle has to be taken again once an item has
        // moved on.
        const auto box = item.box();
        return {(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    }
    static void run(gui::ObjItemsDrawer& panel, const Point& mouse, float seconds) {
        // Small steps let the items pass through several states one after the other, as frames
        // would. The time advanced is at least the seconds asked for, and may be one step more
        // through the rounding of 0.05.
        for (float t = 0; t < seconds; t += 0.05f)
            panel.update(mouse, 0.05f);
    }
    // A panel of count items of one folder, all in one place.
    std::unique_ptr<gui::ObjItemsDrawer> panel(const std::string& dir, int count,
                                               bool active = true) {
        auto made = std::make_unique<gui::ObjItemsDrawer>(m_cache);
        made->set_position({200, 200});
        // No start angle and no step between items, so the items lie exactly on top of each other
        // and one mouse point is over all of them.
        made->set_rotation_layout(0, 0);
        for (int i = 0; i < count; ++i)
            made->add_item({content(), dir}, active);
        // Half a second with the mouse away from the items takes them through their appearance, so
        // the panel is handed out in its steady state.
        run(*made, {0, 0}, 0.5f);
        return made;
    }
};

// One row of the state table: the looks to leave out of the folder, and the check that runs on a
// folder made that way.
struct ItemCase {
    const char* name;
    std::set<std::string> missing;
    std::function<void(ItemDrawerTest&, const std::string&)> check;
};

TEST_F(ItemDrawerTest, TheStateMachineOverFoldersThatLackSomeFiles) {
    using Test = ItemDrawerTest;
    // Each row gets a folder of its own and builds its own panel, so the rows do not depend on
    // their order.
    const ItemCase cases[] = {
        {"no active_selection: the item never reacts to the mouse",
         {"active_selection"},
         [](Test& test, const std::string& dir) {
             auto items = test.panel(dir, 1);
             const gui::ObjItemDrawer& item = *items->item(0);
             ASSERT_EQ(item.state(), gui::obj_item_active);
             const Point over = middle(item);
             // Without this the test could pass for the wrong reason: an item the mouse misses
             // would not react either.
             ASSERT_GT(item.hit(over), 0u) << "the mouse is over it";
             run(*items, over, 1.0f);
             EXPECT_EQ(item.state(), gui::obj_item_active);
             EXPECT_FALSE(items->selected_item());
         }},
        {"two items under the mouse: the first selects, the second waits",
         {},
         [](Test& test, const std::string& dir) {
             auto items = test.panel(dir, 2);
             const gui::ObjItemDrawer& first = *items->item(0);
             const gui::ObjItemDrawer& second = *items->item(1);
             const Point over = middle(first);
             ASSERT_GT(second.hit(over), 0u);
             // A very short step shows the state right as it is entered, before the selection
             // animation can end. Both items are hit, and the one added first wins.
             items->update(over, 0.01f);
             EXPECT_EQ(first.state(), gui::obj_item_active_selection);
             EXPECT_EQ(second.state(), gui::obj_item_active);
             run(*items, over, 1.0f);
             EXPECT_EQ(first.state(), gui::obj_item_active_selected);
             EXPECT_EQ(second.state(), gui::obj_item_active) << "waits while the first is selected";
             items->update({0, 0}, 0.01f);
             EXPECT_EQ(first.state(), gui::obj_item_active_deselection);
             // The mouse comes back while the first item is still being deselected. That item is
             // not selected any more, so the second may start, and the first plays its deselection
             // on.
             items->update(over, 0.01f);
             EXPECT_EQ(second.state(), gui::obj_item_active_selection)
                 << "the first is no longer selected";
             EXPECT_EQ(first.state(), gui::obj_item_active_deselection);
         }},
        {"an item added to a hidden group is added hidden",
         {},
         [](Test& test, const std::string& dir) {
             auto items = test.panel(dir, 1);
             items->disappear_all();
             run(*items, {0, 0}, 1.0f);
             ASSERT_FALSE(items->item(0)->is_visible());
             // The item is added as an active one, yet it has to follow the panel, which is hidden
             // at this time.
             items->add_item({content(), dir}, true);
             const gui::ObjItemDrawer& added = *items->item(1);
             // Visibility 1 is the disappearing side and 0 the appearing one, the same numbers
             // that visibility_render takes.
             EXPECT_EQ(added.visibility(), 1);
             EXPECT_EQ(added.state(), gui::obj_item_active_disappearing);
             EXPECT_TRUE(added.visibility_render(1)->finished()) << "run to its end at once";
             EXPECT_FALSE(added.is_visible());
             EXPECT_FALSE(items->all_visible());
             items->appear_all();
             // The panel counts as visible as soon as the items start to appear, without waiting
             // for an update.
             EXPECT_TRUE(items->all_visible());
         }},
        {"set_complete on an appearing item keeps in step with its appearance",
         {},
         [](Test& test, const std::string& dir) {
             // Built by hand, because test.panel would run the items past the appearance this row
             // needs to catch.
             gui::ObjItemsDrawer items(test.cache());
             items.set_rotation_layout(0, 0);
             items.add_item({content(), dir}, false);
             items.update({0, 0}, 0.1f);
             const gui::ObjItemDrawer& item = *items.item(0);
             ASSERT_EQ(item.state(), gui::obj_item_inactive_appearing);
             items.set_item_complete(0);
             EXPECT_EQ(item.state(), gui::obj_item_complete_appearing);
             // The new state starts at the 0.1 s the appearance has reached and not at 0;
             // otherwise the look and the fading in would drift apart.
             EXPECT_FLOAT_EQ(item.state_render(gui::obj_item_complete_appearing)->time(),
                             item.visibility_render(0)->time());
             EXPECT_FLOAT_EQ(item.state_render(gui::obj_item_complete_appearing)->time(), 0.1f);
             // An item that turns complete while appearing counts at once. A steady one first has
             // to play its completion, as a later row shows.
             EXPECT_TRUE(items.all_complete());
             run(items, {0, 0}, 1.0f);
             EXPECT_EQ(item.state(), gui::obj_item_complete);
         }},
        {"an inactive item made active keeps its phase and its time",
         {},
         [](Test& test, const std::string& dir) {
             gui::ObjItemsDrawer items(test.cache());
             items.set_rotation_layout(0, 0);
             items.add_item({content(), dir}, false);
             items.update({0, 0}, 0.1f);
             const gui::ObjItemDrawer& item = *items.item(0);
             ASSERT_EQ(item.state(), gui::obj_item_inactive_appearing);
             items.set_item_active(0);
             // Only the kind of the item changes from inactive to active; the phase, here the
             // appearing, is kept.
             EXPECT_EQ(item.state(), gui::obj_item_active_appearing);
             EXPECT_FLOAT_EQ(item.state_render(gui::obj_item_active_appearing)->time(), 0.1f);

             auto hidden = test.panel(dir, 1, false);
             // No update follows, so the item is caught while it is disappearing, and the same
             // rule is tested for the other phase.
             hidden->disappear_all();
             ASSERT_EQ(hidden->item(0)->state(), gui::obj_item_inactive_disappearing);
             hidden->set_item_active(0);
             EXPECT_EQ(hidden->item(0)->state(), gui::obj_item_active_disappearing);
             hidden->set_item_active(0);
             EXPECT_EQ(hidden->item(0)->state(), gui::obj_item_active_disappearing)
                 << "an active item stays as it is";
         }},
        {"a steady item completes through completion",
         {},
         [](Test& test, const std::string& dir) {
             auto items = test.panel(dir, 1, false);
             const gui::ObjItemDrawer& item = *items->item(0);
             ASSERT_EQ(item.state(), gui::obj_item_inactive);
             items->set_item_active(0);
             EXPECT_EQ(item.state(), gui::obj_item_active);
             items->set_item_complete(0);
             EXPECT_EQ(item.state(), gui::obj_item_completion);
             // The completion is still playing, and the item counts as complete only when it has
             // ended. A panel that waits for all_complete thus lets the last item finish.
             EXPECT_FALSE(items->is_item_complete(0));
             run(*items, {0, 0}, 1.0f);
             EXPECT_EQ(item.state(), gui::obj_item_complete);
             EXPECT_TRUE(items->is_item_complete(0));
             EXPECT_EQ(items->item_group(0), gui::item_complete);
         }},
        {"the invisible effect restarts from 0 whenever all items show again",
         {},
         [](Test& test, const std::string& dir) {
             auto items = test.panel(dir, 2);
             // The effect lasts 2 s, so the 0.6 s run below stays well inside its first round.
             gui_test::put_item_animation(test.items_root(), "effect", 2.0f);
             items->set_invisible_effect("data/items/effect.a3d");
             const auto& effect = items->invisible_effect();
             ASSERT_TRUE(effect);
             items->disappear_all();
             run(*items, {0, 0}, 0.6f);
             EXPECT_GT(effect->time(), 0.0f) << "plays while the items are hidden";
             items->appear_all();
             // One update after appear_all is enough to put the effect back to 0, so the next
             // hiding will play it from the beginning.
             items->update({0, 0}, 0.05f);
             EXPECT_EQ(effect->time(), 0.0f);
             items->set_invisible_effect("data/items/no_effect.a3d");
             EXPECT_EQ(items->invisible_effect(), effect) << "a failed load changes nothing";
             items->set_invisible_effect("");
             EXPECT_FALSE(items->invisible_effect());
         }},
    };
    // The running number gives each row a folder name of its own, so files left out in one row
    // cannot be found from another.
    int n = 0;
    for (const ItemCase& row : cases) {
        SCOPED_TRACE(row.name);
        row.check(*this, folder("case" + std::to_string(n++), row.missing));
    }
}

TEST_F(ItemDrawerTest, TheLayoutsTurnAndScaleTheItems) {
    // Both positions of the node are (30, 0, 0), so an item stays 30 to the right of its anchor
    // while it appears, and any turn shows as a movement of that point.
    const std::string dir = folder("layout", {}, {{30, 0, 0}, {30, 0, 0}, {1, 1, 1}});
    gui::ObjItemsDrawer flat(m_cache);
    flat.set_ellipse_layout(5, 10, 0.5f, 0.0f);
    for (int i = 0; i < 3; ++i)
        flat.add_item({content(), dir}, true);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(flat.item(i)->transform(), zorva::math::Matrix4()) << "ratio_x 0, item " << i;

    gui::ObjItemsDrawer turned(m_cache);
    // The first angle is 0.5 and each further item adds 0.25, so item 2 is turned by 0.5 + 2 *
    // 0.25 = 1 radian.
    turned.set_rotation_layout(0.5f, 0.25f);
    for (int i = 0; i < 3; ++i)
        turned.add_item({content(), dir}, true);
    zorva::math::Matrix4 one_radian;
    one_radian.multiply_rotation(zorva::math::Matrix3({0, 0, 1}, 1.0f));
    EXPECT_EQ(turned.item(2)->transform(), one_radian);
    turned.set_position({100, 100});
    // An update of 0 s works out the positions without advancing the appearance.
    turned.update({0, 0}, 0.0f);
    const Point at = turned.item_position(2);
    // The offset (30, 0) is turned by one radian: 100 + 30 * cos 1 is about 116.21. A rounded
    // position would be 116, far outside the tolerance of 0.001.
    EXPECT_NEAR(at.x, 100 + 30 * one_radian(0, 0), 0.001f) << "appearing: not rounded";
    EXPECT_NEAR(at.y, 100 + 30 * one_radian(0, 1), 0.001f);

    // r = 30; item 0: X = 30 * 1 - 0 = 30 lies on the bound: h = 0, no turn, m = 1.
    gui::ObjItemsDrawer ellipse(m_cache);
    ellipse.set_ellipse_layout(0, 30, 0.5f, 1.0f);
    ellipse.add_item({content(), dir}, true);
    ellipse.add_item({content(), dir}, true);
    ellipse.add_item({content(), dir}, true);
    EXPECT_EQ(ellipse.item(0)->transform(), zorva::math::Matrix4());
    // Item 1: X = 0, h = 0.5 * 30 = 15: turned by a right angle, scaled by 15 / 30.
    const zorva::math::Matrix4& middle_item = ellipse.item(1)->transform();
    // A right angle has a cosine of 0 and a sine of 1, so the scale of 0.5 shows in the second
    // element of the row. Its sign depends on the direction of the turn, which the test leaves
    // open. The z axis is not scaled.
    EXPECT_NEAR(middle_item(0, 0), 0.0f, 1e-6f);
    EXPECT_NEAR(std::fabs(middle_item(0, 1)), 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(middle_item(2, 2), 1.0f);
}

TEST_F(ItemDrawerTest, ThePositionScaleIsTheNodesScaleOnlyWhenItsAxesAgree) {
    struct Row {
        zorva::math::Vector3<float> scale;
        float expected;
    };
    // An axis off by as little as 0.00002 makes the scale fall back to 1. Equal axes of 1.0005
    // give exactly 1 as well, so a scale that close to 1 is not applied; 2 and 0.5 are taken as
    // they are.
    const Row rows[] = {
        {{2, 2, 2}, 2.0f},
        {{2, 2.00002f, 2}, 1.0f},
        {{1.0005f, 1.0005f, 1.0005f}, 1.0f},
        {{0.5f, 0.5f, 0.5f}, 0.5f},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.scale.y);
        const std::string dir =
            folder("scale" + std::to_string(n++), {}, {{0, 0, 0}, {0, 0, 0}, row.scale});
        gui::ObjItemsDrawer items(m_cache);
        items.set_rotation_layout(0, 0);
        items.add_item({content(), dir}, true);
        // The scale is read from the appearing render, so the panel is updated by 0 s, which
        // leaves the item in that state.
        items.update({0, 0}, 0.0f);
        EXPECT_FLOAT_EQ(items.item(0)->state_render(gui::obj_item_active_appearing)->scale(),
                        row.expected);
    }
}

TEST_F(ItemDrawerTest, SteadyStatesRoundThePositionAndMovingOnesKeepTheFraction) {
    // The node moves from 10.25 at the start of the appearance to 20.25 at its end. The quarters,
    // together with the panel's 100.5, leave a fraction at both ends.
    const std::string dir = folder("moving", {}, {{10.25f, 0, 0}, {20.25f, 0, 0}, {1, 1, 1}});
    gui::ObjItemsDrawer items(m_cache);
    items.set_position({100.5f, 50});
    items.set_rotation_layout(0, 0);
    items.add_item({content(), dir}, true);
    items.update({0, 0}, 0.0f);
    const gui::ObjItemDrawer& item = *items.item(0);
    ASSERT_EQ(item.state(), gui::obj_item_active_appearing);
    // At the start this is 100.5 + 10.25 = 110.75, kept as it is: rounding a moving item would
    // make it jerk from pixel to pixel.
    EXPECT_FLOAT_EQ(item.position().x, 110.75f);
    EXPECT_EQ(item.state_render(gui::obj_item_active_appearing)->position(), item.position());
    // A second is enough for the appearance to end, so that the steady state can be looked at.
    run(items, {0, 0}, 1.0f);
    ASSERT_EQ(item.state(), gui::obj_item_active);
    EXPECT_FLOAT_EQ(item.position().x, 121.0f) << "120.75 rounded";
    EXPECT_EQ(item.position().y, 50.0f);
    // An empty panel answers with the origin and with -1 for no item. It is neither all visible
    // nor all complete, so code waiting for either is not let through by having no items.
    gui::ObjItemsDrawer none(m_cache);
    EXPECT_EQ(none.item_position(0), Point(0, 0));
    EXPECT_EQ(none.item_at({0, 0}), -1);
    EXPECT_FALSE(none.all_visible());
    EXPECT_FALSE(none.all_complete());
}

// A panel whose files lack a look still closes and completes.
TEST_F(ItemDrawerTest, MissingDisappearingOrCompleteFilesDoNotHoldThePanel) {
    struct Row {
        const char* name;
        std::set<std::string> missing;
        int complete_state; // where set_complete leaves a steady active item
    };
    // The two rows with 9 keep the file of the completion, so the item can enter it; the row with
    // 0 has none to play. The third row has a completion but no complete look to go on to.
    const Row rows[] = {
        {"no disappearing", {"disappearing"}, 9},
        {"no completion and no complete looks",
         {"completion", "complete", "complete_appearing", "complete_disappearing"},
         0},
        {"no complete look after the completion", {"complete"}, 9},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto items = panel(folder("faulty" + std::to_string(n++), row.missing), 2);
        // Makes sure the panel did open, so that "closed" at the end means a change and not a
        // panel that never showed.
        ASSERT_TRUE(items->all_visible());
        items->set_item_complete(0);
        items->set_item_complete(1);
        EXPECT_EQ(items->item(0)->state(), row.complete_state);
        run(*items, {0, 0}, 1.0f);
        // Completeness must not depend on the look being there: the items count as complete even
        // where the complete animation has no file.
        EXPECT_TRUE(items->all_complete());
        items->disappear_all();
        // Without a disappearing animation there is none whose end could be awaited, and still the
        // items have to be hidden after this second.
        run(*items, {0, 0}, 1.0f);
        EXPECT_FALSE(items->item(0)->is_visible());
        EXPECT_FALSE(items->all_visible()) << "closed";
    }
}

TEST_F(ItemDrawerTest, TheSelectedItemIsDrawnLastWithItsPicture) {
    const std::string dir = folder("drawn");
    gui::ObjItemsDrawer items(m_cache);
    items.set_position({200, 200});
    items.set_rotation_layout(0, 0);
    // The red item is added first and the blue one second, in the same place. Drawn in the order
    // of adding, blue would cover red, so red on top shows that the selected item was drawn last.
    items.add_item({content(0xFFC02020u), dir}, true);
    items.add_item({content(0xFF2020C0u), dir}, true);
    run(items, {0, 0}, 0.5f);
    // Taken after the run above, when the item has appeared and its box is steady.
    const Point over = middle(*items.item(0));
    run(items, over, 1.0f);
    ASSERT_EQ(items.selected_item(), items.item(0)) << "the first under the mouse";
    Lumo::MemoryImage frame;
    frame.Create(400, 400);
    frame.clear();
    Lumo::Graphics g(&frame);
    items.draw(g);
    ASSERT_TRUE(
        gui_test::write_look_picture("item_panel_selected_on_top.png", frame.GetBits(), 400, 400));
    // The pixels lie row by row, so a point is found at y * 400 + x; the casts cut the middle to
    // whole pixels.
    const std::uint32_t drawn =
        frame.GetBits()[static_cast<int>(over.y) * 400 + static_cast<int>(over.x)];
    EXPECT_GT(drawn >> 24, 0u) << "the items are drawn";
    // Red is compared with blue and not with the exact colour, so what the drawing does to the
    // shade does not matter. The red item's picture has 0xC0 against 0x20, the blue one's the
    // reverse.
    EXPECT_GT((drawn >> 16) & 0xFF, drawn & 0xFF) << "the selected red item over the blue one";
}

} // namespace
