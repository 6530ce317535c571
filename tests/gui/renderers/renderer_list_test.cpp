// The desktop's renderer list and its scene, with renderers that write down what is asked of
// them: what enters the list and leaves it, the drawing order, where the lighting and the display
// come among the renderers, what is left to the upper control, what a locked game draws, the
// darkening behind a window object and the snapshot.
#include "gui/level/desktop_fixture.h"

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/level/interface/Interface.h"
#include "gui/renderers/BasicRenderer.h"
#include "gui/renderers/characters/GhostRenderer.h"
#include "gui/renderers/coins/CoinsDrawerRenderer.h"
#include "logic/objects/material/DynamicObj.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
using Log = std::vector<std::string>;
using Step = gui::GameDesktop::Impl_::SceneStep;

// Notes its draws (its name, and its name with "<" for the pass under) and its updates; a
// colour makes it fill its box too.
class Recorder : public gui::BasicGameRenderer {
public:
    // The log is kept by pointer and shared by the recorders of a test, so their entries stand in
    // the order of the calls across renderers. It has to outlive the recorder.
    Recorder(gui::GameDesktop& desktop, std::string name, std::int32_t layer_, std::int32_t order_,
             Log& log)
        : BasicGameRenderer(desktop, layer_, order_), m_name(std::move(name)), m_log(&log) {}

    bool is_finished() override { return finished; }
    // The name is noted before the box is filled and before on_draw runs, so anything the callback
    // logs or looks at comes after this entry.
    void draw(Lumo::Graphics& g) override {
        m_log->push_back(m_name);
        if (colour) {
            g.set_color(Lumo::Color(colour));
            g.fill_rect(box.left, box.top, box.right - box.left, box.bottom - box.top);
        }
        if (on_draw)
            on_draw();
    }
    // The mark lets a test see that each renderer's pass under comes directly before its own draw,
    // and not in a separate pass over the whole list.
    void draw_under(Lumo::Graphics&) override { m_log->push_back(m_name + "<"); }
    // The count goes up before the callback, which may finish this renderer or add another to the
    // desktop while the desktop is still walking its list.
    void update(float) override {
        ++updates;
        if (on_update)
            on_update();
    }
    std::weak_ptr<logic::Obj> obj() const override { return shown; }
    bool visible_when_locked() const override { return when_locked; }

    bool finished = false;
    bool when_locked = false;
    std::weak_ptr<logic::Obj> shown;
    int updates = 0;
    std::function<void()> on_update;
    std::function<void()> on_draw;
    std::uint32_t colour = 0; // 0: nothing drawn
    // Left, top, right, bottom, with right and bottom outside the fill: {100, 100, 200, 150} fills
    // 100 x 50 pixels.
    zorva::math::Box2<int> box;

private:
    std::string m_name;
    Log* m_log;
};

