// The gui's question payloads answered by listeners in subscription order, each listener applying
// the answer rule of its kind; and what a question nobody answered leaves behind.
#include "gui/actions/gui_game_actions.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/GamePacketSender.h"
#include "logic/actions/action_kinds.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
using zorva::BasicStrDup;

// A stand-in responder of a renderer class that may not be built yet: a live control block
// whose weak references expire when the token is dropped.
template <class T>
std::shared_ptr<T> token(const std::shared_ptr<int>& owner) {
    // The aliasing constructor shares the owner's control block but stores a null pointer, so T
    // may stay an incomplete type. Weak references made from the result count as live while the
    // owner lives, yet get() gives null: a token may be compared by ownership but must not be
    // dereferenced.
    return std::shared_ptr<T>(owner, nullptr);
}

// Each token holds a null pointer, so comparing addresses would make any two responders equal.
// Ownership is compared instead: neither side ordering before the other means one control block.
// The expired test comes first because two empty pointers would also count as the same owner.
template <class T>
bool same(const std::weak_ptr<T>& answer, const std::shared_ptr<T>& responder) {
    return !answer.expired() && !answer.owner_before(responder) && !responder.owner_before(answer);
}

// Two responders subscribed in order; each records whether its rule let it answer.
struct Bench {
    // The connected lambdas keep this object's address, so a Bench must stay where it was built
    // for as long as it sends.
    logic::GamePacketSender sender;
    // The numbers held are not read; the two owners matter only as separate control blocks, which
    // keep the answers given in a case live until the Bench goes.
    std::shared_ptr<int> first_owner = std::make_shared<int>(1);
    std::shared_ptr<int> second_owner = std::make_shared<int>(2);
    // Holds "1" or "2" in the order of the calls and accumulates over sends, so a case that sends
    // twice clears it in between.
    std::vector<std::string> answered;

    // The rule is copied into each of the two lambdas, since the reference parameter may name a
    // temporary that is gone by the time a packet is sent. Responder 1 is connected before
    // responder 2, and the cases rely on that order.
    void listen(int kind, const std::function<bool(logic::GameAction&, int)>& respond) {
        for (int responder : {1, 2})
            sender.connect(kind, [this, respond, responder](logic::GameAction& action) {
                if (respond(action, responder))
                    answered.push_back(std::to_string(responder));
            });
    }
    // Each call builds a new pointer over the same owner, so a responder fetched again for an
    // expectation still matches the one a listener answered with.
    template <class T>
    std::shared_ptr<T> responder(int which) const {
        return token<T>(which == 1 ? first_owner : second_owner);
    }
    // The action shares the caller's payload, so answers written by the listeners are read from
    // the caller's own pointer. The cases check them right after this call, which needs delivery
    // to be finished when it returns.
    template <class Payload>
    void send(int kind, const std::shared_ptr<Payload>& payload) {
        logic::GameAction action(kind, payload);
        sender.send_packet(action);
    }
};

struct Case {
    const char* name;
    std::function<void(Bench&)> run;
};

