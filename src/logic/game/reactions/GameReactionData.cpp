/*
 * Reads the reaction records from XML and moves them through the binary stream. Each derived
 * record lets the base handle the conditions first and then adds its version byte and its own
 * field, so write and read stay in step. The result of read_xml tells the caller whether the
 * record is complete enough to use; the fields are filled either way.
 */
#include "logic/game/reactions/GameReactionData.h"

#include "logic/game/obj_refs.h"
#include "logic/game/reactions/GameMessage.h"
#include "logic/tasks/conditions/ConditionByTaskElements.h"
#include "lumo/xml/XmlNodeReader.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"

#include <cstdint>

namespace zorva::game::logic {

namespace {
constexpr std::uint8_t k_reaction_data_version = 0;
} // namespace

void GameReactionWithConditionData::write(io::OStream& stream) const {
    stream << k_reaction_data_version;
    write_shared_list(stream, availability_conditions);
}

bool GameReactionWithConditionData::read_xml(const lumo::xml::Node& node) {
    // Replaces the old list, so a second read does not add to the first.
    availability_conditions = read_availability_conditions(node);
    return !availability_conditions.empty();
}

void GameReactionWithConditionData::read(io::IStream& stream) {
    std::uint8_t version = 0;
    stream >> version;
    read_shared_list(stream, availability_conditions);
}

void GameReactionDialogData::write(io::OStream& stream) const {
    GameReactionWithConditionData::write(stream);
    stream << k_reaction_data_version;
    stream.write_string(dialog_id);
}

bool GameReactionDialogData::read_xml(const lumo::xml::Node& node) {
    // The result is kept instead of returning early, so the dialog id is read even when the
    // conditions are missing. An element with two conditions and no "dialog_id" still gives false.
    const bool with_conditions = GameReactionWithConditionData::read_xml(node);
    dialog_id = lumo::xml::attribute_string_or(node, "dialog_id", "");
    return with_conditions && !dialog_id.empty();
}

void GameReactionDialogData::read(io::IStream& stream) {
    GameReactionWithConditionData::read(stream);
    std::uint8_t version = 0;
    stream >> version;
    stream.read_string(dialog_id);
}

void GameReactionMessageData::write(io::OStream& stream) const {
    GameReactionWithConditionData::write(stream);
    stream << k_reaction_data_version << message;
}

bool GameReactionMessageData::read_xml(const lumo::xml::Node& node) {
    const bool with_conditions = GameReactionWithConditionData::read_xml(node);
    // A new object is needed because reactions may share the old message; reading into that one
    // would change what they show.
    message = std::make_shared<GameMessage>();
    message->read_xml(node);
    // Only the conditions decide the result: a message with no picture still gives true.
    return with_conditions;
}

void GameReactionMessageData::read(io::IStream& stream) {
    GameReactionWithConditionData::read(stream);
    std::uint8_t version = 0;
    // The version byte must be taken first, as it stands between the base part and the message.
    stream >> version >> message;
}

} // namespace zorva::game::logic