// Tests put recorders on a desktop with add() and then compare either what the recorders logged,
// through draw(), or the plan the desktop made, through steps(). For the plan a recorder must come
// from named(), since name_of() finds only those.
class RendererListTest : public gui_test::DesktopTest {
protected:
    // A campaign level's desktop over the whole screen, started without a level game.
    gui::GameDesktop& desktop() {
        // Built on the first call and kept for the whole test. A test that works on a pushed level
        // instead never calls this, and so has no second desktop beside its own.
        if (!m_started) {
            start();
            loose_desktop("0;0");
            m_desktop->set_dimensions({1024, 768});
            m_desktop->start_level();
            m_started = true;
        }
        return *m_desktop;
    }
    std::shared_ptr<Recorder> add(const std::string& name, std::int32_t layer, std::int32_t order,
                                  gui::GameDesktop* on = nullptr) {
        // The conditional evaluates desktop() only when no other desktop is given, so adding to a
        // pushed level does not start the default one.
        auto recorder = std::make_shared<Recorder>(on ? *on : desktop(), name, layer, order, m_log);
        (on ? *on : desktop()).add_renderer(recorder);
        return recorder;
    }
    // The draws of one scene into a picture of the screen's size.
    Log draw(bool with_interface = true) {
        m_log.clear();
        Lumo::MemoryImage image;
        image.Create(1024, 768);
        Lumo::Graphics g(&image);
        desktop().draw_scene(g, with_interface, true);
        Log drawn;
        // The swap hands over the entries and leaves m_log empty, so a following update or draw
        // starts from a clean log.
        drawn.swap(m_log);
        return drawn;
    }
    // The scene's steps by name: the renderers', "lighting", "display", "darkening", and
    // "upper " with the name of a renderer left to the upper control.
    std::vector<std::string> steps(bool with_lighting = true) {
        // Asks for the plan of the scene without drawing it; no recorder is called and m_log stays
        // as it is.
        std::vector<std::string> names;
        for (const Step& step : Access::impl(desktop()).scene_steps_(with_lighting)) {
            switch (step.kind) {
            case Step::k_lighting:
                names.push_back("lighting");
                break;
            case Step::k_interface:
                names.push_back("display");
                break;
            case Step::k_darkening:
                names.push_back("darkening");
                break;
            case Step::k_renderer:
                names.push_back(name_of(step.renderer));
                break;
            // Marked apart from k_renderer because the scene only sets such a renderer aside here;
            // its draw comes later, from draw_upper().
            case Step::k_upper:
                names.push_back("upper " + name_of(step.renderer));
                break;
            }
        }
        return names;
    }
    std::string name_of(const std::shared_ptr<gui::BasicGameRenderer>& renderer) {
        // Compares addresses. A renderer put in by add() alone is not in m_named and comes out as
        // "?".
        for (const auto& [name, recorder] : m_named)
            if (recorder == renderer)
                return name;
        return "?";
    }
    std::shared_ptr<Recorder> named(const std::string& name, std::int32_t layer,
                                    std::int32_t order) {
        // m_named shares ownership, so a named recorder outlives its removal from the desktop's
        // list until m_named is cleared too.
        auto recorder = add(name, layer, order);
        m_named.emplace_back(name, recorder);
        return recorder;
    }
    // The recorders were built on the desktop, so the references held here are given up before the
    // base class tears its part down.
    void TearDown() override {
        m_named.clear();
        DesktopTest::TearDown();
    }

    Log m_log;
    std::vector<std::pair<std::string, std::shared_ptr<Recorder>>> m_named;
    bool m_started = false;
};

TEST_F(RendererListTest, ARendererFinishedOnAddingNeverEntersTheList) {
    // Built by hand, because add() would put it on the desktop before the flag could be set, and
    // the question is what add_renderer() does with one already finished.
    auto done = std::make_shared<Recorder>(desktop(), "done", 0, 0, m_log);
    done->finished = true;
    desktop().add_renderer(done);
    EXPECT_TRUE(desktop().renderers().empty());
    desktop().update_renderers(0.1f);
    EXPECT_EQ(done->updates, 0);
    EXPECT_EQ(draw(), Log{});
}

TEST_F(RendererListTest, LargerLayersComeFirstThenSmallerOrdersAndEqualKeysInAddingOrder) {
    // By layer, a (1) is first and e (-1) last. Within layer 0, c with order 5 precedes the two of
    // order 10, where b goes before d because it was added first.
    add("b", 0, 10);
    add("a", 1, 50);
    add("c", 0, 5);
    add("d", 0, 10);
    auto e = add("e", -1, 1);
    const Log expected = {"a<", "a", "c<", "c", "b<", "b", "d<", "d", "e<", "e"};
    EXPECT_EQ(draw(), expected);
    EXPECT_EQ(draw(), expected) << "the next frame sorts the same";
    // The field is written directly and the desktop is not told. Since e moves from the last place
    // to the first, the order has to be worked out anew for each frame.
    e->layer = 2;
    EXPECT_EQ(draw(), (Log{"e<", "e", "a<", "a", "c<", "c", "b<", "b", "d<", "d"}))
        << "a key changed between frames counts at the next one";
}

