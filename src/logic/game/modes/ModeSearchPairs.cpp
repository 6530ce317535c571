/*
 * Lets the player take objects two at a time. A click takes an item at once, completes a pair with
 * the selected object, or makes the front object the new selection. take_pair records the pair and
 * has the game take both sides; each take comes back to on_take_obj, which reports the pair to the
 * task list once both sides are marked. set_game has to come first, as it supplies the game and
 * the subscription. The selection and the unfinished pairs are the state that clicks and takes
 * share, and they are saved with the mode.
 */
#include "logic/game/modes/ModeSearchPairs.h"
#include "logic/actions/action_kinds.h"

#include "logic/actions/GameAction.h"
#include "logic/game/game/Game.h"
#include "logic/game/task_elements/takeable_objects.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/objects/ObjData.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/objects/placement/ObjsMap.h"
#include "logic/tasks/lists/TasksListPairs.h"
#include "logic/tasks/lists/may_pair.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/ref_streams.h"
#include "zorva/io/streams/string_vector.h"
#include "zorva/log/LogChannel.h"

namespace zorva::game::logic {

namespace {

constexpr std::uint8_t k_pair_version = 0;

// An object that may become the selection: not of the dynamic kind, its presentation takeable.
bool is_selectable(const MaterialObj& obj) {
    const ObjData* data = obj.obj_data();
    if (!data || data->kind == ObjDataKind::dynamic_obj)
        return false;
    // The presentation is the current one, so an object may become selectable, or stop being so,
    // when its presentation changes.
    const std::shared_ptr<PresentationData> presentation = obj.presentation_data_curr();
    return presentation && presentation->takeable;
}

} // namespace

// The packet client is not copied, so the copy hears no takes through this constructor.
ModeSearchPairs::ModeSearchPairs(const ModeSearchPairs& other)
    : zorva::io::Object(), m_game(other.m_game), m_selected_obj(other.m_selected_obj),
      m_pairs(other.m_pairs) {}

ModeSearchPairs::~ModeSearchPairs() = default;

// read depends on this order: version, selection, count, then for each pair its own version, both
// objects and both flags. The flags go out as bytes after the two objects, not next to their own
// object.
void ModeSearchPairs::write(zorva::io::OStream& stream) const {
    stream << k_version << m_selected_obj << static_cast<std::uint32_t>(m_pairs.size());
    for (const PairData& pair : m_pairs) {
        stream << k_pair_version << pair.objs[0].obj << pair.objs[1].obj;
        stream << static_cast<std::uint8_t>(pair.objs[0].taken)
               << static_cast<std::uint8_t>(pair.objs[1].taken);
    }
}

void ModeSearchPairs::read(zorva::io::IStream& stream) {
    std::uint8_t version = 0;
    // The selection is read before the version is judged, so even a version 0 stream supplies it;
    // the pairs need version 1.
    stream >> version >> m_selected_obj;
    m_pairs.clear();
    if (version < 1)
        return;
    std::int32_t count = 0;
    if (!zorva::io::read_vector_count(stream, count))
        return;
    for (std::int32_t i = 0; i < count; ++i) {
        PairData pair;
        std::uint8_t pair_version = 0;
        std::uint8_t taken0 = 0;
        std::uint8_t taken1 = 0;
        stream >> pair_version >> pair.objs[0].obj >> pair.objs[1].obj >> taken0 >> taken1;
        // Checked before the pair is stored, so a stream that ends midway leaves the complete
        // pairs and drops the partial one.
        if (!stream.good())
            return;
        pair.objs[0].taken = taken0 != 0;
        pair.objs[1].taken = taken1 != 0;
        m_pairs.push_back(std::move(pair));
    }
}

// Whether two objects match depends on their data, their current presentations and the task mode.
// An object never pairs with itself. Both presentations are looked up by name in the data manager
// of obj0's game, and if either is not found the case is reported and counts as no pair.
bool ModeSearchPairs::is_pair(const MaterialObj* obj0, const MaterialObj* obj1,
                              std::int32_t task_mode) {
    if (!obj0 || !obj1 || obj0 == obj1)
        return false;
    const Game* game = obj0->game();
    if (!game) {
        ZORVA_EXPECT_MSG(false, "obj0->game()");
        return false;
    }
    const ObjsDataManager* objs_data_manager = game->objs_data_manager().get();
    const BasicStrDup presentation_name_0 = obj0->presentation_curr_name();
    const BasicStrDup presentation_name_1 = obj1->presentation_curr_name();
    const std::shared_ptr<PresentationData> presentation_0 =
        objs_data_manager ? objs_data_manager->presentation_data(presentation_name_0) : nullptr;
    const std::shared_ptr<PresentationData> presentation_1 =
        objs_data_manager ? objs_data_manager->presentation_data(presentation_name_1) : nullptr;
    if (!presentation_0 || !presentation_1) {
        ZORVA_EXPECT_MSG(false, "objs_data_manager.presentation_exists(presentation_name_0) && "
                                "objs_data_manager.presentation_exists(presentation_name_1)");
        return false;
    }
    const ObjData* data_0 = obj0->obj_data();
    const ObjData* data_1 = obj1->obj_data();
    return data_0 && data_1 &&
           may_pair(*data_0, *presentation_0, *data_1, *presentation_1, task_mode);
}

// Both search modes subscribe through this helper. The client is detached first, so without a
// sender it ends up with no subscription rather than with the old one.
void listen_to_takes(Game& game, GamePacketClient& client, GamePacketSender::Handler on_take) {
    // A second call must not double the subscription.
    client.disconnect_all();
    GamePacketSender* sender = game.game_packet_sender();
    if (!sender) {
        ZORVA_EXPECT_MSG(false, "game_packet_sender_");
        return;
    }
    client.set_sender(sender);
    client.subscribe(k_take_obj, std::move(on_take));
}

void ModeSearchPairs::set_game(Game& game) {
    ZORVA_EXPECT(!m_game);
    m_game = &game;
    listen_to_takes(game, m_packet_client, [this](GameAction& action) { on_take_obj(action); });
}

TasksListPairs* ModeSearchPairs::task_list() const {
    if (!m_game) {
        ZORVA_EXPECT_MSG(false, "m_game");
        return nullptr;
    }
    auto* list = dynamic_cast<TasksListPairs*>(m_game->task_list().get());
    if (!list)
        ZORVA_EXPECT_MSG(false, "tasks_list");
    return list;
}

// With no selection yet, obj0 is null and the answer is false; the null tests stand ahead of the
// calls that dereference the objects. The task list has the last word, through want_take_pair.
bool ModeSearchPairs::can_take_pair(const MaterialObj* obj0, const MaterialObj* obj1) const {
    const TasksListPairs* list = task_list();
    if (!list)
        ZORVA_EXPECT_MSG(false, "task_list()");
    return obj0 && obj1 && obj0 != obj1 && is_obj_in_takeable_state(*obj0) &&
           is_obj_in_takeable_state(*obj1) && list && list->want_take_pair(*obj0, *obj1);
}

// Gives the pair's index and the object's side: the second object of the third pair yields {2, 1},
// and an object in no pair yields {-1, -1}.
std::pair<std::int32_t, std::int32_t> ModeSearchPairs::pair_index(const MaterialObj* obj) const {
    if (m_pairs.empty() || !obj)
        return {-1, -1};
    for (std::size_t i = 0; i < m_pairs.size(); ++i) {
        const PairData& pair_data = m_pairs[i];
        ZORVA_EXPECT_MSG(!pair_data.objs[0].obj.expired() || !pair_data.objs[1].obj.expired(),
                         "!pair_data.objs[0].obj.expired() || !pair_data.objs[1].obj.expired()");
        // An expired side locks to null and cannot match, because a null obj was turned away
        // above.
        for (std::int32_t side = 0; side < 2; ++side)
            if (pair_data.objs[static_cast<std::size_t>(side)].obj.lock().get() == obj)
                return {static_cast<std::int32_t>(i), side};
    }
    return {-1, -1};
}

void ModeSearchPairs::take_pair(const std::weak_ptr<MaterialObj>& obj0,
                                const std::weak_ptr<MaterialObj>& obj1) {
    const std::shared_ptr<MaterialObj> first = obj0.lock();
    const std::shared_ptr<MaterialObj> second = obj1.lock();
    if (!m_game || !first || !second) {
        ZORVA_EXPECT_MSG(false, "m_game && !obj0.expired() && !obj1.expired()");
        return;
    }
    Game& game = *m_game;
    // Both takes are asked for before either is made: a pair with one side taken could never
    // be completed.
    if (game.marked_for_removal(first.get()) || game.marked_for_removal(second.get()) ||
        !take_allowed(game, first.get(), nullptr) || !take_allowed(game, second.get(), nullptr))
        return;
    // The pair is entered before the takes are made, since on_take_obj finds its way by this
    // entry.
    if (pair_index(first.get()).first < 0 && pair_index(second.get()).first < 0)
        m_pairs.push_back({{{{obj0, false}, {obj1, false}}}});
    // A selection taken with the pair must not pair a third object with it.
    const MaterialObj* selected = m_selected_obj.lock().get();
    // The weak pointer would stay valid after the take, as the game holds the object until the
    // next drop, so it has to be reset by hand.
    if (selected == first.get() || selected == second.get())
        m_selected_obj.reset();
    // Permission was asked for both above, so take is called and not try_take. The first call
    // marks one side as taken and the second completes the pair.
    game.take(first.get(), nullptr);
    game.take(second.get(), nullptr);
}

// Called once for each side. For a fresh pair the first take sets its flag, finds the other still
// false and returns; the second finds both set and goes on to the count.
void ModeSearchPairs::on_take_obj(GameAction& action) {
    const std::shared_ptr<GameActionTakeObj> taken = action.data<GameActionTakeObj>();
    if (!taken) {
        ZORVA_EXPECT_MSG(false, "game_action.data<GameActionTakeObj>()");
        return;
    }
    const auto [index, side] = pair_index(taken->obj);
    if (index < 0)
        return;
    PairData& pair_data = m_pairs[static_cast<std::size_t>(index)];
    pair_data.objs[static_cast<std::size_t>(side)].taken = true;
    if (!pair_data.objs[static_cast<std::size_t>(1 - side)].taken)
        return;
    // Both objects are locked before the entry is removed: pair_data is a reference into m_pairs,
    // and after the move and the pop it no longer stands for this pair.
    const std::shared_ptr<MaterialObj> obj0 = pair_data.objs[0].obj.lock();
    const std::shared_ptr<MaterialObj> obj1 = pair_data.objs[1].obj.lock();
    // Out of the list first: the count may erase an element, and its listeners may click.
    pair_data = std::move(m_pairs.back());
    m_pairs.pop_back();
    TasksListPairs* list = task_list();
    if (!list || !obj0 || !obj1) {
        ZORVA_EXPECT_MSG(false, "task_list() && !pair_data.objs[0].obj.expired() && "
                                "!pair_data.objs[1].obj.expired()");
        return;
    }
    list->on_pair_taken(*obj0, *obj1);
}

// The hits are walked in the map's order for something to take. If there is nothing, the front hit
// alone can become the selection and receive the click.
bool ModeSearchPairs::on_click(const math::Point2<float>& position) {
    if (!m_game) {
        ZORVA_EXPECT_MSG(false, "m_game");
        return false;
    }
    Game& game = *m_game;
    const ObjsMap::SearchResult hits = game.objs_map().find(game, position);
    for (const std::weak_ptr<MaterialObj>& hit : hits) {
        const std::shared_ptr<MaterialObj> obj = hit.lock();
        if (!obj || !game.is_obj_accessible(obj.get()))
            continue;
        // Items do not take part in pairing: the first accessible one is taken at once and the
        // selection stays. The click counts as handled whether or not the game allows the take.
        if (is_obj_item(*obj)) {
            game.try_take(obj.get(), nullptr);
            return true;
        }
        // A copy, because take_pair receives its arguments by reference and resets m_selected_obj
        // on the way.
        const std::weak_ptr<MaterialObj> selected = m_selected_obj;
        if (can_take_pair(selected.lock().get(), obj.get())) {
            take_pair(selected, obj);
            return true;
        }
    }
    // A click on nothing leaves the selection as it is and is returned as unhandled, which the
    // game treats as a bad click.
    if (hits.empty())
        return false;
    const std::shared_ptr<MaterialObj> first = hits.front().lock();
    if (!first || !game.is_obj_accessible(first.get()))
        return false;
    bool selection_changed = false;
    // Clicking the selected object again changes nothing, so that click is handled only if the
    // object itself reacts. A different selectable object replaces the selection.
    if (is_selectable(*first) && m_selected_obj.lock() != first) {
        m_selected_obj = first;
        selection_changed = true;
    }
    // The object gets its click even when the selection has just changed, and either effect is
    // enough to keep the click from being a bad one.
    const bool reacted = first->on_click();
    return reacted || selection_changed;
}

} // namespace zorva::game::logic
