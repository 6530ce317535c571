// The object renderer's hints: which tip description a hint reads, when a loupe falls back to
// stars, the star bursts a hint asks for and when they come, where they point, and the click that
// stops them; then the appearance effect and the end of a renderer whose object is gone.
#include "gui/level/desktop_fixture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/effects/ElementDisappearance.h"
#include "gui/renderers/objects/ObjDrawer.h"
#include "gui/renderers/objects/ObjRenderer.h"
#include "gui/renderers/tips/tip_renderers.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/game/game/Game.h"
#include "logic/objects/material/MaterialObj.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;

// A made tip renderer that is done at once, so the desktop drops it as it comes.
class DoneRenderer : public gui::BasicGameRenderer {
public:
    explicit DoneRenderer(gui::GameDesktop& desktop) : BasicGameRenderer(desktop, -1, 0) {}
    bool is_finished() override { return true; }
    void draw(Lumo::Graphics&) override {}
    void draw_under(Lumo::Graphics&) override {}
    void update(float) override {}
    bool visible_when_locked() const override { return false; }
};

// What the hint asked for: a burst or a loupe, when, and for which renderer.
struct TipRequest {
    std::string kind;
    float game_time;
    // Kept for comparing addresses only; it doesn't hold the renderer and must not be followed
    // later.
    const gui::ObjRenderer* target;
};

class ObjRendererTipsTest : public gui_test::DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        gui::TipRendererStandIns& stand_ins = gui::tip_renderer_stand_ins();
        stand_ins.stars = [this](gui::GameDesktop& desktop, std::weak_ptr<gui::ObjRenderer> target,
                                 const logic::ShapeQuad&) {
            return note("stars", desktop, target);
        };
        stand_ins.loupe = [this](gui::GameDesktop& desktop,
                                 std::weak_ptr<gui::ObjRenderer> target) {
            return note("loupe", desktop, target);
        };
    }
    void TearDown() override {
        gui::tip_renderer_stand_ins() = {};
        DesktopTest::TearDown();
    }
    // Notes the game time at the moment of asking, which is what the tests measure the bursts by.
    // A target that is already gone is noted as null.
    std::shared_ptr<gui::BasicGameRenderer> note(const std::string& kind, gui::GameDesktop& desktop,
                                                 const std::weak_ptr<gui::ObjRenderer>& target) {
        m_requests.push_back({kind, desktop.game_time(), target.lock().get()});
        return std::make_shared<DoneRenderer>(desktop);
    }
    // The tip nodes have to be in the skin before start(), so each test passes its own here rather
    // than changing them on a running level.
    gui::GameDesktop& level_with_tips(const std::string& tip_nodes) {
        set_common_skin("<tip>" + tip_nodes + "</tip>");
        start();
        return pushed_level("0;0");
    }
    std::shared_ptr<gui::ObjRenderer> renderer_of(gui::GameDesktop& desktop,
                                                  const std::string& name) const {
        const auto obj = desktop.game().find_obj(zorva::BasicStrDup(name));
        return std::dynamic_pointer_cast<gui::ObjRenderer>(desktop.renderer_of(obj.get()));
    }

    std::vector<TipRequest> m_requests;
};

TEST_F(ObjRendererTipsTest, TheFirstTipReadsTipData0AndTheLaterOnesTipData1) {
    gui::GameDesktop& desktop =
        level_with_tips("<tip_data_0 type=\"loupe\"/><tip_data_1 type=\"stars_by_contour\"/>"
                        "<loupe increasing_fragment_size=\"200;200\"/>");
    const auto ring = renderer_of(desktop, "ring");
    ASSERT_TRUE(ring);
    // The ring is 40 by 40 and fits the fragment of 200 by 200, so the loupe stays a loupe. It is
    // asked for inside show_tip(), with no update needed, unlike the stars.
    ring->show_tip();
    EXPECT_TRUE(ring->tip_shown());
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_EQ(m_requests[0].kind, "loupe");
    EXPECT_EQ(m_requests[0].target, ring.get());
    EXPECT_EQ(ring->stars_left(), 0);
    ring->show_tip();
    // The skin here says nothing of how many bursts to give, so 3 is the number used when it is
    // left out.
    EXPECT_EQ(ring->stars_left(), 3) << "tip_data_1 asks for stars";
}