TEST_F(RendererListTest, TheLightingAndTheDisplayComeBeforeTheFirstGroupAboveTheirOrders) {
    struct Renderer {
        const char* name;
        std::int32_t layer;
        std::int32_t order;
    };
    // The lighting goes before the first renderer of layer 0 above order 545000000, or else before
    // layer -1; the display goes before the first of layer -1 above 650000000. Both comparisons
    // are strict: a renderer exactly at the limit stays in front. Where nothing lies above a
    // limit, the step goes to the end, and the lighting stays ahead of the display. Orders in
    // layer 1 do not count, however large: "back" at 999999999 is still drawn first.
    struct Case {
        const char* what;
        std::vector<Renderer> renderers;
        std::vector<std::string> steps;
    } const cases[] = {
        {"the scene, then the overlays",
         {{"scene", 0, 100}, {"low", -1, 100}, {"high", -1, 700000000}},
         {"scene", "lighting", "low", "display", "high"}},
        {"the scene above the lighting's order",
         {{"scene", 0, 100}, {"lit", 0, 545000001}, {"top", 0, 900000000}},
         {"scene", "lighting", "lit", "top", "display"}},
        {"the scene at the lighting's order exactly",
         {{"scene", 0, 545000000}},
         {"scene", "lighting", "display"}},
        {"layer -1 at the display's order exactly",
         {{"low", -1, 650000000}, {"high", -1, 650000001}},
         {"lighting", "low", "display", "high"}},
        {"no group for either",
         {{"back", 1, 999999999}, {"scene", 0, 10}},
         {"back", "scene", "lighting", "display"}},
        {"no renderer", {}, {"lighting", "display"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Added in the order of the table, which in these cases is also the drawing order.
        for (const Renderer& renderer : c.renderers)
            named(renderer.name, renderer.layer, renderer.order);
        EXPECT_EQ(steps(), c.steps);
        // One desktop serves all the cases, so its list is emptied after each. m_named goes with
        // it, since names such as "scene" and "low" come again in later cases.
        Access::impl(desktop()).m_renderers.clear();
        m_named.clear();
    }
    // Only the lighting step drops out; the display still takes its place by the same rule, at the
    // end here because 100 is below its limit.
    named("low", -1, 100);
    EXPECT_EQ(steps(false), (std::vector<std::string>{"low", "display"})) << "without lighting";
}

TEST_F(RendererListTest, WhileTheGameIsLockedOnlyTheRenderersVisibleWhenLockedAreDrawn) {
    add("plain", 0, 1);
    add("kept", 0, 2)->when_locked = true;
    // Locking only filters the drawing. The plain renderer stays in the list, which is why it is
    // back in its old place after the unlock without being added again.
    desktop().lock_game();
    EXPECT_EQ(draw(), (Log{"kept<", "kept"}));
    desktop().unlock_game();
    EXPECT_EQ(draw(), (Log{"plain<", "plain", "kept<", "kept"}));
}

TEST_F(RendererListTest, AWindowObjectDarkensTheSceneBehindItAndLiftsWhatLiesOnIt) {
    // The window lies in layer 0 at order 100. One neighbour is chosen for each way not to be
    // lifted: a smaller order, an order far above, and another layer with an order that would fit.
    auto window = named("window", 0, 100);
    auto on_it = named("on it", 0, 200);
    auto below = named("below", 0, 50);
    auto beyond = named("beyond", 0, 500000000);
    auto other_layer = named("other layer", 1, 300);
    // An update of no length, here and below, lets the desktop settle the layers without moving
    // any time on.
    desktop().update_renderers(0.0f);
    EXPECT_EQ(steps(), (std::vector<std::string>{"other layer", "below", "window", "on it",
                                                 "beyond", "lighting", "display"}))
        << "without a window object nothing is darkened or lifted";

    auto dyn_obj = std::make_shared<logic::DynamicObj>();
    // The renderer is tied to the window object only by what obj() returns; it needs no other sign
    // that it is the one to lift.
    window->shown = dyn_obj;
    desktop().game().set_dyn_obj_in_separate_window(dyn_obj);
    desktop().update_renderers(0.0f);
    // The lift is written into the renderers' own layer fields: window and "on it" go from 0 to -1
    // and keep their orders, so they stay in order between themselves.
    EXPECT_EQ(window->layer, -1);
    EXPECT_EQ(on_it->layer, -1);
    EXPECT_EQ(below->layer, 0);
    EXPECT_EQ(beyond->layer, 0);
    EXPECT_EQ(other_layer->layer, 1);
    // The darkening falls after the lighting and before the first lifted renderer, so the whole of
    // layer 0 is dimmed and the window is not. With orders 100 and 200 the lifted ones still come
    // before the display.
    EXPECT_EQ(steps(), (std::vector<std::string>{"other layer", "below", "beyond", "lighting",
                                                 "darkening", "window", "on it", "display"}));

    // Black at alpha 150 over white, where no renderer draws.
    Lumo::MemoryImage image;
    image.Create(1024, 768);
    Lumo::Graphics g(&image);
    // White is both the ground to be darkened and the colour the context must hold again
    // afterwards, although the darkening has to paint in black.
    g.set_color(Lumo::Color(255, 255, 255));
    g.fill_rect(0, 0, 1024, 768);
    desktop().draw_scene(g, true, true);
    // Pixel (10, 10). White under black at alpha 150 keeps 255 - 150 = 105 of each channel. The
    // recorders have no colour here, so none of them fills over it.
    const Lumo::Color dark(image.GetBits()[10 * 1024 + 10]);
    EXPECT_NEAR(dark.m_red, 105, 2);
    EXPECT_EQ(g.get_color().to_argb(), Lumo::Color(255, 255, 255).to_argb())
        << "the context's colour is given back";
    desktop().game().reset_dyn_obj_in_separate_window(dyn_obj.get());
}

TEST_F(RendererListTest, AboveTheUpperOrderLayerMinusOneIsDrawnByTheUpperControlInTheSameFrame) {
    // A pushed level is used so that the frame is drawn through the application, which reaches the
    // upper control as well as the desktop's scene.
    start();
    gui::GameDesktop& level = pushed_level("0;0");
    // The limit of 812500000 is strict and holds for layer -1 only: order 900000000 in layer 0
    // still belongs to the scene, and so does layer -1 exactly at the limit.
    add("scene top", 0, 900000000, &level);
    add("at the line", -1, 812500000, &level);
    add("above the line", -1, 812500001, &level);
    step();
    // Whatever step() may have drawn is dropped, so the log below is that of one draw_dirty().
    m_log.clear();
    m_app->draw_dirty();
    EXPECT_EQ(m_log, (Log{"scene top<", "scene top", "at the line<", "at the line",
                          "above the line<", "above the line"}));
    // The list of what was set aside is still filled after the frame, which is what lets
    // draw_upper() be called once more by hand below.
    ASSERT_EQ(Access::impl(level).m_upper_renderers.size(), 1u);
    m_log.clear();
    // Without an image behind it, which is enough here: recorders without a colour only log and
    // never paint.
    Lumo::Graphics nowhere;
    level.draw_upper(nowhere);
    EXPECT_EQ(m_log, (Log{"above the line<", "above the line"}))
        << "the upper control draws what the scene left it";
}

TEST_F(RendererListTest, TheSnapshotShowsTheSceneWithTheLightingButNotTheDisplay) {
    // The two boxes overlap from (150, 120) to (200, 150), which gives one point for red alone,
    // one for blue alone and one for both.
    auto red = add("red", 0, 10);
    red->colour = 0xFFFF0000u;
    red->box = {100, 100, 200, 150};
    auto above = add("above the display", -1, 700000000);
    above->colour = 0xFF0000FFu;
    above->box = {150, 120, 250, 200};
    std::vector<bool> display_shown;
    // Looks at the display from inside a draw, since its state is changed only for the time of the
    // snapshot. The first entry comes from draw(), the second from snapshot().
    above->on_draw = [&] { display_shown.push_back(desktop().interface()->is_shown()); };
    draw();
    const std::shared_ptr<Lumo::MemoryImage> picture = desktop().snapshot();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->get_width(), 1024);
    EXPECT_EQ(picture->get_height(), 768);
    EXPECT_EQ(display_shown, (std::vector<bool>{true, false}));
    EXPECT_TRUE(desktop().interface()->visible()) << "the display's flag is given back";
    const std::uint32_t* bits = picture->GetBits();
    auto at = [&](int x, int y) { return bits[static_cast<std::size_t>(y * 1024 + x)]; };
    EXPECT_EQ(at(110, 110), 0xFFFF0000u);
    EXPECT_EQ(at(240, 190), 0xFF0000FFu);
    EXPECT_EQ(at(160, 130), 0xFF0000FFu) << "the overlay lies above the scene";
    // Alpha 0 here means the snapshot starts from an empty picture and has no ground of its own.
    EXPECT_EQ(at(500, 500) >> 24, 0u) << "nothing else";
    EXPECT_TRUE(gui_test::write_look_picture("desktop_snapshot.png", bits, 1024, 768));
}

TEST_F(RendererListTest, AnUpdateDropsWhatIsFinishedAndReachesWhatItsRenderersAdd) {
    auto spent = add("spent", 0, 1);
    auto ending = add("ending", 0, 2);
    auto parent = add("parent", 0, 3);
    std::shared_ptr<Recorder> child;
    // Adds to the list while the desktop is walking it, so the walk must survive a growing list.
    // The check for an existing child keeps it to one, however many updates follow.
    parent->on_update = [&] {
        if (!child)
            child = add("child", 0, 4);
    };
    // Finishes during its own update: it is updated once and is gone from the list by the end of
    // the same call.
    ending->on_update = [&] { ending->finished = true; };
    // Set after adding, as a renderer already finished would not get into the list; it is then
    // dropped without an update.
    spent->finished = true;
    desktop().update_renderers(0.1f);
    EXPECT_EQ(spent->updates, 0);
    EXPECT_EQ(ending->updates, 1);
    ASSERT_TRUE(child);
    EXPECT_EQ(child->updates, 1) << "updated in the same walk";
    EXPECT_EQ(desktop().renderers(), (gui::GameDesktop::Renderers{parent, child}));
}

TEST_F(RendererListTest, TheListFindsRenderersByObjectAndKeepsTheGhostsAndTheCoinsDrawer) {
    auto without_obj = add("without", 0, 1);
    // The recorder holds the object weakly, so this pointer is what keeps it alive for the
    // lookups.
    auto obj = std::make_shared<logic::DynamicObj>();
    auto with_obj = add("with", 0, 2);
    with_obj->shown = obj;
    EXPECT_EQ(desktop().renderer_of(obj.get()), with_obj);
    // An empty obj() compares equal to null, so renderer_of() returns the first renderer without
    // an object. A caller that wants nothing for null has to use renderer_or_empty().
    EXPECT_EQ(desktop().renderer_of(nullptr), without_obj) << "no object is an object too";
    EXPECT_EQ(desktop().renderer_or_empty(nullptr), nullptr);
    EXPECT_EQ(desktop().renderer_or_empty(obj.get()), with_obj);
    EXPECT_EQ(desktop().shared_renderer(with_obj.get()), with_obj);
    // Never added to the desktop: shared_renderer() answers only for addresses in its list, and
    // returns null for this one although it is a live renderer.
    Recorder stray(desktop(), "stray", 0, 0, m_log);
    EXPECT_EQ(desktop().shared_renderer(&stray), nullptr);

    EXPECT_FALSE(desktop().has_ghost());
    auto ghost = make_ghost_renderer(desktop());
    desktop().add_renderer(ghost);
    EXPECT_TRUE(desktop().has_ghost());
    auto coins = std::make_shared<gui::CoinsDrawerRenderer>(desktop());
    desktop().add_renderer(coins);
    EXPECT_EQ(desktop().coins_drawer().lock(), coins);
    // The ghost has two owners, the list and the local pointer. Only when both have let go does
    // has_ghost() turn false.
    Access::impl(desktop()).m_renderers.clear();
    ghost.reset();
    EXPECT_FALSE(desktop().has_ghost()) << "the list holds the ghosts weakly";
}

} // namespace
