// A trophy fading in on a trophy screen: which later appearances end it, the hover that skips
// one of its frames, and its fade of one second.
#include "gui/renderers/star_effects_fixture.h"
#include "lumo/picture.h"

#include "Core/campaign/TrophyItemInfo.h"
#include "framework/graphics/drawing/Graphics.h"
#include "gui/actions/gui_game_actions.h"
#include "gui/renderers/particles/SpotRenderer.h"
#include "gui/renderers/particles/TrophyAppearRenderer.h"
#include "gui/renderers/particles/contour_stars.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

namespace logic = zorva::game::logic;

namespace gui = zorva::game::gui;
using zorva::game::core::TrophyItemInfo;

// Each test makes its own appearances from one 20 x 20 cup at {100, 50} and looks at them from
// outside: by is_finished(), by alpha(), or by the pixel that drawn() reads back.
class TrophyAppearTest : public gui_test::StarEffectsTest {
protected:
    static TrophyItemInfo trophy(int entry, const std::string& group) {
        TrophyItemInfo item;
        // Items differ only in the third part of the key, so the same entry and group twice give
        // an equal item, and another entry gives another trophy of the group.
        item.key = {1, 2, entry};
        item.fname = "cup";
        item.group = group;
        return item;
    }
    std::shared_ptr<gui::TrophyAppearRenderer> appear(const TrophyItemInfo& item) {
        return gui::create_trophy_appear_renderer(session(), item, m_cup, {100, 50}, 3);
    }
    // Whether the cup shows at its middle in a frame drawn now.
    static bool drawn(gui::TrophyAppearRenderer& renderer, int* alpha = nullptr) {
        // A new frame for each call, so the pixel read belongs to this draw alone. The call also
        // uses up a pending hover skip, so the number and order of the calls matter in a test.
        Lumo::MemoryImage frame;
        frame.Create(300, 200);
        Lumo::Graphics g(&frame);
        renderer.draw(g);
        // Ten pixels in from the corner (100, 50) on both axes: the middle of the cup, away from
        // the outline where the stars stand.
        const std::uint32_t pixel = lumo_test::pixel_at(frame, 110, 60);
        if (alpha)
            *alpha = static_cast<int>(pixel >> 24);
        return (pixel >> 24) != 0;
    }

    // Fully opaque, so the alpha read from an empty frame is the fade's own.
    std::shared_ptr<Lumo::MemoryImage> m_cup = solid(20, 20, 0xFFE0C040u);
};

TEST_F(TrophyAppearTest, ANewerAppearanceOfTheGroupEndsTheOlderOneButNotTheSameTrophy) {
    struct Case {
        const char* name;
        TrophyItemInfo older;
        TrophyItemInfo newer;
        bool older_ends;
    };
    // An older appearance ends only if the groups are equal and not empty and the keys differ. Two
    // items without a group do not count as one group.
    const Case cases[] = {
        {"the same item twice", trophy(1, "cups"), trophy(1, "cups"), false},
        {"another of the group", trophy(1, "cups"), trophy(2, "cups"), true},
        {"another group", trophy(1, "cups"), trophy(2, "vases"), false},
        {"no group", trophy(1, ""), trophy(2, ""), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Checked before the newer one is made: an appearance belongs to the group it announces
        // and must not end itself.
        const auto older = appear(c.older);
        EXPECT_EQ(older->layer, -1);
        EXPECT_EQ(older->order, 3);
        EXPECT_FALSE(older->is_finished()) << "its own announcement";
        const auto newer = appear(c.newer);
        EXPECT_EQ(older->is_finished(), c.older_ends);
        EXPECT_FALSE(newer->is_finished());
    }
}

TEST_F(TrophyAppearTest, AHoverOverTheGroupSkipsExactlyOneFrameAndTheFadeTakesOneSecond) {
    for (const std::string group : {"cups", ""}) {
        SCOPED_TRACE(group);
        const auto cup = appear(trophy(1, group));
        int alpha = -1;
        EXPECT_FALSE(drawn(*cup, &alpha)) << "alpha 0 at the start";
        // 0.25 is exact in binary, so four steps add up to exactly 1 and the alpha can be compared
        // without a tolerance.
        for (int i = 0; i < 4; ++i)
            cup->update(0.25f);
        EXPECT_EQ(cup->alpha(), 255.0f) << "after exactly one second";
        cup->update(0.25f);
        EXPECT_EQ(cup->alpha(), 255.0f) << "held there";
        ASSERT_TRUE(drawn(*cup, &alpha));
        EXPECT_EQ(alpha, 255);

        // Entry 7 is not the cup's entry 1, so it is the group that matches. With the empty group
        // nothing matches and the first draw already shows the cup.
        zorva::game::logic::GameAction hover(
            logic::k_trophy_hovered,
            std::make_shared<gui::GameActionData_Trophy>(trophy(7, group)));
        session().packet_sender().send_packet(hover);
        EXPECT_EQ(drawn(*cup), group.empty()) << "a hover over its group skips one frame";
        EXPECT_TRUE(drawn(*cup)) << "and only one";
    }

    // Half faded in after half a second, over black; the stars stand on the cup's outline.
    const auto cup = appear(trophy(3, "cups"));
    Lumo::MemoryImage frame;
    // Both colours are the same black, which makes the chequer a plain opaque ground.
    lumo_test::fill_chequer(frame, 300, 200, 300, 0xFF000000u, 0xFF000000u);
    Lumo::Graphics g(&frame);
    cup->update(0.5f);
    cup->draw(g);
    ASSERT_TRUE(lumo_test::write_picture("trophy_appear_half.png", frame));
    // Half of E0, C0 and 40 is 70, 60 and 20; the tolerance of 2 takes the rounding of alpha
    // 127.5.
    EXPECT_TRUE(lumo_test::near_pixel(lumo_test::pixel_at(frame, 110, 60), 0xFF706020u, 2))
        << std::hex << lumo_test::pixel_at(frame, 110, 60);
    EXPECT_EQ(lumo_test::pixel_at(frame, 99, 60), 0xFF000000u) << "left of the cup";
    const auto& stars = cup->particles().particles();
    ASSERT_EQ(stars.size(), 75u) << "a 20 x 20 outline 75 long at the interval 1";
    EXPECT_EQ(stars.front().renderer->position(), zorva::math::Point2<float>(100.0f, 50.0f));
}

} // namespace
