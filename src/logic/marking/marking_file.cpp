// The designer's marking file of a level: its reading and writing, the choice between the
// dynamic objects it saved and the description's, the checks of a loaded marking, and the
// notices the load hands the designer.
#include "logic/marking/LevelMarkingData.h"

#include "logic/marking/places_list.h"

#include "lib/gui_services/value_texts.h"
#include "logic/objdata/ObjsDataManager.h"
#include "lumo/config/ConfigValue.h"
#include "platform/core/codepage.h"
#include "zorva/io/files/safe_files.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/string_vector.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <set>

namespace zorva::game::logic {

namespace {

constexpr std::uint8_t k_marking_version = 4;

// The checking step's two reports, off unless the designer asks.
lumo::ConfigValueReadOnly<bool> g_check_empty_places("debug/@check_empty_places", false);
lumo::ConfigValueReadOnly<bool> g_check_places_in_window("debug/@check_places_in_window", false);

// Drops a counted list of fixed-size elements that older files kept. Element by element, so a
// damaged count fails at the end of the data instead of claiming memory or time.
void skip_counted_(io::IStream& stream, std::size_t element_size) {
    std::int32_t count = 0;
    if (!io::read_vector_count(stream, count))
        return;
    std::array<char, 16> element{};
    for (std::int32_t i = 0; i < count; ++i)
        if (!stream.read(element.data(), static_cast<std::streamsize>(element_size)))
            return;
}

} // namespace

bool LevelMarkingData::load_user_marking(io::IStream& stream) {
    ProfileScope scope("LevelMarkingData::load_user_marking()");
    // Read aside and taken only when the whole content arrived: a file cut short must not leave
    // a level with some of its places.
    std::uint8_t version = 0;
    std::list<Place> places;
    std::vector<DynObjInfo> saved_dyn_objs;
    std::vector<DynObjInfo> saved_dyn_objs_xml;
    std::int32_t next_id = m_next_id;
    stream >> version;
    if (version == 0) {
        skip_counted_(stream, 16); // windows: position and size
        skip_counted_(stream, 8);  // planes: their size
    }
    read_places(stream, places);
    if (version == 2) {
        skip_counted_(stream, 4);
        skip_counted_(stream, 4);
    }
    if (version >= 3) {
        read_dyn_obj_infos(stream, saved_dyn_objs);
        read_dyn_obj_infos(stream, saved_dyn_objs_xml);
    }
    if (version >= 4)
        stream >> next_id;
    if (stream.fail())
        return false;
    m_places = std::move(places);
    m_saved_dyn_objs = std::move(saved_dyn_objs);
    m_saved_dyn_objs_xml = std::move(saved_dyn_objs_xml);
    m_next_id = next_id;
    make_place_ids_unique_();
    return true;
}

void LevelMarkingData::make_place_ids_unique_() {
    static const std::string k_ids_changed =
        win::utf8_to_cp1251("Есть точки разметки с одинаковым ID. ID скорректированы.\n"
                            "Проверьте корректность уровня и сохраните разметку");
    // A stored next id may be missing (files before version 4) or lower than an id still to
    // come; handing it out as it stands would make a new duplicate.
    std::int32_t highest = std::numeric_limits<std::int32_t>::min();
    for (const Place& place : m_places)
        highest = std::max(highest, place.m_id);
    std::int32_t fresh = m_next_id;
    if (highest != std::numeric_limits<std::int32_t>::max())
        fresh = std::max(fresh, highest + 1);
    std::set<std::int32_t> seen;
    bool changed = false;
    for (Place& place : m_places) {
        if (seen.count(place.m_id)) {
            place.m_id = fresh++;
            changed = true;
        }
        seen.insert(place.m_id);
    }
    if (!changed)
        return;
    m_next_id = std::max(m_next_id, fresh);
    ZORVA_EXPECT_MSG(false, k_ids_changed);
}

void LevelMarkingData::write_user_marking(io::OStream& stream) const {
    stream << k_marking_version;
    write_places(stream, m_places);
    if (stream.fail())
        return;
    write_dyn_obj_infos(stream, m_dyn_objs);
    write_dyn_obj_infos(stream, m_dyn_objs_xml);
    stream << m_next_id;
}

bool LevelMarkingData::save_user_marking() const {
    const std::string path = level_data_files(m_level_file_path_without_ext).level_marking_file;
    if (path.empty())
        return false;
    return io::save_object_file(path.c_str(),
                                [this](io::OStream& stream) { write_user_marking(stream); });
}

namespace {

// Positions of one plane by drawing level; equal levels keep their order of insertion.
using PositionsByLevel = std::multimap<std::int32_t, Position*>;

void renumber_(PositionsByLevel& by_level) {
    std::int32_t level = 0;
    for (auto& entry : by_level)
        entry.second->m_level = level++;
}

// Whether the point, truncated toward zero, lies in its window. A window index with no window,
// and a point no window can hold, are outside.
bool in_window_(const std::vector<LevelMarkingData::WindowRect>& windows,
                const Position& position) {
    if (position.m_window < 0 || static_cast<std::size_t>(position.m_window) >= windows.size())
        return false;
    const auto& window = windows[static_cast<std::size_t>(position.m_window)];
    // In doubles, so that no sum overflows and a NaN is outside.
    const double x = std::trunc(static_cast<double>(position.m_point.x));
    const double y = std::trunc(static_cast<double>(position.m_point.y));
    return x >= window.x && x < static_cast<double>(window.x) + window.width && y >= window.y &&
           y < static_cast<double>(window.y) + window.height;
}

// The same records with the same state counts: then a walk by one list's counts stays in the
// other.
bool same_shape_(const std::vector<DynObjInfo>& a, const std::vector<DynObjInfo>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].states.size() != b[i].states.size())
            return false;
    return true;
}

} // namespace

