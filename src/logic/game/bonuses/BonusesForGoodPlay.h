// The level game's rewards for good play, after the level's bonus parameters: a prize for a
// level played without hints, a prize by the number of bad clicks (both answered when the level
// screen asks at the end), and the schedule that spreads the bonus tasks over the level. Each
// object whose parameters are not enabled leaves the game at once.
#pragma once

#include "logic/actions/GamePacketClient.h"
#include "logic/game/Obj.h"
#include "zorva/factory/StreamName.h"

#include <cstdint>

namespace zorva::game::logic {

class GameAction;

class BonusWithoutTips : public Obj {
public:
    BonusWithoutTips() = default;
    BonusWithoutTips(const BonusWithoutTips&) = default;
    BonusWithoutTips& operator=(const BonusWithoutTips&) = delete;

    // The object part, version byte 0, the hints used.
    void write(zorva::io::OStream& stream) const override;
    void read(zorva::io::IStream& stream) override;

    // k_bonus_without_tips: the prize when no hint was used.
    void on_bonus_request(GameAction& action);
    std::int32_t tips_used() const { return m_tips_used; }

protected:
    void on_init() override;
    // Counts k_tip_used and answers k_bonus_without_tips.
    void on_game_set() override;

private:
    GamePacketClient m_client;
    std::int32_t m_tips_used = 0; // hints used in this level
};

class BonusGoodClicks : public Obj {
public:
    BonusGoodClicks() = default;
    BonusGoodClicks(const BonusGoodClicks&) = default;
    BonusGoodClicks& operator=(const BonusGoodClicks&) = delete;

    // The object part, version byte 0, the bad clicks.
    void write(zorva::io::OStream& stream) const override;
    void read(zorva::io::IStream& stream) override;

    // k_bonus_good_clicks: the prize of the lowest tier the bad clicks stay within.
    void on_bonus_request(GameAction& action);
    std::int32_t bad_clicks() const { return m_bad_clicks; }

protected:
    void on_init() override;
    // Counts every k_bad_click and answers k_bonus_good_clicks.
    void on_game_set() override;

private:
    GamePacketClient m_client;
    std::int32_t m_bad_clicks = 0; // broadcasts of k_bad_click seen
};

class BonusTasksScheduleManager : public Obj {
public:
    BonusTasksScheduleManager() = default;
    BonusTasksScheduleManager(const BonusTasksScheduleManager&) = default;
    BonusTasksScheduleManager& operator=(const BonusTasksScheduleManager&) = delete;

    // The object part, version byte 0, the started groups and the erased elements.
    void write(zorva::io::OStream& stream) const override;
    void read(zorva::io::IStream& stream) override;

    std::uint32_t started_groups() const { return m_started_groups; }
    std::uint32_t erased_elements() const { return m_erased_elements; }

protected:
    // Starts the next bonus task once enough elements were erased.
    void on_update(float frame_time) override;
    void on_init() override;
    // Counts k_erased_from_task.
    void on_game_set() override;

private:
    // The task list and enabled bonus-group parameters with at least one group.
    bool scheduled_() const;

    GamePacketClient m_client;
    std::uint32_t m_started_groups = 0;  // bonus tasks this schedule started
    std::uint32_t m_erased_elements = 0; // elements erased from either group
};

namespace testing {
// The schedule's too-few-elements warning may show again, as in a new run.
void reset_bonus_schedule_warning();
} // namespace testing

} // namespace zorva::game::logic

ZORVA_STREAM_NAME(zorva::game::logic::BonusWithoutTips,
                  "class zorva::game::logic::BonusWithoutTips");
ZORVA_STREAM_NAME(zorva::game::logic::BonusGoodClicks, "class zorva::game::logic::BonusGoodClicks");
ZORVA_STREAM_NAME(zorva::game::logic::BonusTasksScheduleManager,
                  "class zorva::game::logic::BonusTasksScheduleManager");
