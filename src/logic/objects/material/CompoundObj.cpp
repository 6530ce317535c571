/*
 * Lets the player complete an object by clicking it with the collected objects it needs. m_steps
 * works as a queue: its front is the next step, and a step done is erased after its presentation
 * has moved into m_presentation. on_update merely hints at a possible step through the cursor,
 * while on_click uses up the collected object and announces the change. set_compound_data fills
 * the queue and the first presentation.
 */
#include "logic/objects/material/CompoundObj.h"

#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/game/game/Game.h"
#include "logic/objdata/candle_lighter_obj_name.h"
#include "logic/objdata/objects/CompoundObjData.h"
#include "logic/objects/material/own_positions.h"
#include "logic/objects/placement/ObjsMap.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/str_dup_stream.h"
#include "zorva/io/streams/string_vector.h"

#include <algorithm>
#include <cstdint>

namespace zorva::game::logic {

namespace {

constexpr std::uint8_t k_compound_obj_version = 0;
constexpr int k_cursor_candle = 4;
constexpr int k_cursor_attach = 13;
constexpr std::int32_t k_steps_reserved = 16; // a damaged count must not reserve more

} // namespace

void CompoundObj::write(io::OStream& stream) const {
    MaterialObj::write(stream);
    stream << k_compound_obj_version;
    stream << static_cast<std::int32_t>(m_steps.size());
    // Just the steps still to do are stored; of those done, the presentation written last is all
    // that remains.
    for (const Step& step : m_steps) {
        io::write_str_dup(stream, step.item_obj_name);
        io::write_str_dup(stream, step.presentation);
    }
    io::write_str_dup(stream, m_presentation);
}

void CompoundObj::read(io::IStream& stream) {
    MaterialObj::read(stream);
    std::uint8_t version = 0;
    stream >> version;
    m_steps.clear();
    std::int32_t count = 0;
    if (!io::read_vector_count(stream, count))
        return;
    m_steps.reserve(static_cast<std::size_t>(std::min(count, k_steps_reserved)));
    for (std::int32_t i = 0; i < count; ++i) {
        Step step;
        io::read_str_dup(stream, step.item_obj_name);
        io::read_str_dup(stream, step.presentation);
        // A step cut short is dropped, and the return leaves m_presentation as it was before the
        // read.
        if (!stream.good())
            return;
        m_steps.push_back(std::move(step));
    }
    io::read_str_dup(stream, m_presentation);
}

void CompoundObj::on_update(float frame_time) {
    MaterialObj::on_update(frame_time);
    Game* game = this->game();
    // The empty test protects the front() below, which has no meaning once all steps are done.
    if (m_steps.empty() || !game || !game->is_obj_accessible(this))
        return;
    const BasicStrDup& needed = m_steps.front().item_obj_name;
    // Only asked: nothing is used up until the click.
    if (!game->campaign_has_obj(needed.c_str()) || !is_topmost_under_cursor(*game, *this))
        return;
    // Without a data manager the candle cannot be recognised, and the attach cursor is shown.
    bool candle = false;
    if (const auto& manager = game->objs_data_manager())
        candle = candle_lighter_obj_name(*manager)->candle == needed.str();
    game->set_cursor_id(candle ? k_cursor_candle : k_cursor_attach);
}

bool CompoundObj::on_click() {
    bool handled = MaterialObj::on_click();
    Game* game = this->game();
    if (m_steps.empty() || !game)
        return handled;
    // Removal is test and use in one: if it fails, no step is done and the material part's own
    // result is returned.
    if (!game->campaign_remove_obj(m_steps.front().item_obj_name))
        return handled;
    // Copied before the erase, which destroys the front step. With steps A and B, a click shows
    // A's presentation and leaves B in front.
    m_presentation = m_steps.front().presentation;
    m_steps.erase(m_steps.begin());
    // Sent last, so that whoever handles the action finds the new presentation and the shortened
    // step list.
    game->do_action(std::make_shared<GameAction>(
        k_compound_obj_changed, std::make_shared<GameActionCompoundObjChanged>(this)));
    return true;
}

Positions CompoundObj::positions() const {
    return own_positions(position(), positions_by_parent_state());
}

void CompoundObj::for_each_position(const std::function<void(Position&)>& func) {
    visit_own_positions(m_position, positions_by_parent_state_mutable(), func);
}

BasicStrDup CompoundObj::presentation_variant() const {
    return m_presentation;
}

void CompoundObj::set_compound_data(const CompoundObjData& data) {
    // Built aside and moved in whole, so the old steps stay until the new list is complete.
    Steps steps;
    steps.reserve(data.parts().size());
    for (const CompoundObjData::Part& part : data.parts())
        steps.push_back({part.first, part.second});
    m_steps = std::move(steps);
    m_presentation = data.first_presentation_id();
}

} // namespace zorva::game::logic