TEST_F(ObjRendererTipsTest, ATipData1WithoutTypeFallsBackToTipData0) {
    gui::GameDesktop& desktop =
        level_with_tips("<tip_data_0 type=\"stars_by_contour\"/><tip_data_1/>");
    const auto box = renderer_of(desktop, "box");
    // Both calls end up asking for stars, yet 3 are left and not 6: a new hint sets the count
    // afresh instead of adding to it.
    box->show_tip();
    box->show_tip();
    EXPECT_EQ(box->stars_left(), 3);
    EXPECT_TRUE(m_requests.empty()) << "the stars come with the next update";
}

TEST_F(ObjRendererTipsTest, ALoupeOnAnObjectLargerThanItsFragmentShowsStars) {
    gui::GameDesktop& desktop =
        level_with_tips("<tip_data_0 type=\"loupe\"/><loupe increasing_fragment_size=\"50;10\"/>");
    const auto bar = renderer_of(desktop, "bar"); // 60 by 20
    // The bar is larger than the fragment both ways, 60 over 50 and 20 over 10. The loupe is given
    // up without any request, and stars are set even though the skin describes none.
    bar->show_tip();
    EXPECT_TRUE(m_requests.empty());
    EXPECT_EQ(bar->stars_left(), 3);
}

TEST_F(ObjRendererTipsTest, ThreeBurstsComeOneSecondOfGameTimeApartTheFirstOnTheNextUpdate) {
    gui::GameDesktop& desktop = level_with_tips(
        "<tip_data_0 type=\"stars_by_contour\"/><stars_by_contour times=\"3\" dtime=\"1.0\"/>");
    const auto ring = renderer_of(desktop, "ring");
    // Taken before the hint, to show that the first burst belongs to a later update and not to the
    // call itself.
    const float start = desktop.game_time();
    ring->show_tip();
    step();
    ASSERT_EQ(m_requests.size(), 1u) << "the first with the next update";
    const float first = m_requests[0].game_time;
    EXPECT_GT(first, start);
    EXPECT_EQ(m_requests[0].target, ring.get());
    // Three bursts a second apart are over about two seconds after the first. Running on to five
    // leaves time for a fourth one to show up if the count were not kept. The loop ends only
    // because step() moves the game time on.
    while (desktop.game_time() < first + 5.0f)
        step();
    ASSERT_EQ(m_requests.size(), 3u);
    for (std::size_t i = 1; i < 3; ++i) {
        // A burst comes with the first update at or after its time, so it may be late by up to one
        // step but never early. The upper limit of 1.1 allows for that and needs steps shorter
        // than a tenth of a second.
        EXPECT_GE(m_requests[i].game_time, m_requests[i - 1].game_time + 1.0f);
        EXPECT_LT(m_requests[i].game_time, m_requests[i - 1].game_time + 1.1f);
    }
    EXPECT_EQ(ring->stars_left(), 0);
}

TEST_F(ObjRendererTipsTest, AClickOnTheObjectStopsItsPendingStars) {
    gui::GameDesktop& desktop = level_with_tips("<tip_data_0 type=\"stars_by_contour\"/>");
    const auto ring = renderer_of(desktop, "ring");
    const auto box = renderer_of(desktop, "box");
    ring->show_tip();
    box->show_tip();
    auto obj = std::dynamic_pointer_cast<logic::MaterialObj>(ring->obj().lock());
    // The click goes out as a game action through the session, not as a call on the renderer, so
    // the renderer has to take it up by listening. The object is passed as a plain pointer and is
    // held by obj meanwhile.
    logic::GameAction click(logic::k_obj_click,
                            std::make_shared<logic::GameActionData_ObjClick>(obj.get()));
    session().packet_sender().send_packet(click);
    // No step lies between, so the stars are dropped while the action is being sent and not at the
    // next update.
    EXPECT_EQ(ring->stars_left(), 0);
    EXPECT_EQ(box->stars_left(), 3) << "another object's stars go on";
}