const Case k_cases[] = {
    {"84: the first that can give an item answers; a negative item never does",
     [](Bench& b) {
         using Renderer = gui::TaskElementGroupElementsRenderer;
         // Responder 1 offers -1, so answer() returns false and leaves the question open;
         // responder 2 then offers 3 and is the only one recorded.
         b.listen(logic::k_find_group_renderer_item, [&b](logic::GameAction& action, int who) {
             auto asked = action.data<gui::GameAction_GetTaskElementGroupRendererItem>();
             // The first group holds the element but has no item for it yet.
             return asked->answer(b.responder<Renderer>(who), who == 1 ? -1 : 3);
         });
         auto asked = std::make_shared<gui::GameAction_GetTaskElementGroupRendererItem>(nullptr);
         b.send(logic::k_find_group_renderer_item, asked);
         EXPECT_EQ(b.answered, (std::vector<std::string>{"2"}));
         EXPECT_TRUE(same(asked->renderer, b.responder<Renderer>(2)));
         EXPECT_EQ(asked->item_index, 3);
     }},
    {"84: both can give an item: the first in subscription order stands",
     [](Bench& b) {
         using Renderer = gui::TaskElementGroupElementsRenderer;
         // The offers are 10 and 20. Both are valid items, so only the live answer already in the
         // payload makes the second call return false.
         b.listen(logic::k_find_group_renderer_item, [&b](logic::GameAction& action, int who) {
             auto asked = action.data<gui::GameAction_GetTaskElementGroupRendererItem>();
             return asked->answer(b.responder<Renderer>(who), who * 10);
         });
         auto asked = std::make_shared<gui::GameAction_GetTaskElementGroupRendererItem>(nullptr);
         b.send(logic::k_find_group_renderer_item, asked);
         EXPECT_EQ(b.answered, (std::vector<std::string>{"1"}));
         EXPECT_TRUE(same(asked->renderer, b.responder<Renderer>(1)));
         EXPECT_EQ(asked->item_index, 10);
     }},
    {"84: an answer that has expired is taken over",
     [](Bench& b) {
         using Renderer = gui::TaskElementGroupElementsRenderer;
         auto asked = std::make_shared<gui::GameAction_GetTaskElementGroupRendererItem>(nullptr);
         {
             // The owner dies at the end of this block, leaving the payload with a renderer that
             // was set but no longer lives. Such an answer must not block responder 1, whose item
             // 0 also shows that zero is a valid index.
             auto gone = std::make_shared<int>(0);
             asked->renderer = token<Renderer>(gone);
         }
         b.listen(logic::k_find_group_renderer_item, [&b](logic::GameAction& action, int who) {
             auto payload = action.data<gui::GameAction_GetTaskElementGroupRendererItem>();
             return payload->answer(b.responder<Renderer>(who), 0);
         });
         b.send(logic::k_find_group_renderer_item, asked);
         EXPECT_EQ(b.answered, (std::vector<std::string>{"1"}));
     }},
    {"85: every concerned renderer answers and the last one stands",
     [](Bench& b) {
         using Renderer = gui::CompoundObjItemsRenderer;
         // The listener reports true whatever happens, so the record shows that both were asked.
         // The index is first 1 + 4 = 5, then overwritten by 2 + 4 = 6.
         b.listen(logic::k_get_compound_obj_items_renderer,
                  [&b](logic::GameAction& action, int who) {
                      action.data<gui::GameAction_GetCompoundObjItemsRenderer>()->answer(
                          b.responder<Renderer>(who), who + 4);
                      return true;
                  });
         auto asked = std::make_shared<gui::GameAction_GetCompoundObjItemsRenderer>(nullptr, 2);
         b.send(logic::k_get_compound_obj_items_renderer, asked);
         EXPECT_EQ(b.answered, (std::vector<std::string>{"1", "2"}));
         EXPECT_TRUE(same(asked->renderer, b.responder<Renderer>(2)));
         EXPECT_EQ(asked->item_index, 6);
     }},
    {"86 by point inside two places: the first answers, the second sees it and stays silent",
     [](Bench& b) {
         using Renderer = gui::TaskPlaceObjectRenderer;
         // Both listeners accept the same point, so the second is held back by answer() alone.
         // When the question is put by names, as in a later case, the same call lets the second
         // overwrite the first.
         b.listen(logic::k_get_task_place_obj_renderer, [&b](logic::GameAction& action, int who) {
             auto asked = action.data<gui::GameAction_GetTaskPlaceObjRenderer>();
             const bool inside = asked->point.x == 5.0f && asked->point.y == 7.0f;
             return inside && asked->answer(b.responder<Renderer>(who));
         });
         auto asked = std::make_shared<gui::GameAction_GetTaskPlaceObjRenderer>(BasicStrDup(),
                                                                                BasicStrDup());
         // The constructor takes only names and leaves the point at 0;0, which neither listener
         // would accept.
         asked->point = {5.0f, 7.0f};
         b.send(logic::k_get_task_place_obj_renderer, asked);
         EXPECT_EQ(b.answered, (std::vector<std::string>{"1"}));
         EXPECT_TRUE(same(asked->renderer, b.responder<Renderer>(1)));
     }},
    {"86 by name without a place: the object's renderer matches whatever its place; the last "
     "match stands",
     [](Bench& b) {
         using Renderer = gui::TaskPlaceObjectRenderer;
         b.listen(logic::k_get_task_place_obj_renderer, [&b](logic::GameAction& action, int who) {
             auto asked = action.data<gui::GameAction_GetTaskPlaceObjRenderer>();
             const BasicStrDup place(who == 1 ? "shelf" : "table");
             const BasicStrDup obj(who == 1 ? "vase" : "cup");
             // The names are tested first, so a listener that does not match never touches the
             // payload.
             return asked->names_match(place, obj) && asked->answer(b.responder<Renderer>(who));
         });
         auto cup = std::make_shared<gui::GameAction_GetTaskPlaceObjRenderer>(BasicStrDup(),
                                                                              BasicStrDup("cup"));
         b.send(logic::k_get_task_place_obj_renderer, cup);
         EXPECT_EQ(b.answered, (std::vector<std::string>{"2"}));
         EXPECT_TRUE(same(cup->renderer, b.responder<Renderer>(2)));
         b.answered.clear();
         // Responder 1 has the vase but on the shelf, and responder 2 has the table but with a
         // cup; each matches one name of two, so neither answers.
         auto vase_elsewhere = std::make_shared<gui::GameAction_GetTaskPlaceObjRenderer>(
             BasicStrDup("table"), BasicStrDup("vase"));
         b.send(logic::k_get_task_place_obj_renderer, vase_elsewhere);
         EXPECT_TRUE(b.answered.empty()) << "the named place must be the element's";
     }},
    {"86 by name: a later match overwrites an earlier one",
     [](Bench& b) {
         using Renderer = gui::TaskPlaceObjectRenderer;
         b.listen(logic::k_get_task_place_obj_renderer, [&b](logic::GameAction& action, int who) {
             auto asked = action.data<gui::GameAction_GetTaskPlaceObjRenderer>();
             return asked->names_match(BasicStrDup("shelf"), BasicStrDup("cup")) &&
                    asked->answer(b.responder<Renderer>(who));
         });
         auto asked = std::make_shared<gui::GameAction_GetTaskPlaceObjRenderer>(
             BasicStrDup("shelf"), BasicStrDup("cup"));
         b.send(logic::k_get_task_place_obj_renderer, asked);
         EXPECT_EQ(b.answered, (std::vector<std::string>{"1", "2"}));
         EXPECT_TRUE(same(asked->renderer, b.responder<Renderer>(2)));
     }},
    {"87 with no flight of the part: the value stays true",
     [](Bench& b) {
         b.listen(logic::k_compound_obj_part_placed, [](logic::GameAction& action, int) {
             auto asked = action.data<gui::GameAction_CompoundObjPart_Bool>();
             // Flights of another part leave it alone.
             if (asked->part_index != 1)
                 return false;
             asked->value = false;
             return true;
         });
         // The question is about part 0 while both listeners speak for part 1, so they return
         // before the write and the initial true survives.
         auto asked = std::make_shared<gui::GameAction_CompoundObjPart_Bool>(nullptr, 0, true);
         b.send(logic::k_compound_obj_part_placed, asked);
         EXPECT_TRUE(asked->value);
         EXPECT_TRUE(b.answered.empty());
     }},
    {"29 read after its fairy was removed: expired",
     [](Bench& b) {
         // The listeners refer to this local, so every send must happen before the case returns.
         std::weak_ptr<gui::FairyRenderer> kept;
         b.listen(logic::k_fairy_added, [&kept](logic::GameAction& action, int) {
             kept = action.data<gui::GameActionData_Fairy>()->renderer;
             return true;
         });
         auto fairy = std::make_shared<int>(0);
         // The payload and the token are temporaries, gone after this statement. From then on only
         // the local owner keeps the block alive, so resetting it must expire the kept reference.
         b.send(logic::k_fairy_added,
                std::make_shared<gui::GameActionData_Fairy>(token<gui::FairyRenderer>(fairy)));
         EXPECT_FALSE(kept.expired());
         fairy.reset();
         EXPECT_TRUE(kept.expired());
     }},
};

