// The renderers the desktop makes for the level's objects: the class table, the re-creation of
// an object's renderers, the object shape the level game asks for, and the compound items
// renderer of a task-list entry (k_task_list_element_shown) with the hold it puts on its element's
// completion.
#include "gui/level/desktop_fixture.h"

#include "gui/drawers/PrecomputeData.h"
#include "gui/drawers/images/PresentationDrawerImage.h"
#include "gui/level/interface/Interface.h"
#include "gui/renderers/BasicRenderer.h"
#include "gui/renderers/characters/PersonRenderer.h"
#include "gui/renderers/objects/ObjDrawer.h"
#include "gui/renderers/objects/ObjRenderer.h"
#include "gui/renderers/task_elements/CompoundObjItemsRenderer.h"
#include "gui/renderers/task_elements/TaskElementGroupElementsRenderer.h"
#include "gui/renderers/task_elements/TaskPlaceObjectRenderer.h"
#include "gui/tasks/TaskListInterface.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/game/game/Game.h"
#include "logic/game/persons/Person.h"
#include "logic/objects/material/DynamicObj.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/objects/placement/Shape.h"
#include "logic/tasks/elements/TaskElementCompoundComplete.h"
#include "logic/tasks/elements/TaskElementObjByTitle.h"
#include "logic/tasks/lists/TaskListTitles.h"
#include "logic/tasks/managers/TaskElementCompoundCompleteManager.h"
#include "logic/tasks/managers/TaskElementGroupElementsManager.h"
#include "logic/tasks/managers/TaskElementManagerDummy.h"
#include "logic/tasks/managers/TaskPlaceObjManager.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;

// An effect left bound to an object, as the take and hint effects are.
class BoundEffect : public gui::BasicGameRenderer {
public:
    // The object is held weakly, so an effect left in the desktop's list does not keep its object
    // alive.
    BoundEffect(gui::GameDesktop& desktop, std::weak_ptr<logic::Obj> obj)
        : BasicGameRenderer(desktop, -1, 1), m_obj(std::move(obj)) {}
    // Never reports itself finished, so it stays bound until the code under test removes it.
    bool is_finished() override { return false; }
    void draw(Lumo::Graphics&) override {}
    void draw_under(Lumo::Graphics&) override {}
    void update(float) override {}
    // This link is what bound_to() compares, and it makes the effect count as a renderer of the
    // object beside the object's own.
    std::weak_ptr<logic::Obj> obj() const override { return m_obj; }
    bool visible_when_locked() const override { return false; }

private:
    std::weak_ptr<logic::Obj> m_obj;
};

class RendererCreationTest : public gui_test::DesktopTest {
protected:
    gui::GameDesktop& level() {
        start();
        return pushed_level("0;0");
    }
    gui::GameDesktop::Impl_& impl(gui::GameDesktop& desktop) { return Access::impl(desktop); }
    // Counts by dynamic_cast, so renderers of classes derived from T count as well, and each match
    // adds one.
    template <class T>
    int count_of(const gui::GameDesktop& desktop) const {
        int count = 0;
        for (const auto& renderer : desktop.renderers())
            count += dynamic_cast<T*>(renderer.get()) != nullptr;
        return count;
    }
    // Like count_of(), but the renderer must also point at the given object. Pass a real object: a
    // null one would match each T whose link is empty or expired, as lock() then gives null too.
    template <class T>
    int bound_to(const gui::GameDesktop& desktop, const logic::Obj* obj) const {
        int count = 0;
        for (const auto& renderer : desktop.renderers())
            count += dynamic_cast<T*>(renderer.get()) && renderer->obj().lock().get() == obj;
        return count;
    }
};