TEST_F(ObjRendererTipsTest, AnInvisibleObjectPointsItsTipAtItsParentsRenderer) {
    gui::GameDesktop& desktop = level_with_tips("<tip_data_0 type=\"stars_by_contour\"/>");
    const auto ring = renderer_of(desktop, "ring");
    auto ring_obj = std::dynamic_pointer_cast<logic::MaterialObj>(ring->obj().lock());
    auto box_obj = desktop.game().find_obj(zorva::BasicStrDup("box"));
    // Copied before the parent is set, so what is given back below is the ring's own position on
    // the field with nothing but its being placed taken away.
    logic::Position hidden = ring_obj->position();
    ring_obj->set_parent(box_obj, {});
    hidden.m_placed = false;
    ring_obj->set_position(hidden);
    EXPECT_EQ(ring->tip_target(), desktop.renderer_of(box_obj.get()));
    // The hint is asked of the ring, but the request has to carry the box's renderer, since the
    // ring itself shows nothing to draw stars around.
    ring->show_tip();
    step();
    ASSERT_FALSE(m_requests.empty());
    EXPECT_EQ(m_requests[0].target, desktop.renderer_of(box_obj.get()).get());
}

TEST_F(ObjRendererTipsTest, TheAppearancePlaysInPlaceOfThePictureAndEndsInNormalDrawing) {
    gui::GameDesktop& desktop = level_with_tips("");
    const auto box = renderer_of(desktop, "box");
    // Mode 1 is the normal drawing and mode 0 the appearance; the checks below follow the change
    // from one to the other and back.
    ASSERT_EQ(box->mode(), 1);
    gui::AlphaChangeParams params;
    // At 510 a second, 255 is reached after half a second. The update by 0.25 gives 510 * 0.25 =
    // 127.5, hence the 127 with a little room for rounding.
    params.alpha_dst = 255.0f;
    params.alpha_speed = 510.0f;
    box->start_appearance(params);
    EXPECT_EQ(box->mode(), 0);
    box->update(0.25f);
    ASSERT_EQ(box->mode(), 0);

    // Half faded in, over the drawer's box: (600, 200), 30 by 30.
    Lumo::MemoryImage image;
    image.Create(1024, 768);
    Lumo::Graphics g(&image);
    box->draw(g);
    const auto alpha_at = [&](int x, int y) {
        return image.GetBits()[static_cast<std::size_t>(y * 1024 + x)] >> 24;
    };
    // The points lie two or three pixels inside and two outside the box from (600, 200) to (630,
    // 230), so an effect drawn shifted or at another size would fail at one of them.
    EXPECT_NEAR(static_cast<int>(alpha_at(602, 202)), 127, 4) << "by the corner";
    EXPECT_NEAR(static_cast<int>(alpha_at(627, 227)), 127, 4) << "by the far corner";
    EXPECT_EQ(alpha_at(598, 202), 0u);
    EXPECT_EQ(alpha_at(602, 198), 0u);
    EXPECT_EQ(alpha_at(602, 232), 0u);

    // The limit of 100 steps makes an appearance that doesn't end fail the check below instead of
    // hanging the test.
    for (int i = 0; i < 100 && box->mode() == 0; ++i)
        step();
    EXPECT_EQ(box->mode(), 1);

    // A renderer that has not been updated has no drawer to take a picture of.
    const auto fresh = std::make_shared<gui::ObjRenderer>(
        desktop, std::dynamic_pointer_cast<logic::MaterialObj>(box->obj().lock()));
    // With nothing to fade in, the call leaves the mode at 1 and the object is simply drawn as
    // usual.
    fresh->start_appearance(params);
    EXPECT_EQ(fresh->mode(), 1);
}

TEST_F(ObjRendererTipsTest, ARendererIsFinishedAtTheFirstQuestionAfterItsObjectIsGone) {
    gui::GameDesktop& desktop = level_with_tips("");
    // A shared pointer this time, so the renderer can still be asked after its object has gone.
    auto box = renderer_of(desktop, "box");
    EXPECT_FALSE(box->is_finished());
    logic::Game& game = desktop.game();
    game.remove_obj(box->obj().lock().get());
    // No step runs here, so the removed object is cleared out by hand. The renderer then has to
    // notice it when asked, without an update first.
    game.remove_expired_objs();
    EXPECT_TRUE(box->is_finished());
}

} // namespace