void LevelMarkingData::choose_dyn_objs_(const LevelMarkingLoadData& load_data, bool has_file) {
    static const std::string k_recreated =
        win::utf8_to_cp1251("DynObjs изменились в xml и будут пересозданы. Проверьте "
                            "корректность объектов в редакторе и сохраните разметку");
    if (has_file && m_dyn_objs_xml == m_saved_dyn_objs_xml &&
        same_shape_(m_saved_dyn_objs, m_dyn_objs_xml)) {
        m_dyn_objs = m_saved_dyn_objs;
        return;
    }
    m_dyn_objs = m_dyn_objs_xml;
    if (!has_file)
        return;
    const bool has_picture_state =
        std::any_of(m_dyn_objs.begin(), m_dyn_objs.end(), [](const DynObjInfo& info) {
            return std::any_of(info.states.begin(), info.states.end(),
                               [](const DynObjState& state) { return state.place_id == -1; });
        });
    if (!has_picture_state)
        return;
    tell_designer_(load_data, "Warning", k_recreated);
    relevel_after_dyn_objs_();
}

void LevelMarkingData::relevel_after_dyn_objs_() {
    for (std::size_t p = 0; p < m_planes.size(); ++p) {
        const auto plane = static_cast<std::int32_t>(p);
        PositionsByLevel by_level;
        for (DynObjInfo& info : m_dyn_objs)
            for (DynObjState& state : info.states)
                if (state.position.m_plane == plane)
                    by_level.emplace(state.position.m_level, &state.position);
        renumber_(by_level);
        const auto count = static_cast<std::int32_t>(by_level.size());
        std::vector<Position*> free_positions;
        std::int32_t lowest = count;
        for (Place& place : m_places) {
            if (is_place_of_dyn_obj(place.m_id))
                continue;
            for (Position& position : place.m_obj_creation_data.positions)
                if (position.m_plane == plane) {
                    free_positions.push_back(&position);
                    lowest = std::min(lowest, position.m_level);
                }
        }
        if (lowest < count)
            for (Position* position : free_positions)
                position->m_level += count - lowest;
    }
}

void LevelMarkingData::check_(const ObjsDataManager& objs_data) {
    static const std::string k_same_levels =
        win::utf8_to_cp1251("Есть позиции у объектов одной плоскости с одинаковым уровнем");
    static const std::string k_levels_changed =
        win::utf8_to_cp1251("Уровни позиций скорректированы. Проверьте и сохраните разметку");
    static const std::string k_empty_places = win::utf8_to_cp1251("Пустых точек разметки: ");
    static const std::string k_outside = win::utf8_to_cp1251("Точка разметки вне окна: ");

    for (Place& place : m_places) {
        BasicStrDup& name = place.m_obj_creation_data.obj_name;
        if (!name.empty() && !objs_data.exist(name))
            name = BasicStrDup();
    }

    for (std::size_t p = 0; p < m_planes.size(); ++p) {
        const auto plane = static_cast<std::int32_t>(p);
        PositionsByLevel by_level;
        bool distinct = true;
        auto insert = [&](Position& position) {
            if (position.m_plane != plane)
                return;
            if (by_level.count(position.m_level))
                distinct = false;
            by_level.emplace(position.m_level, &position);
        };
        for (DynObjInfo& info : m_dyn_objs)
            for (DynObjState& state : info.states)
                insert(state.position);
        for (Place& place : m_places)
            if (!is_place_of_dyn_obj(place.m_id))
                for (Position& position : place.m_obj_creation_data.positions)
                    insert(position);
        if (distinct)
            continue;
        ZORVA_EXPECT_MSG(false, k_same_levels);
        renumber_(by_level);
        ZORVA_EXPECT_MSG(false, k_levels_changed);
    }

    if (g_check_empty_places.value()) {
        const auto empty = std::count_if(m_places.begin(), m_places.end(), [](const Place& place) {
            return place.m_obj_creation_data.obj_name.empty();
        });
        ZORVA_EXPECT_MSG(empty == 0, k_empty_places + std::to_string(empty));
    }

    if (g_check_places_in_window.value())
        for (const Place& place : m_places)
            for (const Position& position : place.m_obj_creation_data.positions)
                ZORVA_EXPECT_MSG(in_window_(m_windows, position),
                                 k_outside + gui::point2f_to_text(position.m_point));
}

void LevelMarkingData::tell_designer_(const LevelMarkingLoadData& load_data,
                                      const std::string& caption, const std::string& text) {
    if (load_data.designer_message)
        load_data.designer_message(caption, text);
    else
        log_error.message(caption) << ": " << text << std::endl;
}

} // namespace zorva::game::logic
