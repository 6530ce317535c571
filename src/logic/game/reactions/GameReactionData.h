// The designer's records of the game reactions: the availability conditions after which a
// reaction fires, and what it does then (start a dialog or show a message). The level
// description's by-title necessary objects hold them; the level game makes one reaction of each.
#pragma once

#include "logic/tasks/conditions/conditions_stats.h"

#include <memory>
#include <string>

namespace zorva::io {
class IStream;
class OStream;
} // namespace zorva::io
namespace zorva::lumo::xml {
struct Node;
}

namespace zorva::game::logic {

class GameMessage;

struct GameReactionWithConditionData {
    GameReactionWithConditionData() = default;
    GameReactionWithConditionData(const GameReactionWithConditionData&) = default;
    GameReactionWithConditionData& operator=(const GameReactionWithConditionData&) = default;
    virtual ~GameReactionWithConditionData() = default;

    // Version byte 0 and the conditions by shared reference.
    virtual void write(io::OStream& stream) const;
    // Every "availability_condition" child, in order; a delay of 0 stays 0. True when at least
    // one condition was read.
    virtual bool read_xml(const lumo::xml::Node& node);
    virtual void read(io::IStream& stream);

    AvailabilityConditions availability_conditions; // in document order
};

struct GameReactionDialogData : GameReactionWithConditionData {
    void write(io::OStream& stream) const override;
    // Also "dialog_id"; true only with a condition and a dialog.
    bool read_xml(const lumo::xml::Node& node) override;
    void read(io::IStream& stream) override;

    std::string dialog_id; // the dialog to start
};

struct GameReactionMessageData : GameReactionWithConditionData {
    void write(io::OStream& stream) const override;
    // A new message read from the same element; the message's own checks do not count.
    bool read_xml(const lumo::xml::Node& node) override;
    void read(io::IStream& stream) override;

    std::shared_ptr<GameMessage> message; // shared with the reactions made of the record
};

} // namespace zorva::game::logic
