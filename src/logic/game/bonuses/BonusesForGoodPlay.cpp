/*
 * Counts game actions during a level and turns the counts into rewards. Each object subscribes
 * when it joins a game and removes itself in on_init when the level gives it nothing to do. The
 * two prize objects answer a request by writing the score into the request's own payload, and
 * leave it untouched when nothing is earned. The schedule instead checks on each update whether
 * its erased count has reached a computed threshold, and then asks the game's BonusTaskManager for
 * a group. The counts are saved, so a continued level keeps its tally.
 */
#include "logic/game/bonuses/BonusesForGoodPlay.h"

#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/game/attach_game_client.h"
#include "logic/game/bonuses/BonusTaskManager.h"
#include "logic/game/game/Game.h"
#include "logic/marking/PlayParams.h"
#include "logic/objdata/level/BonusParams.h"
#include "logic/tasks/lists/TaskList.h"
#include "platform/core/codepage.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/log/LogChannel.h"

#include <atomic>

namespace zorva::game::logic {

namespace {

constexpr std::uint8_t k_bonuses_version = 0;

// Once per program run, whichever level shows it.
std::atomic<bool> g_too_few_elements_reported{false};

// The byte must be consumed although its value is not used, or the counts after it would be read
// one byte off.
void skip_bonuses_version(io::IStream& stream) {
    std::uint8_t version = 0;
    stream >> version;
}

} // namespace

void BonusWithoutTips::write(io::OStream& stream) const {
    Obj::write(stream);
    stream << k_bonuses_version << m_tips_used;
}

void BonusWithoutTips::read(io::IStream& stream) {
    Obj::read(stream);
    skip_bonuses_version(stream);
    stream >> m_tips_used;
}

void BonusWithoutTips::on_init() {
    if (!m_game->play_params().bonus_without_tips_params->enabled)
        m_game->remove_obj(this);
}

void BonusWithoutTips::on_game_set() {
    if (!attach_game_client(m_game, m_client))
        return;
    m_client.subscribe(k_tip_used, [this](GameAction&) { ++m_tips_used; });
    m_client.subscribe(k_bonus_without_tips,
                       [this](GameAction& action) { on_bonus_request(action); });
}

void BonusWithoutTips::on_bonus_request(GameAction& action) {
    std::shared_ptr<GameActionData_BonusWithoutTips> data =
        action.data<GameActionData_BonusWithoutTips>();
    if (!data) {
        ZORVA_EXPECT_MSG(false, "action.data<GameActionData_BonusWithoutTips>()");
        return;
    }
    if (!m_game)
        return;
    const BonusWithoutTipsParams& params = *m_game->play_params().bonus_without_tips_params;
    if (params.enabled && m_tips_used == 0)
        data->score = params.score_prize;
}

void BonusGoodClicks::write(io::OStream& stream) const {
    Obj::write(stream);
    stream << k_bonuses_version << m_bad_clicks;
}

void BonusGoodClicks::read(io::IStream& stream) {
    Obj::read(stream);
    skip_bonuses_version(stream);
    stream >> m_bad_clicks;
}

void BonusGoodClicks::on_init() {
    if (!m_game->play_params().bonus_good_clicks_params->enabled)
        m_game->remove_obj(this);
}

void BonusGoodClicks::on_game_set() {
    if (!attach_game_client(m_game, m_client))
        return;
    m_client.subscribe(k_bad_click, [this](GameAction&) { ++m_bad_clicks; });
    m_client.subscribe(k_bonus_good_clicks,
                       [this](GameAction& action) { on_bonus_request(action); });
}

void BonusGoodClicks::on_bonus_request(GameAction& action) {
    std::shared_ptr<GameActionData_BonusGoodClicks> data =
        action.data<GameActionData_BonusGoodClicks>();
    if (!data) {
        ZORVA_EXPECT_MSG(false, "action.data<GameActionData_BonusGoodClicks>()");
        return;
    }
    if (!m_game)
        return;
    const BonusGoodClicksParams& params = *m_game->play_params().bonus_good_clicks_params;
    // The count is read from a stream and may be negative; the cast below would turn -1 into
    // 4294967295.
    if (!params.enabled || m_bad_clicks < 0)
        return;
    // A prize's key is the most bad clicks it allows. With tiers 0, 3 and 5, two or three clicks
    // earn the prize of tier 3, while six find no tier and leave the score alone.
    auto tier = params.prizes.lower_bound(static_cast<std::uint32_t>(m_bad_clicks));
    if (tier != params.prizes.end())
        data->score = tier->second;
}

void BonusTasksScheduleManager::write(io::OStream& stream) const {
    Obj::write(stream);
    stream << k_bonuses_version << static_cast<std::int32_t>(m_started_groups)
           << static_cast<std::int32_t>(m_erased_elements);
}

void BonusTasksScheduleManager::read(io::IStream& stream) {
    Obj::read(stream);
    skip_bonuses_version(stream);
    std::int32_t started_groups = 0;
    std::int32_t erased_elements = 0;
    stream >> started_groups >> erased_elements;
    m_started_groups = static_cast<std::uint32_t>(started_groups);
    m_erased_elements = static_cast<std::uint32_t>(erased_elements);
}

// on_update dereferences the game and the task list right after this, so it is asked on each
// update and not just at init.
bool BonusTasksScheduleManager::scheduled_() const {
    if (!m_game || !m_game->task_list())
        return false;
    const BonusGroupParams& params = *m_game->play_params().bonus_group_params;
    // No group would leave the share of each group undefined.
    return params.enabled && params.groups_num > 0;
}

void BonusTasksScheduleManager::on_init() {
    if (!scheduled_())
        m_game->remove_obj(this);
}

void BonusTasksScheduleManager::on_game_set() {
    if (!attach_game_client(m_game, m_client))
        return;
    m_client.subscribe(k_erased_from_task, [this](GameAction&) { ++m_erased_elements; });
}

void BonusTasksScheduleManager::on_update(float /*frame_time*/) {
    if (!scheduled_())
        return;
    const BonusGroupParams& params = *m_game->play_params().bonus_group_params;
    const TaskList& tasks_list = *m_game->task_list();
    const std::uint32_t total = m_erased_elements + tasks_list.num_not_expired_elements();
    // A group starts early enough for its own elements and the shown ones to fit into its share.
    // With 30 elements, 3 groups of size 3 and 4 shown, the step is 10 and the thresholds are 3,
    // 13 and 23; after the third group it is 31, more than can be erased.
    const std::uint32_t step = total / params.groups_num;
    const std::uint32_t shown = tasks_list.output_group_size();
    // Unsigned on purpose: a share too small wraps to a threshold never reached.
    const std::uint32_t threshold = m_started_groups < params.groups_num
                                        ? (m_started_groups + 1) * step - params.group_size - shown
                                        : total + 1;
    // With a step of 5 against 3 + 4, the first threshold is 5 - 7, which wraps to 4294967294, so
    // no group starts. exchange returns the former flag, which lets the report through once.
    if (step < params.group_size + shown && !g_too_few_elements_reported.exchange(true))
        ZORVA_EXPECT_MSG(
            false, win::utf8_to_cp1251("Не хватает объектов в задании на все бонусные группы"));
    if (m_erased_elements < threshold)
        return;
    const std::shared_ptr<BonusTaskManager> manager = m_game->bonus_task_manager();
    const bool ok = manager && manager->start_bonus_task(params.group_size);
    // Counted only on success: a refused start, for instance while a bonus task still runs, is
    // tried again on the next update.
    if (ok)
        ++m_started_groups;
    else
        ZORVA_EXPECT(ok);
}

namespace testing {

void reset_bonus_schedule_warning() {
    g_too_few_elements_reported = false;
}

} // namespace testing

} // namespace zorva::game::logic
