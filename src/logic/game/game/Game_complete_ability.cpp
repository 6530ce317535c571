// The designer's completion check: once every task object can be drawn, each one must be the
// topmost object at enough points to be clicked. The result is shown in a box, then the mission
// completes, so that a designer can let the game run through the levels one after another.
#include "logic/game/game/Game.h"

#include "logic/game/game/GameImpl.h"
#include "logic/game/game/level_complete_ability.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/objects/placement/ObjsMap.h"
#include "logic/objects/placement/Shape.h"
#include "logic/tasks/Mission.h"
#include "logic/tasks/lists/TaskList.h"
#include "lumo/config/ConfigValue.h"
#include "platform/core/codepage.h"
#include "platform/win32/message_box.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"

#include <algorithm>
#include <cmath>

namespace zorva::game::logic {

namespace {

lumo::ConfigValueReadOnly<bool>
    g_check_level_complete_ability("debug/@check_level_complete_ability", false);
lumo::ConfigValueReadOnly<unsigned>
    g_pixels_for_take_min("debug/@check_level_complete_ability_pixels_for_take_min", 10u);

// The box cut to the level's windows; false when nothing of it lies inside them or an edge is no
// finite number.
bool scan_box(const Game& game, math::Box2<float> box, math::Box2<double>& out) {
    if (!std::isfinite(box.left) || !std::isfinite(box.top) || !std::isfinite(box.right) ||
        !std::isfinite(box.bottom) || game.windows().empty())
        return false;
    double left = game.windows().front().x;
    double top = game.windows().front().y;
    double right = left + game.windows().front().width;
    double bottom = top + game.windows().front().height;
    for (const Game::WindowRect& window : game.windows()) {
        left = std::min<double>(left, window.x);
        top = std::min<double>(top, window.y);
        right = std::max<double>(right, double(window.x) + window.width);
        bottom = std::max<double>(bottom, double(window.y) + window.height);
    }
    out = {std::max<double>(box.left, left), std::max<double>(box.top, top),
           std::min<double>(box.right, right), std::min<double>(box.bottom, bottom)};
    return out.left < out.right && out.top < out.bottom;
}

// The points of the box, a unit apart from its top-left corner, where the object is the topmost
// one; counting stops at the threshold. Integer steps, so that large coordinates end too.
unsigned take_points(Game& game, const MaterialObj& obj, const math::Box2<float>& shape_box,
                     unsigned threshold) {
    math::Box2<double> box;
    if (!scan_box(game, shape_box, box))
        return 0;
    // Steps from the shape's own corner, so that the points are those of the uncut box.
    const double x_first = std::max(0.0, std::ceil(box.left - shape_box.left));
    const double y_first = std::max(0.0, std::ceil(box.top - shape_box.top));
    unsigned count = 0;
    for (double i = x_first; shape_box.left + i < box.right; ++i)
        for (double j = y_first; shape_box.top + j < box.bottom; ++j) {
            const math::Point2<float> point(static_cast<float>(shape_box.left + i),
                                            static_cast<float>(shape_box.top + j));
            if (game.objs_map().find_obj(game, point).lock().get() == &obj && ++count >= threshold)
                return count;
        }
    return count;
}

} // namespace

bool check_level_complete_ability() {
    return g_check_level_complete_ability.value();
}

void Game::Impl::check_complete_ability() {
    ProfileScope scope("Game::Impl::check_complete_ability()");
    if (level_complete_ability_checked)
        return;
    level_complete_ability_checked = true;
    log_info.message("check_complete_ability start") << std::endl;
    bool all_ok = true;
    const unsigned threshold = g_pixels_for_take_min.value();
    const std::shared_ptr<TaskList> task_list = game->task_list();
    if (!task_list)
        ZORVA_EXPECT_MSG(false, "game.task_list()");
    const std::uint32_t elements_num = task_list ? task_list->num_elements() : 0;
    for (std::uint32_t i = 0; i < elements_num; ++i) {
        const TaskElementActionsVariants variants =
            task_list_element_actions(*game, *task_list, i, false);
        if (variants.empty())
            all_ok = false;
        for (const TaskElementActions& variant : variants)
            for (const TaskElementAction& action : variant) {
                if (action.kind > TaskElementAction::move || !action.obj)
                    continue;
                const std::shared_ptr<Shape>& shape = action.obj->shape();
                if (!shape || !shape->is_ready()) {
                    level_complete_ability_checked = false; // the whole check runs again
                    continue;
                }
                const unsigned count = take_points(*game, *action.obj, shape->box(), threshold);
                if (count < threshold) {
                    all_ok = false;
                    log_info.message(win::utf8_to_cp1251("Для объекта с obj_name = "))
                        << action.obj->obj_data_id()
                        << win::utf8_to_cp1251(" кол-во точек взятия = ") << count << std::endl;
                }
            }
    }
    if (!level_complete_ability_checked)
        return;
    log_info.message("check_complete_ability finish") << std::endl;
    win::MessageBoxW(nullptr,
                     all_ok ? L"Все объекты задания можно взять"
                            : L"Не все объекты задания можно взять. Смотрите log",
                     L"level_complete_ability_checked", win::MB_OK);
    if (game->m_mission)
        game->m_mission->do_complete();
    else
        ZORVA_EXPECT_MSG(false, "mission");
}

} // namespace zorva::game::logic
