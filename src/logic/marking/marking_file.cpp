// The designer's marking file of a level: its reading and writing, and the notices the load
// hands the designer.
#include "logic/marking/LevelMarkingData.h"

#include "platform/core/codepage.h"
#include "zorva/io/IStream.h"
#include "zorva/io/OStream.h"
#include "zorva/io/safe_files.h"
#include "zorva/io/string_vector.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"

#include <algorithm>
#include <array>
#include <limits>
#include <set>

namespace zorva::game::logic {

namespace {

constexpr std::uint8_t k_marking_version = 4;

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

void read_places_(io::IStream& stream, std::list<Place>& places) {
    places.clear();
    std::int32_t count = 0;
    if (!io::read_vector_count(stream, count))
        return;
    for (std::int32_t i = 0; i < count; ++i) {
        Place place;
        place.read(stream);
        if (stream.fail())
            return;
        places.push_back(std::move(place));
    }
}

} // namespace

void LevelMarkingData::load_user_marking(io::IStream& stream) {
    ProfileScope scope("LevelMarkingData::load_user_marking()");
    std::uint8_t version = 0;
    stream >> version;
    if (stream.fail())
        return;
    if (version == 0) {
        skip_counted_(stream, 16); // windows: position and size
        skip_counted_(stream, 8);  // planes: their size
    }
    read_places_(stream, m_places);
    if (version == 2) {
        skip_counted_(stream, 4);
        skip_counted_(stream, 4);
    }
    if (version >= 3) {
        read_dyn_obj_infos(stream, m_saved_dyn_objs);
        read_dyn_obj_infos(stream, m_saved_dyn_objs_xml);
    } else {
        m_saved_dyn_objs.clear();
        m_saved_dyn_objs_xml.clear();
    }
    if (version >= 4)
        stream >> m_next_id;
    make_place_ids_unique_();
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
    stream << k_marking_version << static_cast<std::int32_t>(m_places.size());
    for (const Place& place : m_places) {
        place.write(stream);
        if (stream.fail())
            return;
    }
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

void LevelMarkingData::tell_designer_(const LevelMarkingLoadData& load_data,
                                      const std::string& caption, const std::string& text) {
    if (load_data.designer_message)
        load_data.designer_message(caption, text);
    else
        log_error.message(caption) << ": " << text << std::endl;
}

} // namespace zorva::game::logic
