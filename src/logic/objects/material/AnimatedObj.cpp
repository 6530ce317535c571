/*
 * Runs a level object through a cycle of animated steps. A click starts the current step's
 * animation and notes its end in game time; on_update waits for that time, makes the step's new
 * object if it names one, and moves on to the next step. m_created runs parallel to the steps and
 * remembers what each has made, which decides whether a step may make an object again and whether
 * the limitation blocks a start. set_states and read both bring the two lists to the same length.
 */
#include "logic/objects/material/AnimatedObj.h"

#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/game/game/Game.h"
#include "logic/objects/material/own_positions.h"
#include "logic/objects/placement/ObjsMap.h"
#include "logic/objects/records/ObjCreationData.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/ref_streams.h"
#include "zorva/io/streams/str_dup_stream.h"
#include "zorva/io/streams/string_vector.h"
#include "zorva/log/LogChannel.h"

#include <algorithm>

namespace zorva::game::logic {

namespace {

constexpr std::uint8_t k_animated_obj_version = 0;
constexpr int k_cursor_animated_obj_change = 12;
constexpr std::int32_t k_created_reserved = 16; // a damaged count must not reserve more

} // namespace

void AnimatedObj::write(io::OStream& stream) const {
    MaterialObj::write(stream);
    stream << k_animated_obj_version;
    io::write_str_dup(stream, m_presentation_variant);
    m_states.write(stream);
    stream << static_cast<std::int32_t>(m_created.size());
    for (const Created& created : m_created)
        stream << created.obj << created.count;
    stream << m_playing << m_end_time << static_cast<std::int32_t>(m_limitation);
}

void AnimatedObj::read(io::IStream& stream) {
    MaterialObj::read(stream);
    std::uint8_t version = 0;
    stream >> version;
    io::read_str_dup(stream, m_presentation_variant);
    m_states.read(stream);
    m_created.clear();
    std::int32_t count = 0;
    if (io::read_vector_count(stream, count)) {
        m_created.reserve(static_cast<std::size_t>(std::min(count, k_created_reserved)));
        for (std::int32_t i = 0; i < count && stream.good(); ++i) {
            Created created;
            stream >> created.obj >> created.count;
            // Checked before the push, so an entry that was cut off is dropped and not kept half
            // filled.
            if (!stream.good())
                break;
            m_created.push_back(std::move(created));
        }
    }
    std::int32_t limitation = 0;
    stream >> m_playing >> m_end_time >> limitation;
    m_limitation = static_cast<ObjNewLimitation>(limitation);
    // Older or damaged records may hold fewer entries than steps; "the previous step" must
    // always have one.
    m_created.resize(m_states.states.size());
}

void AnimatedObj::set_states(const AnimatedObjStates& states) {
    m_states = states;
    // Starts the records afresh, with counts at 0, so the steps may make their objects again.
    m_created.assign(m_states.states.size(), Created{});
}

bool AnimatedObj::step_index_(std::size_t& index) const {
    const std::size_t n = m_states.states.size();
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one. On false, index is left as it was.
    if (n == 0 || m_states.current_index < 0 || std::size_t(m_states.current_index) >= n)
        return false;
    index = static_cast<std::size_t>(m_states.current_index);
    return true;
}

bool AnimatedObj::can_start() const {
    std::size_t index = 0;
    if (!step_index_(index))
        return false;
    // m_limitation comes from the step that last made an object, not from the current one, and
    // stays in force until another object is made.
    if (m_limitation == ObjNewLimitation::disable_parent) {
        // The cycle wraps: with three steps, step 0 looks back at step 2. With a single step the
        // previous one is the step itself.
        const std::size_t previous = index == 0 ? m_states.states.size() - 1 : index - 1;
        // A weak pointer that was never set counts as expired, so a step that made nothing does
        // not block the start.
        if (previous < m_created.size() && !m_created[previous].obj.expired())
            return false;
    }
    // A step without an animation cannot start, and as the index moves on just after an animation,
    // the cycle rests there.
    return !m_states.states[index].animation_file.empty();
}

bool AnimatedObj::on_click() {
    const bool handled = MaterialObj::on_click();
    Game* game = this->game();
    // can_start also proves that the current index is valid, which the dereference of
    // current_state below relies on.
    if (!game || !can_start())
        return handled;
    const AnimatedObjState& step = *m_states.current_state();
    // The variant stays empty while the animation runs; on_update sets the next step's
    // presentation at the end.
    m_presentation_variant.clear();
    game->do_action(std::make_shared<GameAction>(
        k_obj_animation, std::make_shared<GameActionAnimation>(step.animation_file, m_position,
                                                               step.animation_time)));
    m_playing = true;
    // The end is a point in game time, compared with the same clock in on_update: started at 10
    // with a length of 2.5, it ends in the first update at 12.5 or later.
    m_end_time = game->game_time() + step.animation_time;
    return true;
}

void AnimatedObj::make_new_obj_(const AnimatedObjState& step, Created& created) {
    Game* game = this->game();
    Position new_position = m_position;
    new_position.m_level = m_position.m_level + 1;
    new_position.m_point.x += step.obj_new_position_delta.x;
    new_position.m_point.y += step.obj_new_position_delta.y;
    ZORVA_EXPECT(new_position.level() == position().level() + 1);
    // The levels above are shifted before the object is created, so that the level it takes is
    // free: from level 5 the new object goes to 6.
    game->shift_levels_above(m_position.m_level);
    ObjCreationData record(step.obj_new_name, BasicStrDup(), {0, 0}, {new_position}, std::string(),
                           false, -1);
    created.obj = game->create_obj(record);
    // Counted here so that on_update does not make this step's object again when the cycle comes
    // round.
    ++created.count;
    m_limitation = step.obj_new_limitation;
}

void AnimatedObj::on_update(float frame_time) {
    MaterialObj::on_update(frame_time);
    Game* game = this->game();
    std::size_t index = 0;
    if (!game || !step_index_(index))
        return;
    if (m_playing && game->game_time() >= m_end_time) {
        m_playing = false;
        m_created.resize(m_states.states.size());
        const AnimatedObjState& step = m_states.states[index];
        // A step makes one object at most: on later rounds its count is no longer 0, even if the
        // object has since gone.
        if (!step.obj_new_name.empty() && m_created[index].count == 0)
            make_new_obj_(step, m_created[index]);
        // Wraps from the last step to the first: with three steps, index 2 goes to 0. The list
        // cannot be empty here, because step_index_ succeeded.
        m_states.current_index = static_cast<std::int32_t>((index + 1) % m_states.states.size());
        m_presentation_variant = m_states.current_state()->presentation;
    }
    // Asked after the step change, so the cursor answers for the new step and for a limitation
    // that may have been set just above.
    if (can_start() && is_topmost_under_cursor(*game, *this))
        game->set_cursor_id(k_cursor_animated_obj_change);
}

void AnimatedObj::on_init() {
    MaterialObj::on_init();
    // Without a current step the variant keeps the value it had.
    if (const AnimatedObjState* step = m_states.current_state())
        m_presentation_variant = step->presentation;
}

Positions AnimatedObj::positions() const {
    return own_positions(position(), positions_by_parent_state());
}

void AnimatedObj::for_each_position(const std::function<void(Position&)>& func) {
    visit_own_positions(m_position, positions_by_parent_state_mutable(), func);
}

} // namespace zorva::game::logic
