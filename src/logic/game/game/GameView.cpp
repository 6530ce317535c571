/*
 * Answers the level screen's questions from the state the game keeps in its base class. Object
 * searches go through the object list anew on each call, so an answer reflects the list as it is
 * at that moment. Queries that need the game's private part reach it through game_(), a cast down
 * to Game. Where there is nothing to return, the caller gets null, zero or an empty pair and has
 * to check for it.
 */
#include "logic/game/game/GameView.h"

#include "logic/game/CampaignProgressData.h"
#include "logic/game/game/Game.h"
#include "logic/game/game/GameImpl.h"
#include "logic/objects/material/DynamicObj.h"
#include "logic/objects/material/MaterialObj.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"
#include "zorva/text/text_helpers.h"

namespace zorva::game::logic {

std::shared_ptr<MaterialObj> GameView::find_obj(const BasicStrDup& obj_name) const {
    std::shared_ptr<MaterialObj> found;
    for (const std::shared_ptr<Obj>& obj : m_objs) {
        auto material = std::dynamic_pointer_cast<MaterialObj>(obj);
        if (!material || material->obj_data_id() != obj_name)
            continue;
        if (found)
            ZORVA_EXPECT_MSG(false, to_narrow_string(L"find_obj(obj_name): найдено неск-ко "
                                                     L"объектов с obj_name = ") +
                                        obj_name.str());
        found = std::move(material);
    }
    return found;
}

// Stops at the first match, whereas find_obj goes on to the end and keeps the last; a repeated id
// is not reported here.
std::shared_ptr<DynamicObj> GameView::dyn_obj(const std::string& id) const {
    ProfileScope scope("Game::dyn_obj(const std::string& id)");
    for (const std::shared_ptr<Obj>& obj : m_objs)
        if (auto dyn = std::dynamic_pointer_cast<DynamicObj>(obj); dyn && dyn->id() == id)
            return dyn;
    return {};
}

std::shared_ptr<Plane> GameView::plane_by_index(std::int32_t index) const {
    // The cast makes a negative index huge, -1 becoming 4294967295, so one comparison covers both
    // ends.
    if (static_cast<std::uint32_t>(index) >= m_planes.size())
        return nullptr;
    return m_planes[static_cast<std::size_t>(index)];
}

std::int32_t GameView::lives_left() const {
    if (!m_campaign_data) {
        ZORVA_EXPECT(m_campaign_data);
        return 0;
    }
    return m_campaign_data->fouls_left(0);
}

const BadClicks& GameView::bad_clicks() const {
    return game_().m->bad_clicks;
}

// Matches by address, not by content, and gathers the whole progress list again on each call. The
// entry is returned by value, so its shared pointers outlive that temporary list. A null element
// finds nothing, since incomplete entries are skipped.
GameView::FinishedElement GameView::task_element_progress(const TaskElementBase* element) const {
    ProfileScope scope("Game::task_element_progress()");
    for (const FinishedElement& entry : game_().task_elements_progress()) {
        const auto& [element_data, element_stats] = entry;
        if (!element_data || !element_stats) {
            ZORVA_EXPECT(element_data && element_stats);
            continue;
        }
        if (element_data.get() == element)
            return entry;
    }
    return {};
}

const LevelMarkingData& GameView::level_marking_data() const {
    return game_().m->marking;
}

bool GameView::tip_ready() const {
    return m_tip_progress == 1.0f;
}

std::int32_t GameView::tip_buy_cost() const {
    const Game& game = game_();
    // Comes first because the prices used below are read from tip_prices.
    game.m->read_tip_settings();
    // The namespace is needed: inside this method the plain name would find the method itself
    // rather than the free function.
    return logic::tip_buy_cost(game.m->tip_prices, static_cast<unsigned>(game.m_tips_used));
}

const Game& GameView::game_() const {
    // Only Game derives from this class: its constructor is private, Game its friend.
    return static_cast<const Game&>(*this);
}

// The conversion needs the full definition of Game, which this source includes; callers get by
// with its declaration.
const GameView& view_of(const Game& game) {
    return game;
}

} // namespace zorva::game::logic
