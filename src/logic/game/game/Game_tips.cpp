// The level game's tips: the progress that recharges over game time and by takes and purchases,
// the price of a bought tip, the choice of the element a tip points at, and spending a tip.
#include "logic/actions/action_kinds.h"
#include "logic/game/game/Game.h"

#include "logic/actions/GameAction.h"
#include "logic/game/game/GameImpl.h"
#include "logic/tasks/lists/TaskList.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "platform/crt/stdlib.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"
#include "zorva/text/text_helpers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zorva::game::logic {

namespace {

const char k_tip_time_path[] = "menu/game";
const char k_tip_time_attribute[] = "tip_restore_time";
const char k_tip_prices_path[] = "menu/game/tips/buy";

// While this is on, use_tip leaves the progress where it was, so a spent tip does not have to
// recharge.
lumo::ConfigValueReadOnly<bool> g_tips_infinity("debug/@tips_infinity", false);

} // namespace

// Prices are read from numbered attributes, cost0, cost1 and so on, up to the first number that is
// absent. With cost0, cost1 and cost3 set, the list holds two prices and cost3 is not reached.
std::vector<std::int32_t> tip_prices_from_skin() {
    std::vector<std::int32_t> prices;
    if (!lumo::skin_common_exists())
        return prices;
    lumo::Skin& skin = lumo::skin_common();
    for (unsigned n = 0;; ++n) {
        const std::string attribute = "cost" + to_string_uint(n);
        if (!skin.attribute_exist(k_tip_prices_path, attribute))
            break;
        prices.push_back(skin.int_value(k_tip_prices_path, attribute));
    }
    return prices;
}

// Past the end of the list the last price repeats: with prices 5, 10, 20, index 1 costs 10 and
// index 7 costs 20. The empty list has to be answered first, because size() - 1 would wrap around
// to a huge index there.
std::int32_t tip_buy_cost(const std::vector<std::int32_t>& prices, unsigned index) {
    if (prices.empty())
        return 0;
    return prices[std::min<std::size_t>(index, prices.size() - 1)];
}

std::int32_t tip_buy_cost(unsigned index) {
    return tip_buy_cost(tip_prices_from_skin(), index);
}

void Game::Impl::read_tip_settings() {
    // Without the common skin nothing is kept, so that the values are read once it exists.
    if (tip_settings_read || !lumo::skin_common_exists())
        return;
    lumo::Skin& skin = lumo::skin_common();
    // A skin without the attribute gives an infinite time, which recharge_tip takes as "no
    // recharge over time"; add_tip_progress still works then.
    tip_restore_time = skin.attribute_exist(k_tip_time_path, k_tip_time_attribute)
                           ? skin.float_value(k_tip_time_path, k_tip_time_attribute)
                           : std::numeric_limits<float>::infinity();
    tip_prices = tip_prices_from_skin();
    tip_settings_read = true;
}

// The count and the progress are settled before the action goes out, so its listeners see the tip
// as already spent.
void Game::Impl::use_tip() {
    ++game->m_tips_used;
    if (!g_tips_infinity.value())
        game->m_tip_progress = 0.0f;
    game->do_action(std::make_shared<GameAction>(k_tip_used));
}

// The progress runs up to 1 and grows by the share of the restore time that the frame covers. With
// a restore time of 60 and a frame of 0.5 a tick adds about 0.0083, so an empty tip is full after
// 120 ticks.
void Game::Impl::recharge_tip(float frame_time) {
    const float restore_time = game->tip_restore_time();
    if (std::isinf(restore_time) && restore_time > 0.0f)
        return;
    // A time of 0 or less (or no number) would divide into NaN or drain the progress.
    if (!(restore_time > 0.0f)) {
        game->m_tip_progress = 1.0f;
        return;
    }
    game->m_tip_progress =
        std::min(1.0f, game->m_tip_progress + frame_time * (1.0f / restore_time));
}

void Game::add_tip_progress(float progress) {
    m_tip_progress = std::min(1.0f, m_tip_progress + progress);
}

float Game::tip_restore_time() const {
    ProfileScope scope("Game::tip_restore_time()");
    m->read_tip_settings();
    return m->tip_restore_time;
}

// An element in output group 1 wins, and its first one is used without a draw. Otherwise one of
// the shown elements is drawn at random.
TaskElementActions Game::choose_hint_element() {
    std::int32_t index = TaskList::task_element_id_invalid();
    if (m_task_list) {
        ZORVA_EXPECT_MSG(TaskList::output_groups_num() == 2, "task_list->output_groups_num() == 2");
        const TaskList::ElementIndexes& bonus = m_task_list->output_group(1);
        if (!bonus.empty()) {
            index = static_cast<std::int32_t>(*bonus.begin());
        } else {
            ZORVA_EXPECT_MSG(TaskList::output_groups_num() > 0,
                             "task_list->output_groups_num() > 0");
            std::vector<std::uint32_t> shown;
            for (std::uint32_t group = 0; group < 2; ++group)
                for (std::uint32_t element : m_task_list->output_group(group))
                    shown.push_back(element);
            // The test also keeps the remainder below from dividing by zero. With nothing shown
            // the index stays invalid, and hint_actions reports it and returns no actions.
            if (!shown.empty())
                index = static_cast<std::int32_t>(
                    shown[static_cast<std::size_t>(win::rand()) % shown.size()]);
        }
    }
    return hint_actions(index);
}

TaskElementActions Game::hint_actions(std::int32_t task_element_id) {
    if (task_element_id == TaskList::task_element_id_invalid()) {
        ZORVA_EXPECT_MSG(false, "task_element_id != TaskList::task_element_id_invalid()");
        return {};
    }
    if (!tip_ready())
        return {};
    // Objects marked earlier in the tick are dropped here, so the hint is not built from an object
    // that is about to leave the list.
    remove_expired_objs();
    if (!m_task_list) {
        ZORVA_EXPECT_MSG(false, "task_list");
        return {};
    }
    TaskElementActions actions = hint_actions_for_task_list_element(
        *this, *m_task_list, static_cast<std::uint32_t>(task_element_id));
    // An empty result costs nothing: the tip is spent just when there is something to show.
    if (!actions.empty())
        m->use_tip();
    return actions;
}

// The same steps for an element the caller already holds, so neither an id nor the task list is
// needed.
TaskElementActions Game::hint_actions(const std::shared_ptr<TaskElementBase>& task_element) {
    if (!tip_ready())
        return {};
    remove_expired_objs();
    TaskElementActions actions = hint_actions_for_element(*this, task_element);
    if (!actions.empty())
        m->use_tip();
    return actions;
}

} // namespace zorva::game::logic
