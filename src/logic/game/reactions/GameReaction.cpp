/*
 * Runs a reaction from joining the game to firing once. Joining attaches the client and subscribes
 * to the mission packet; each update then moves the condition times on and, when they are met,
 * calls the kind's do_reaction, which sends one action and removes the reaction. Until that
 * removal the packet handler answers that the mission may not complete. Saving goes layer by
 * layer: each class calls its base first, then handles its own version byte and fields.
 */
#include "logic/game/reactions/GameReaction.h"

#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/game/attach_game_client.h"
#include "logic/game/game/Game.h"
#include "logic/game/obj_refs.h"
#include "logic/game/reactions/GameMessage.h"
#include "logic/tasks/conditions/ConditionByTaskElements.h"
#include "logic/tasks/conditions/ConditionsCheckingDataByGame.h"
#include "platform/core/codepage.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/log/LogChannel.h"

#include <cstdint>

namespace zorva::game::logic {

namespace {

constexpr std::uint8_t k_reaction_version = 0;

// Moves the stream past a layer's version byte and drops the value. Each read calls it once for
// its own layer, right after the base part, to match the byte that write put there.
void skip_reaction_version(io::IStream& stream) {
    std::uint8_t version = 0;
    stream >> version;
}

} // namespace

void GameReactionBase::write(io::OStream& stream) const {
    Obj::write(stream);
    stream << k_reaction_version;
}

void GameReactionBase::read(io::IStream& stream) {
    Obj::read(stream);
    skip_reaction_version(stream);
}

void GameReactionBase::on_game_set() {
    // The virtual call reaches the override of the actual kind. It runs only after a successful
    // attach, since subscriptions go through the attached client.
    if (attach_game_client(m_game, m_client))
        subscribe_game_packets();
}

void GameReactionWithCondition::write(io::OStream& stream) const {
    GameReactionBase::write(stream);
    stream << k_reaction_version;
    write_shared_list(stream, m_availability_conditions);
    write_conditions_stats(stream, m_conditions_stats);
}

void GameReactionWithCondition::read(io::IStream& stream) {
    GameReactionBase::read(stream);
    skip_reaction_version(stream);
    read_shared_list(stream, m_availability_conditions);
    read_conditions_stats(stream, m_conditions_stats, true);
}

void GameReactionWithCondition::set_conditions(const AvailabilityConditions& conditions) {
    // Checked before the assignment below, which would hide that conditions were already set.
    ZORVA_EXPECT(m_availability_conditions.empty());
    // The text is Cyrillic, so it is turned from the source's UTF-8 into code page 1251 first.
    if (conditions.empty())
        ZORVA_EXPECT_MSG(false,
                         win::utf8_to_cp1251("GameReactionWithCondition не заданы conditions"));
    m_availability_conditions = conditions;
}

void GameReactionWithCondition::subscribe_game_packets() {
    m_client.subscribe(k_mission_may_complete,
                       [this](GameAction& action) { on_mission_complete_request(action); });
}

void GameReactionWithCondition::on_mission_complete_request(GameAction& action) {
    std::shared_ptr<GameActionData_Bool> data = action.data<GameActionData_Bool>();
    if (!data) {
        ZORVA_EXPECT(data);
        return;
    }
    // The handler writes false and never true, so one waiting reaction is enough to hold the
    // mission and none can undo another's refusal.
    data->value = false;
}

void GameReactionWithCondition::on_update(float /*frame_time*/) {
    if (!m_game)
        return;
    // The conditions are tested against this view of the game, built anew in each update.
    const ConditionsCheckingDataByGame checking(*m_game);
    const float now = m_game->game_time();
    // The times are updated before they are tested, so a change seen in this frame counts at once.
    // Both calls get the same time reading.
    update_conditions_stats(m_conditions_stats, m_availability_conditions, checking, now);
    // The overrides of do_reaction use m_game without a test and rely on the one at the top of
    // this method.
    if (conditions_stats_met(m_conditions_stats, now))
        do_reaction();
}

void GameReactionDialog::write(io::OStream& stream) const {
    GameReactionWithCondition::write(stream);
    stream << k_reaction_version;
    // The record carries its own list of conditions, so they are written twice: in the base part
    // for the reaction and here within the record.
    data.write(stream);
}

void GameReactionDialog::read(io::IStream& stream) {
    GameReactionWithCondition::read(stream);
    skip_reaction_version(stream);
    data.read(stream);
}

void GameReactionDialog::set_data(const GameReactionDialogData& record) {
    data.availability_conditions = record.availability_conditions;
    data.dialog_id = record.dialog_id;
    // The update tests the reaction's own list, not the one in data, so the conditions must be set
    // here as well.
    set_conditions(record.availability_conditions);
}

void GameReactionDialog::do_reaction() {
    auto payload = std::make_shared<GameActionData_StartDialog>(data.dialog_id, nullptr);
    m_game->do_action(std::make_shared<GameAction>(k_start_dialog, payload));
    // Nothing else marks the reaction as fired. If it stayed in the game, the next update would
    // find the conditions still met and could send the action again.
    m_game->remove_obj(this);
}

void GameReactionMessage::write(io::OStream& stream) const {
    GameReactionWithCondition::write(stream);
    stream << k_reaction_version;
    data.write(stream);
}

void GameReactionMessage::read(io::IStream& stream) {
    GameReactionWithCondition::read(stream);
    skip_reaction_version(stream);
    data.read(stream);
}

void GameReactionMessage::set_data(const GameReactionMessageData& record) {
    data.availability_conditions = record.availability_conditions;
    data.message = record.message;
    set_conditions(record.availability_conditions);
}

void GameReactionMessage::do_reaction() {
    // The payload is given the shared pointer, so the receiver works with the same message object
    // as the record, not a copy of its text.
    auto payload =
        std::make_shared<GameActionData_Value<std::shared_ptr<GameMessage>>>(data.message);
    m_game->do_action(std::make_shared<GameAction>(k_show_message, payload));
    m_game->remove_obj(this);
}

} // namespace zorva::game::logic