// Each row gets a fresh Bench, so listeners and answers do not carry over, and the trace puts the
// row's name into a failure message.
TEST(GuiGameActions, EachQuestionIsAnsweredByTheRuleOfItsKind) {
    for (const Case& row : k_cases) {
        SCOPED_TRACE(row.name);
        Bench bench;
        row.run(bench);
    }
}

// The payloads are read without being sent, so the values checked are those the constructors set.
// An index of -1 stays distinct from a real item 0.
TEST(GuiGameActions, AQuestionNobodyAnsweredLeavesNoIndeterminateAnswer) {
    const gui::GameAction_GetTaskElementGroupRendererItem group(nullptr);
    EXPECT_TRUE(group.renderer.expired());
    EXPECT_EQ(group.item_index, -1);
    // The 4 passed here must not show up as the answer's item index.
    const gui::GameAction_GetCompoundObjItemsRenderer items(nullptr, 4);
    EXPECT_TRUE(items.renderer.expired());
    EXPECT_EQ(items.item_index, -1);
    const gui::GameAction_GetTaskPlaceObjRenderer place(BasicStrDup("shelf"), BasicStrDup("cup"));
    EXPECT_EQ(place.point.x, 0.0f);
    EXPECT_EQ(place.point.y, 0.0f);
    EXPECT_TRUE(place.renderer.expired());
}

} // namespace
