// The level game's saved form inside the per-level autosave: version 6 written, every older one
// read, and the objects joined to the game again after a restore.
#include "logic/actions/action_kinds.h"
#include "logic/game/game/Game.h"

#include "logic/actions/GameAction.h"
#include "logic/game/Obj.h"
#include "logic/game/Plane.h"
#include "logic/game/game/GameImpl.h"
#include "logic/game/modes/ModeSearchDifferences.h"
#include "logic/game/modes/ModeSearchPairs.h"
#include "logic/game/obj_refs.h"
#include "logic/objects/material/DynamicObj.h"
#include "logic/tasks/Mission.h"
#include "logic/tasks/elements/TaskElementBase.h"
#include "logic/tasks/elements/TaskElementStatsBase.h"
#include "logic/tasks/lists/TaskList.h"
#include "logic/tasks/lists/task_list_type.h"
#include "logic/tasks/managers/TaskElementManagerBase.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/ref_streams.h"
#include "zorva/io/streams/string_vector.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace zorva::game::logic {

namespace {

// Each version test in read matches one change of the format: 1 added the play mode, 2 the ability
// flag, 3 dropped a byte, 4 made the cursor a text, 5 replaced an old byte and object with the two
// mode objects, 6 added the finished elements. A further change needs a new number here and its
// own branch there.
constexpr std::uint8_t k_game_saved_version = 6;
// read takes these bytes to stay in step with the stream and does not compare them.
constexpr std::uint8_t k_part_version = 0; // the windows, each rectangle, the planes, the items
// Limits only the room taken ahead: a save with 20 windows still loads all 20.
constexpr std::int32_t k_windows_reserve_limit = 16;

} // namespace

// The order of the fields is the format, and read must follow it step by step. Saving also changes
// the game, since marked objects are removed and carried ones put back before the first byte goes
// out.
void Game::write(io::OStream& stream) {
    // No marked object is saved.
    remove_expired_objs();
    // No carried object is saved above the level and away from its place.
    m->put_back_carried_objs();
    stream << k_game_saved_version << m_created << m_game_time << m_tip_restore_time << m_lifes
           << m_points << m_mission;
    write_shared_list(stream, m_objs);
    m->objs_map.write(stream);

    stream << k_part_version << static_cast<std::int32_t>(m_windows.size());
    for (const WindowRect& window : m_windows)
        stream << k_part_version << window.x << window.y << window.width << window.height;
    stream << k_part_version;
    write_shared_list(stream, m_planes);
    stream << m_plane_index;
    stream << k_part_version; // the campaign items keep nothing of their own
    stream << m_task_list << m_play_mode;
    m->bad_clicks.write(stream);
    stream.write_string(m->cursor_id);
    stream << m_dyn_obj_in_separate_window << m_tip_progress << m_tips_used;
    m->play_params.write(stream);
    stream << m->level_complete_ability_checked;
    stream << m_mode_search_differences << m_mode_search_pairs;
    write_shared_pair_list(stream, m->finished_elements);
}

