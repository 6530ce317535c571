/*
 * Keeps a place's positions in step with its parent, chooses the one in use and stores the record.
 * Tying the place to a parent sizes the list to one position per state, and the parent's state
 * index then picks from it; freeing the place cuts the list to one. Loading branches on the
 * version byte, because records below version 5 hold their fields in another order.
 */
#include "logic/objects/placement/Place.h"

#include "logic/game/game/Game.h"
#include "logic/objects/material/DynamicObj.h"
#include "platform/win32/message_box.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/str_dup_stream.h"
#include "zorva/log/LogChannel.h"
#include "zorva/text/text_helpers.h"

#include <algorithm>

namespace zorva::game::logic {

Place::Place(std::int32_t id, const Position& position) : m_id(id) {
    m_obj_creation_data.positions.push_back(position);
}

void Place::resize_positions_(std::size_t count, const Position& model) {
    Positions& positions = m_obj_creation_data.positions;
    if (positions.size() > count)
        positions.erase(positions.begin() + static_cast<std::ptrdiff_t>(count), positions.end());
    else
        positions.resize(count, model);
}

void Place::set_parent(const std::string& parent_id, std::int32_t state_count) {
    Positions& positions = m_obj_creation_data.positions;
    ZORVA_EXPECT_MSG(!positions.empty(), "!m_obj_creation_data.positions.empty()");
    m_obj_creation_data.parent_id = parent_id;
    // Taken as a copy, since a reference into the list could dangle once the list is resized.
    Position model = positions.empty() ? Position() : positions.front();
    // With two positions, a count of 4 appends two copies of the first and a count of 1 drops the
    // second. A negative count is treated as 0 and empties the list.
    resize_positions_(static_cast<std::size_t>(std::max(state_count, 0)), model);
}

void Place::clear_parent() {
    ZORVA_EXPECT_MSG(!m_obj_creation_data.positions.empty(),
                     "!m_obj_creation_data.positions.empty()");
    m_obj_creation_data.parent_id.clear();
    resize_positions_(1, Position());
}

const Position& Place::position_at(std::int32_t index) const {
    const Positions& positions = m_obj_creation_data.positions;
    if (index >= 0 && static_cast<std::size_t>(index) < positions.size())
        return positions[static_cast<std::size_t>(index)];
    return m_obj_creation_data.first_position();
}

void Place::write(io::OStream& stream) const {
    stream << k_version << m_id;
    m_keys.write(stream);
    m_obj_creation_data.write(stream);
    stream << m_flag << m_used;
}

void Place::read(io::IStream& stream) {
    *this = Place();
    std::uint8_t version = 0;
    stream >> version;
    // The place was reset above, so fields an old record lacks keep their defaults: versions 0 to
    // 3 leave the id at -1.
    if (version < 5) {
        read_old_(stream, version);
        return;
    }
    stream >> m_id;
    m_keys.read(stream);
    m_obj_creation_data.read(stream);
    stream >> m_flag >> m_used;
}

void Place::read_old_(io::IStream& stream, std::uint8_t version) {
    ObjCreationData& data = m_obj_creation_data;
    stream.read_string(data.parent_id);
    // A failed position list ends the reading here, and the names, values, keys and later fields
    // keep their defaults.
    if (!read_positions(stream, data.positions))
        return;
    io::read_str_dup(stream, data.obj_name);
    io::read_str_dup(stream, data.creation_key);
    stream >> data.creation_value[0] >> data.creation_value[1];
    m_keys.read(stream);
    // Later versions append to the end of the record, so the order of these steps is fixed: a
    // version 2 record stops after extra_value.
    if (version >= 1)
        stream >> data.lighting_is_on;
    if (version >= 2)
        stream >> data.extra_value;
    if (version >= 3)
        stream >> m_flag >> m_used;
    if (version >= 4)
        stream >> m_id;
}

void Place::set_parent_dyn_obj(const DynamicObj* parent) {
    ZORVA_EXPECT(!m_obj_creation_data.positions.empty());
    if (parent)
        set_parent(parent->id(), static_cast<std::int32_t>(parent->states().size()));
    else
        clear_parent();
}

const Position& Place::position_in_use(const Game& game) const {
    const std::string& parent_id = m_obj_creation_data.parent_id;
    if (parent_id.empty())
        return m_obj_creation_data.first_position();
    std::shared_ptr<DynamicObj> parent = game.dyn_obj(parent_id);
    if (!parent) {
        ZORVA_EXPECT_MSG(false, "game.dyn_obj(parent_id)");
        return m_obj_creation_data.first_position();
    }
    const unsigned index = parent->dyn_state_index();
    ZORVA_EXPECT_MSG(index < m_obj_creation_data.positions.size(),
                     "state_index < m_obj_creation_data.positions.size()");
    // An index past the list falls back to the first position, as with state 3 and only two
    // positions.
    return position_at(static_cast<std::int32_t>(index));
}

const Position& Place::position_in_use_checked(const Game& game) {
    const std::string parent_id = m_obj_creation_data.parent_id;
    if (parent_id.empty() || game.dyn_obj(parent_id))
        return position_in_use(game);
    const std::wstring text = L"Точке с id = " + std::to_wstring(m_id) +
                              L" выставлен parent_id = " + zorva::to_wstring(parent_id) +
                              L"\nDynamicObj с таким id нет.\nОбнулить точке parent_id ?";
    // Only Yes removes the parent and the surplus positions. After another answer the place is
    // unchanged, so the next call asks again while the parent is missing.
    if (win::MessageBoxW(nullptr, text.c_str(), L"Подтверждение",
                         win::MB_YESNO | win::MB_ICONQUESTION) == win::IDYES)
        set_parent_dyn_obj(nullptr);
    // Fetched after the question, because freeing the place may change the list.
    return m_obj_creation_data.first_position();
}

} // namespace zorva::game::logic