TEST_F(RendererCreationTest, EachObjectClassGetsTheRendererOfItsRow) {
    gui::GameDesktop& desktop = level();
    // The renderer each class gets; none for a null test.
    using Made = bool (*)(const gui::BasicGameRenderer*);
    // Lambdas without captures convert to the plain function pointer type, which lets a row use
    // nullptr to say that no renderer is expected.
    const Made obj_renderer = [](const gui::BasicGameRenderer* r) {
        return dynamic_cast<const gui::ObjRenderer*>(r) != nullptr;
    };
    const Made person_renderer = [](const gui::BasicGameRenderer* r) {
        return dynamic_cast<const gui::PersonRenderer*>(r) != nullptr;
    };
    const Made place_renderer = [](const gui::BasicGameRenderer* r) {
        return dynamic_cast<const gui::TaskPlaceObjectRenderer*>(r) != nullptr;
    };
    struct Row {
        const char* name;
        // A factory and not a ready object, so that each object is made in its own turn of the
        // loop and dropped at that turn's end.
        std::function<std::shared_ptr<logic::Obj>()> make;
        Made made;
        bool bound; // the renderer shows the object
    };
    const Row rows[] = {
        {"a dynamic object is a material object",
         [] { return std::make_shared<logic::DynamicObj>(); }, obj_renderer, true},
        {"a person", [] { return std::make_shared<logic::Person>(); }, person_renderer, false},
        {"a place task", [] { return std::make_shared<logic::TaskPlaceObjManager>(); },
         place_renderer, false},
        {"a group task", [] { return std::make_shared<logic::TaskElementGroupElementsManager>(); },
         [](const gui::BasicGameRenderer* r) {
             return dynamic_cast<const gui::TaskElementGroupElementsRenderer*>(r) != nullptr;
         },
         false},
        {"any other object", [] { return std::make_shared<logic::TaskElementManagerDummy>(); },
         nullptr, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Held for the whole turn: the bound check below locks the renderer's link and would find
        // nothing if the object had already gone.
        const std::shared_ptr<logic::Obj> obj = row.make();
        const std::size_t before = desktop.renderers().size();
        impl(desktop).on_obj_created(obj);
        // One more renderer for a class with a row of its own, none for the dummy. The new one is
        // appended, which is why the checks below look at the back of the list.
        EXPECT_EQ(desktop.renderers().size(), before + (row.made ? 1 : 0));
        if (row.made) {
            EXPECT_TRUE(row.made(desktop.renderers().back().get()));
        }
        if (row.bound) {
            EXPECT_EQ(desktop.renderers().back()->obj().lock(), obj);
        }
    }
    const std::size_t before = desktop.renderers().size();
    // An empty weak pointer locks to null, as that of an object destroyed before the notice is
    // handled would.
    impl(desktop).on_obj_created(std::weak_ptr<logic::Obj>());
    EXPECT_EQ(desktop.renderers().size(), before) << "a gone object gets none";
}

TEST_F(RendererCreationTest, ReCreatingDropsEveryRendererOfTheObjectAndMakesOneAtTheEnd) {
    gui::GameDesktop& desktop = level();
    const std::shared_ptr<logic::MaterialObj> ring =
        desktop.game().find_obj(zorva::BasicStrDup("ring"));
    ASSERT_TRUE(ring);
    // Keeping the old renderer alive here means its address cannot be reused for the new one, so
    // the inequality checked further down is meaningful.
    const std::shared_ptr<gui::BasicGameRenderer> old = desktop.renderer_of(ring.get());
    ASSERT_TRUE(old);
    desktop.add_renderer(std::make_shared<BoundEffect>(desktop, ring));
    const std::size_t before = desktop.renderers().size();
    // Counting by the base class takes in both the object's own renderer and the effect just
    // added.
    ASSERT_EQ(bound_to<gui::BasicGameRenderer>(desktop, ring.get()), 2);

    impl(desktop).on_obj_recreated(ring.get());
    // Two renderers are dropped and one is made, so the list ends at before - 2 + 1.
    EXPECT_EQ(desktop.renderers().size(), before - 1);
    EXPECT_EQ(bound_to<gui::BasicGameRenderer>(desktop, ring.get()), 1);
    EXPECT_EQ(desktop.renderers().back()->obj().lock(), ring);
    EXPECT_TRUE(dynamic_cast<gui::ObjRenderer*>(desktop.renderers().back().get()));
    EXPECT_NE(desktop.renderers().back(), old);

    // An effect bound after the re-creation comes later in the list: the shape is the object
    // renderer's.
    desktop.add_renderer(std::make_shared<BoundEffect>(desktop, ring));
    EXPECT_TRUE(desktop.obj_shape_function(*ring));
    // The effect is now last and the object's renderer second from the end. Taking the last
    // renderer bound to the object would pick the effect.
    EXPECT_EQ(desktop.renderer_of(ring.get()), *std::prev(desktop.renderers().end(), 2));

    // Once every renderer of it is gone, nothing is made again.
    auto lonely = std::make_shared<logic::DynamicObj>();
    const std::size_t now = desktop.renderers().size();
    // This object was never announced to the desktop, so there is no renderer of it to replace.
    // Re-creation replaces what exists and is not a second way to create.
    impl(desktop).on_obj_recreated(lonely.get());
    // Null names no object, yet renderers without a bound object also give null from their link;
    // the list must keep its size all the same.
    impl(desktop).on_obj_recreated(nullptr);
    EXPECT_EQ(desktop.renderers().size(), now);
}

TEST_F(RendererCreationTest, TheShapeOfAnObjectWithoutRendererRaisesFromItsPosition) {
    gui::GameDesktop& desktop = level();
    // Made here and never added to the game, so no renderer was created for it.
    auto stray = std::make_shared<logic::DynamicObj>();
    // The capture has to be in place before the call, as the error is expected in the log as well
    // as in the exception.
    zorva::testing::LogCapture log;
    try {
        desktop.obj_shape_function(*stray);
        ADD_FAILURE() << "no error raised";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Can not find Renderer for MaterialObj");
    }
    // The logged text carries a source position and the function's name, and must appear exactly
    // once. A change to that position or name in the message has to be made here too.
    EXPECT_EQ(log.count("GameDesktop_Game(1700) : "
                        "zorva::game::gui::GameDesktop::obj_shape_function : "),
              1u)
        << log.messages();
}

TEST_F(RendererCreationTest, AnObjectRendererTakesTheDrawerItsScreenDataPrepared) {
    gui::GameDesktop& desktop = level();
    const std::shared_ptr<logic::MaterialObj> ring =
        desktop.game().find_obj(zorva::BasicStrDup("ring"));
    // Looked up by the ring's current presentation name together with its drawing parameters, so
    // the prepared data belongs to the ring as it is placed in this level. The drawer reached
    // through its renderer must then use the same cache.
    const auto prepared = std::dynamic_pointer_cast<gui::presentation_drawer::ImagePrecomputeData>(
        m_data->precomputed(ring->presentation_curr_name(), ring->position().m_drawing_params));
    ASSERT_TRUE(prepared && prepared->image_cache) << "the field's pictures are prepared ahead";
    const auto renderer =
        std::dynamic_pointer_cast<gui::ObjRenderer>(desktop.renderer_of(ring.get()));
    ASSERT_TRUE(renderer);
    const auto drawer = std::dynamic_pointer_cast<gui::PresentationDrawerImage>(
        renderer->presentation_view().current_drawer());
    ASSERT_TRUE(drawer);
    EXPECT_EQ(drawer->image_cache(), prepared->image_cache) << "no picture of its own";
}

// Appends compound elements to the level's own task list and announces them through the session as
// the game would, so the tests cover the way from the action to the renderer and not just the
// renderer's constructor.
class CompoundItemsTest : public RendererCreationTest {
protected:
    // A compound element appended to the level's task list; its index.
    int add_compound(logic::Game& game, bool draw_items) {
        auto list = std::dynamic_pointer_cast<logic::TaskListTitles>(game.task_list());
        EXPECT_TRUE(list);
        auto element = std::make_shared<logic::TaskElementCompoundComplete>();
        element->draw_items = draw_items;
        list->add_element(element);
        // The element was appended, so its index is the new count less one: after a list of one
        // title it would be 1.
        return static_cast<int>(list->num_elements()) - 1;
    }
    // Goes through the session's sender instead of calling the desktop directly. The callers count
    // renderers right after it, so they rely on the action being handled before send_packet()
    // returns.
    void send_67(const std::shared_ptr<logic::GameActionData>& payload) {
        logic::GameAction action(logic::k_task_list_element_shown, payload);
        session().packet_sender().send_packet(action);
    }
    // The payload class matters: the index must travel as a Value of int, and a Bool payload is
    // one of the rows that make nothing.
    static std::shared_ptr<logic::GameActionData> index(int value) {
        return std::make_shared<logic::GameActionData_Value<int>>(value);
    }
};

TEST_F(CompoundItemsTest, AnEntryOfACompoundElementDrawingItsItemsGetsOneItemsRenderer) {
    gui::GameDesktop& desktop = level();
    ASSERT_TRUE(desktop.interface() && desktop.interface()->task_list());
    // The display and the game must share one list, or an index sent in the action would name
    // different elements on the two sides.
    ASSERT_EQ(desktop.interface()->task_list()->task_list(), desktop.game().task_list());
    const int drawn = add_compound(desktop.game(), true);
    // Appended right after the drawn one, so its index is drawn + 1 and the list ends there. That
    // puts the index drawn + 5 used below past the end.
    const int plain = add_compound(desktop.game(), false);
    struct Row {
        const char* name;
        std::shared_ptr<logic::GameActionData> payload;
        int made;
    };
    // The rows that make nothing differ from the last one in one respect each: the payload, the
    // element's class, the range of the index or the draw_items flag.
    const Row rows[] = {
        {"no payload", nullptr, 0},
        {"a payload of another class", std::make_shared<logic::GameActionData_Bool>(true), 0},
        {"a title element", index(0), 0},
        {"an index past the list", index(drawn + 5), 0},
        {"a negative index", index(-1), 0},
        {"a compound element without its items", index(plain), 0},
        {"a compound element with its items", index(drawn), 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Taken anew for each row, so that a renderer made by one row cannot hide or fake the
        // result of the next.
        const int before = count_of<gui::CompoundObjItemsRenderer>(desktop);
        send_67(row.payload);
        EXPECT_EQ(count_of<gui::CompoundObjItemsRenderer>(desktop), before + row.made);
    }
    // The last row made the renderer, so it is at the back of the list. It must hold the very
    // element the index named, not merely one of the same class.
    EXPECT_EQ(std::dynamic_pointer_cast<gui::CompoundObjItemsRenderer>(desktop.renderers().back())
                  ->element(),
              desktop.game().task_list()->element_data(static_cast<std::uint32_t>(drawn)));
}

TEST_F(CompoundItemsTest, WithoutADisplayNothingIsMade) {
    start();
    // The empty argument gives a desktop without an interface, unlike the "0;0" of level(); the
    // assertion below makes sure of it.
    gui::GameDesktop& desktop = pushed_level("");
    ASSERT_EQ(desktop.interface(), nullptr);
    // This element would get its renderer on a level with a display, so the count of zero can only
    // come from the missing interface.
    const int drawn = add_compound(desktop.game(), true);
    send_67(index(drawn));
    EXPECT_EQ(count_of<gui::CompoundObjItemsRenderer>(desktop), 0);
}

TEST_F(CompoundItemsTest, AnElementWithoutItsCompoundHoldsNothingBackAndTheRendererFinishes) {
    gui::GameDesktop& desktop = level();
    auto element = std::make_shared<logic::TaskElementCompoundComplete>();
    auto manager = std::make_shared<logic::TaskElementCompoundCompleteManager>();
    manager->set_task_element(element);
    // The manager is tied to its element and added to the game before the renderer is built, so
    // that the renderer can find it from its first moment.
    desktop.game().add_obj(manager);
    // Built directly and not added to the desktop's list, so its state can be read here even
    // though it counts as finished at once.
    gui::CompoundObjItemsRenderer renderer(desktop, element);
    EXPECT_EQ(renderer.layer, 0);
    EXPECT_EQ(renderer.order, 546000000);
    EXPECT_TRUE(renderer.is_finished()) << "no object shows the element's presentation";
    manager->complete();
    // The completion is checked after one update following complete(). With no items to wait for,
    // a single step of 0.1 must be enough; a renderer that held the element back would leave it
    // not completed.
    manager->update(0.1f);
    EXPECT_TRUE(manager->completed());
    // The renderer's own update() is not called in this test, so it has to learn of the completion
    // from the element's side.
    EXPECT_TRUE(renderer.completing());
}

} // namespace
