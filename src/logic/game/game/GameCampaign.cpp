// The game's questions over the objects the player has collected: the campaign progress's
// list 0, names with counts.
#include "logic/game/CampaignProgressData.h"
#include "logic/game/game/Game.h"
#include "logic/marking/presentation_lookups.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/objects/ObjData.h"
#include "logic/objects/KeysHolder.h"
#include "zorva/log/LogChannel.h"

namespace zorva::game::logic {

namespace {

// Answers start from campaign_data(), fetched anew on each call, and a null result ends the call
// with nothing found or changed. Searches by name compare the listed names directly, while
// searches by key go from a listed name through the object data manager to the presentations of
// that object. Using up an object joins the two: it searches by key, then removes by name.
constexpr std::int32_t k_collected_objs = 0;

} // namespace

bool Game::campaign_has_obj(std::string_view name) const {
    const CampaignProgressData* campaign = campaign_data();
    if (!campaign)
        return false;
    for (const CampaignProgressData::Item& item : campaign->items(k_collected_objs))
        if (item.first.view() == name)
            return true;
    return false;
}

void Game::campaign_add_obj(const BasicStrDup& name) {
    if (CampaignProgressData* campaign = campaign_data())
        campaign->add_item(k_collected_objs, name);
}

bool Game::campaign_remove_obj(const BasicStrDup& name) {
    CampaignProgressData* campaign = campaign_data();
    return campaign && campaign->remove_item(k_collected_objs, name);
}

// The first match in list order wins: with a, b, c listed and the key fitting b and c, b is
// removed and c is not looked at.
bool Game::campaign_use_obj_with_key(const std::string& key) {
    const CampaignProgressData* campaign = campaign_data();
    if (!campaign || !m_objs_data_manager)
        return false;
    KeysHolder keys;
    keys.insert(key);
    // Removing changes the list: the name is chosen first, then taken.
    BasicStrDup chosen;
    for (const CampaignProgressData::Item& item : campaign->items(k_collected_objs)) {
        std::shared_ptr<ObjData> data = m_objs_data_manager->obj_data(item.first);
        // A listed name without object data is passed over silently here, whereas
        // campaign_has_obj_with_key reports it.
        if (data && has_presentation_with_keys(*m_objs_data_manager, *data, keys)) {
            chosen = item.first;
            break;
        }
    }
    // An empty name means that no object matched, so no removal is tried; otherwise the removal's
    // own result is the answer.
    return !chosen.empty() && campaign_remove_obj(chosen);
}

bool Game::campaign_has_obj_with_key(const std::string& key) const {
    const CampaignProgressData* campaign = campaign_data();
    if (!campaign || !m_objs_data_manager)
        return false;
    KeysHolder keys;
    keys.insert(key);
    for (const CampaignProgressData::Item& item : campaign->items(k_collected_objs)) {
        std::shared_ptr<ObjData> data = m_objs_data_manager->obj_data(item.first);
        if (!data) {
            ZORVA_EXPECT_MSG(false, "obj_data");
            continue;
        }
        if (has_presentation_with_keys(*m_objs_data_manager, *data, keys))
            return true;
    }
    return false;
}

} // namespace zorva::game::logic
