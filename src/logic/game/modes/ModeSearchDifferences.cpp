/*
 * Turns a click into a search for a spot where the two windows differ. on_click compares the
 * objects at matching points and hands a difference to take_difference, which enters it in the
 * waiting list before asking the game for the take. The take returns as an action to on_take_obj,
 * which removes the entry and tells the task list. set_game must therefore run before the first
 * click, since it supplies the game and the subscription. The waiting list links the two halves
 * and is the state that write and read carry.
 */
#include "logic/game/modes/ModeSearchDifferences.h"

#include "logic/actions/GameAction.h"
#include "logic/game/game/Game.h"
#include "logic/game/modes/ModeSearchPairs.h"
#include "logic/game/rect_index_containing.h"
#include "logic/game/task_elements/takeable_objects.h"
#include "logic/objdata/objects/ObjData.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/objects/placement/ObjsMap.h"
#include "logic/objects/placement/Position.h"
#include "logic/tasks/lists/TasksListDifferences.h"
#include "lumo/config/ConfigValue.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/ref_streams.h"
#include "zorva/io/streams/string_vector.h"
#include "zorva/log/LogChannel.h"

namespace zorva::game::logic {

namespace {

// The full width of the probed square: at 5 the outer probes lie 2.5 to each side of the click.
lumo::ConfigValueReadOnly<float> g_objs_box_search_size("game/@objs_box_search_size", 5.0f);

// Twins stand at one spot of the two windows: same name, second number and point.
bool same_spot(const MaterialObj& obj0, const MaterialObj& obj1) {
    // The window number is left out on purpose, since twins differ in it. The coordinates are
    // compared exactly, with no tolerance.
    return obj0.obj_data_id() == obj1.obj_data_id() &&
           obj0.position().m_plane == obj1.position().m_plane &&
           obj0.position().m_point.x == obj1.position().m_point.x &&
           obj0.position().m_point.y == obj1.position().m_point.y;
}

} // namespace

bool has_twin(const Game& game, std::int32_t window, const Position& position,
              const BasicStrDup& name) {
    for (const std::shared_ptr<Obj>& entry : game.objs()) {
        const auto* obj = dynamic_cast<const MaterialObj*>(entry.get());
        if (!obj)
            continue;
        const Position& at = obj->position();
        if (obj->obj_data_id() == name && at.m_window == window && at.m_plane == position.m_plane &&
            at.m_point.x == position.m_point.x && at.m_point.y == position.m_point.y)
            return true;
    }
    return false;
}

ModeSearchDifferences::ModeSearchDifferences(const ModeSearchDifferences& other)
    : zorva::io::Object(), m_game(other.m_game), m_differences_objs(other.m_differences_objs) {}

ModeSearchDifferences::~ModeSearchDifferences() = default;

void ModeSearchDifferences::write(zorva::io::OStream& stream) const {
    stream << k_version << static_cast<std::uint32_t>(m_differences_objs.size());
    for (const std::weak_ptr<MaterialObj>& obj : m_differences_objs)
        stream << obj;
}

// The old list is cleared before the version is judged, so version 0 leaves it empty.
void ModeSearchDifferences::read(zorva::io::IStream& stream) {
    std::uint8_t version = 0;
    stream >> version;
    m_differences_objs.clear();
    if (version < 1)
        return;
    std::int32_t count = 0;
    if (!zorva::io::read_vector_count(stream, count))
        return;
    for (std::int32_t i = 0; i < count; ++i) {
        std::weak_ptr<MaterialObj> obj;
        stream >> obj;
        // A failed read ends the loop without adding the broken entry; the ones read before it
        // stay.
        if (!stream.good())
            return;
        m_differences_objs.push_back(std::move(obj));
    }
}

// For a click at (100, 50) and a size of 5 the first probe is (97.5, 47.5) and the fifth is the
// click itself. on_click tries them in this order and stops at the first one with an effect, so
// the order decides between neighbouring objects.
std::array<math::Point2<float>, 9>
ModeSearchDifferences::probe_points(const math::Point2<float>& position, float search_size) {
    static constexpr float k_offsets[] = {-0.5f, 0.0f, 0.5f};
    std::array<math::Point2<float>, 9> probes;
    std::size_t n = 0;
    for (float dx : k_offsets)
        for (float dy : k_offsets)
            probes[n++] = {position.x + dx * search_size, position.y + dy * search_size};
    return probes;
}

void ModeSearchDifferences::set_game(Game& game) {
    ZORVA_EXPECT(!m_game);
    m_game = &game;
    listen_to_takes(game, m_packet_client, [this](GameAction& action) { on_take_obj(action); });
}

TasksListDifferences* ModeSearchDifferences::task_list() const {
    auto* list = m_game ? dynamic_cast<TasksListDifferences*>(m_game->task_list().get()) : nullptr;
    if (!list)
        ZORVA_EXPECT_MSG(false, "tasks_list");
    return list;
}

// Expired entries are reported and skipped but keep their place, so the index returned is valid
// for m_differences_objs itself.
std::int32_t ModeSearchDifferences::difference_index(const MaterialObj* obj) const {
    for (std::size_t i = 0; i < m_differences_objs.size(); ++i) {
        const std::shared_ptr<MaterialObj> entry = m_differences_objs[i].lock();
        if (!entry) {
            ZORVA_EXPECT_MSG(false, "!m_differences_objs[i].expired()");
            continue;
        }
        if (entry.get() == obj)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

void ModeSearchDifferences::take_difference(const std::weak_ptr<MaterialObj>& obj) {
    const std::shared_ptr<MaterialObj> locked = obj.lock();
    if (!m_game || !locked) {
        ZORVA_EXPECT_MSG(false, "m_game && !obj.expired()");
        return;
    }
    // The entry must exist before the take is asked for: on_take_obj looks the object up and
    // ignores a take it does not find, so the difference would go uncounted. An object already
    // waiting is not entered again.
    if (difference_index(locked.get()) < 0)
        m_differences_objs.push_back(obj);
    m_game->try_take(locked.get(), nullptr);
}

// Each probe that falls in a window is compared with the matching point of the other one, until a
// difference is taken or an object reacts.
bool ModeSearchDifferences::on_click(const math::Point2<float>& position) {
    if (!m_game) {
        ZORVA_EXPECT_MSG(false, "m_game");
        return false;
    }
    Game& game = *m_game;
    ZORVA_EXPECT_MSG(game.dyn_obj_in_separate_window().expired(),
                     "m_game->dyn_obj_in_separate_window().expired()");
    const std::vector<Game::WindowRect>& windows = game.windows();
    bool in_window = false;
    for (const math::Point2<float>& probe :
         probe_points(position, g_objs_box_search_size.value())) {
        const int window = rect_index_containing(windows, probe);
        if (window < 0)
            continue;
        in_window = true;
        const auto e = static_cast<std::size_t>(window);
        const std::shared_ptr<MaterialObj> obj0 = game.objs_map().find_obj(game, probe).lock();
        // The matching point exists only where the other window does.
        std::shared_ptr<MaterialObj> obj1;
        if (windows.size() == 2 && e < 2) {
            const Game::WindowRect& here = windows[e];
            const Game::WindowRect& there = windows[1 - e];
            // The probe keeps its offset from the window's corner. With windows at x 0 and 400, a
            // probe at x 120 in the first matches x 520 in the second.
            const math::Point2<float> matching(there.x + (probe.x - here.x),
                                               there.y + (probe.y - here.y));
            obj1 = game.objs_map().find_obj(game, matching).lock();
        }
        ZORVA_EXPECT_MSG(!obj0 || !is_obj_item(*obj0), "!obj0 || !obj0->obj_data().item");
        ZORVA_EXPECT_MSG(!obj1 || !is_obj_item(*obj1), "!obj1 || !obj1->obj_data().item");

        MaterialObj* taken = nullptr;
        // An object facing an empty spot is the difference. When both spots hold objects that do
        // not match, has_twin tells which one has no counterpart in the opposite window, and obj0
        // is tested first.
        if (obj0 && !obj1) {
            taken = obj0.get();
        } else if (obj1 && !obj0) {
            taken = obj1.get();
        } else if (obj0 && obj1 && !same_spot(*obj0, *obj1)) {
            const auto here = static_cast<std::int32_t>(e);
            if (!has_twin(game, 1 - here, obj0->position(), obj0->obj_data_id()))
                taken = obj0.get();
            else if (!has_twin(game, here, obj1->position(), obj1->obj_data_id()))
                taken = obj1.get();
            else
                ZORVA_EXPECT_MSG(false, "difference_found");
        }
        if (taken)
            take_difference(taken == obj0.get() ? obj0 : obj1);
        // The call stands before the "or", so the second object still gets its click when the
        // first has reacted. The taken object gets none.
        bool reacted = false;
        if (obj0 && obj0.get() != taken)
            reacted = obj0->on_click() || reacted;
        if (obj1 && obj1.get() != taken)
            reacted = obj1->on_click() || reacted;
        if (taken || reacted)
            return true;
    }
    // Nothing happened at any probe. Inside a window that is a bad click; if all nine probes
    // missed the windows, the click is reported as handled.
    return !in_window;
}

void ModeSearchDifferences::on_take_obj(GameAction& action) {
    const std::shared_ptr<GameActionTakeObj> taken = action.data<GameActionTakeObj>();
    if (!taken) {
        ZORVA_EXPECT_MSG(false, "game_action.data<GameActionTakeObj>()");
        return;
    }
    const std::int32_t index = difference_index(taken->obj);
    // Takes of objects that are not waiting here arrive too and are left alone.
    if (index < 0)
        return;
    // Out of the list first: the count may erase the element, and its listeners may click.
    m_differences_objs[static_cast<std::size_t>(index)] = std::move(m_differences_objs.back());
    // The last entry has moved into the freed slot, so removal does not keep the order. If the
    // index was the last one, the pop alone removes it.
    m_differences_objs.pop_back();
    if (TasksListDifferences* list = task_list())
        list->on_difference_found();
    else
        ZORVA_EXPECT_MSG(false, "task_list()");
}

} // namespace zorva::game::logic
