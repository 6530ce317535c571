// The game reactions: one-shot events a designer attaches to the progress of a level. Once
// every availability condition has taken effect, a reaction starts a dialog or shows a message
// and leaves the game; until then it holds the mission open, so the player always sees it.
#pragma once

#include "logic/actions/GamePacketClient.h"
#include "logic/game/Obj.h"
#include "logic/game/reactions/GameReactionData.h"
#include "logic/tasks/conditions/conditions_stats.h"
#include "zorva/factory/StreamName.h"

namespace zorva::game::logic {

class GameAction;

class GameReactionBase : public Obj {
public:
    GameReactionBase() = default;
    // The copy's client is fresh and attached to nothing.
    GameReactionBase(const GameReactionBase&) = default;
    GameReactionBase& operator=(const GameReactionBase&) = delete;

    // The object part and version byte 0.
    void write(zorva::io::OStream& stream) const override;
    void read(zorva::io::IStream& stream) override;

protected:
    // Attaches the client to the game's sender, then lets the kind subscribe.
    void on_game_set() override;
    virtual void subscribe_game_packets() {}

    GamePacketClient m_client;
};

class GameReactionWithCondition : public GameReactionBase {
public:
    // The base part, version byte 0, the conditions by shared reference and their times.
    void write(zorva::io::OStream& stream) const override;
    void read(zorva::io::IStream& stream) override;

    // Replaces the conditions; a reaction that had some, or gets none, is reported.
    void set_conditions(const AvailabilityConditions& conditions);
    const AvailabilityConditions& availability_conditions() const {
        return m_availability_conditions;
    }
    const ConditionsStats& conditions_stats() const { return m_conditions_stats; }

    // k_mission_may_complete: the mission may not complete while the reaction waits.
    void on_mission_complete_request(GameAction& action);

protected:
    // The condition times move on; once all have taken effect the reaction fires.
    void on_update(float frame_time) override;
    void subscribe_game_packets() override;
    // Sends what the reaction shows, then marks the reaction for removal.
    virtual void do_reaction() = 0;

    AvailabilityConditions m_availability_conditions; // in document order
    ConditionsStats m_conditions_stats; // per condition: when it takes effect, +inf not yet
};

class GameReactionDialog : public GameReactionWithCondition {
public:
    // The base part, version byte 0 and the record.
    void write(zorva::io::OStream& stream) const override;
    void read(zorva::io::IStream& stream) override;

    // The record's conditions and dialog.
    void set_data(const GameReactionDialogData& record);

    GameReactionDialogData data;

protected:
    // k_start_dialog with the dialog.
    void do_reaction() override;
};

class GameReactionMessage : public GameReactionWithCondition {
public:
    // The base part, version byte 0 and the record.
    void write(zorva::io::OStream& stream) const override;
    void read(zorva::io::IStream& stream) override;

    // The record's conditions and its message, shared.
    void set_data(const GameReactionMessageData& record);

    GameReactionMessageData data;

protected:
    // k_show_message with the message, which may be empty.
    void do_reaction() override;
};

} // namespace zorva::game::logic

ZORVA_STREAM_NAME(zorva::game::logic::GameReactionBase,
                  "class zorva::game::logic::GameReactionBase");
ZORVA_STREAM_NAME(zorva::game::logic::GameReactionDialog,
                  "class zorva::game::logic::GameReactionDialog");
ZORVA_STREAM_NAME(zorva::game::logic::GameReactionMessage,
                  "class zorva::game::logic::GameReactionMessage");