// Fills the members straight from the stream, field by field as write puts them out. The restored
// objects do not know their game yet; bind_after_read_ does that afterwards.
void Game::read(io::IStream& stream) {
    std::vector<std::shared_ptr<Obj>> dropped;
    // The old objects leave as in create_level_objs: the list is emptied first, and they stay
    // alive until this read returns.
    dropped.swap(m_objs);
    m->detach_dropped_objs(dropped);
    m->managers.clear();

    // Created only by a read that got to the end: a save cut short must not pass for a level.
    std::uint8_t version = 0;
    bool created = false;
    stream >> version >> created >> m_game_time >> m_tip_restore_time;
    // The old byte is read and left unused, so that the lives after it are read from the right
    // place.
    if (version < 3) {
        std::uint8_t old_field = 0;
        stream >> old_field;
    }
    stream >> m_lifes >> m_points >> m_mission;
    if (!read_shared_list(stream, m_objs))
        return;
    m->objs_map.read(stream);

    std::uint8_t part_version = 0;
    std::int32_t count = 0;
    stream >> part_version;
    m_windows.clear();
    if (!io::read_vector_count(stream, count))
        return;
    // A damaged count claims no more room than the rectangles that are there.
    m_windows.reserve(static_cast<std::size_t>(std::min(count, k_windows_reserve_limit)));
    for (std::int32_t i = 0; i < count; ++i) {
        WindowRect window;
        stream >> part_version >> window.x >> window.y >> window.width >> window.height;
        // Ends the loop at the first rectangle that is not there. A count of 1000000 over three
        // real rectangles stops at the fourth.
        if (!stream.good())
            return;
        m_windows.push_back(window);
    }
    if (!read_planes(stream))
        return;
    stream >> m_plane_index >> part_version >> m_task_list;
    // Version 0 did not save the mode, so it is derived from the type of the list just read;
    // without a list it is -1, none.
    if (version >= 1)
        stream >> m_play_mode;
    else
        m_play_mode = m_task_list ? task_list_type_to_mode(m_task_list->type()) : -1;
    // Both values are taken off the stream and dropped, since the bad clicks come right after
    // them.
    if (version < 5) {
        std::uint8_t old_byte = 0;
        std::shared_ptr<io::Object> old_object;
        stream >> old_byte >> old_object;
    }
    m->bad_clicks.read(stream);
    if (version >= 4) {
        stream.read_string(m->cursor_id);
    } else {
        // Older saves name the cursor by number; 7 becomes the text "7".
        std::int32_t cursor = 0;
        stream >> cursor;
        m->cursor_id = std::to_string(cursor);
    }
    stream >> m_dyn_obj_in_separate_window >> m_tip_progress >> m_tips_used;
    m->play_params.read(stream);
    m->level_complete_ability_checked = false;
    if (version >= 2)
        stream >> m->level_complete_ability_checked;
    m_mode_search_differences.reset();
    m_mode_search_pairs.reset();
    // Saves before version 5 hold no mode objects, so fresh ones are made for the mode read above.
    // They are not attached here, because bind_after_read_ does it for both cases.
    if (version >= 5)
        stream >> m_mode_search_differences >> m_mode_search_pairs;
    else
        create_play_mode_objs_(false);
    // Cleared for every version, or an older save would keep the finished elements of the level
    // played before it.
    m->finished_elements.clear();
    if (version >= 6 && !read_shared_pair_list(stream, m->finished_elements))
        return;
    if (stream.good())
        m_created = created;
}

// Joins what read restored to this game. The objects come first, then the mission, the task list
// and the mode objects; the action goes out last, so whoever receives it finds them all bound.
void Game::bind_after_read_() {
    for (const std::shared_ptr<Obj>& obj : m_objs) {
        join_obj_(obj);
        obj->set_game(this);
    }
    if (m_mission)
        m_mission->set_game(*this);
    if (m_task_list)
        m_task_list->start(*this, false);
    if (m_mode_search_differences)
        m_mode_search_differences->set_game(*this);
    if (m_mode_search_pairs)
        m_mode_search_pairs->set_game(*this);
    do_action(
        std::make_shared<GameAction>(k_level_objs_created, std::make_shared<GameActionData>()));
}

// Makes the object for the current m_play_mode, 2 for differences and 1 for pairs; any other mode
// leaves both empty. Both are reset first, so no more than one is ever set here. With attach false
// the caller has to see to set_game, as read leaves it to bind_after_read_.
void Game::create_play_mode_objs_(bool attach) {
    m_mode_search_differences.reset();
    m_mode_search_pairs.reset();
    if (m_play_mode == 2)
        m_mode_search_differences = std::make_shared<ModeSearchDifferences>();
    else if (m_play_mode == 1)
        m_mode_search_pairs = std::make_shared<ModeSearchPairs>();
    if (!attach)
        return;
    if (m_mode_search_differences)
        m_mode_search_differences->set_game(*this);
    if (m_mode_search_pairs)
        m_mode_search_pairs->set_game(*this);
}

} // namespace zorva::game::logic
