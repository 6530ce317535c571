// The campaign progress kept in memory: a list of (name, count) per kind, the foul allowance,
// a count of plane changes and the taken objects of one location.
#pragma once

#include "logic/game/CampaignProgressData.h"

#include <map>

namespace zorva::game::core {

class CampaignProgressBase : public zorva::game::logic::CampaignProgressData {
public:
    explicit CampaignProgressBase(std::int32_t lives) : m_lives(lives) {}

    const std::vector<Item>& items(std::int32_t kind) const override;
    void add_item(std::int32_t kind, const zorva::BasicStrDup& name) override;
    bool remove_item(std::int32_t kind, const zorva::BasicStrDup& name) override;
    std::int32_t fouls_left(std::int32_t kind) const override;
    void subtract_fouls_left(std::int32_t kind, std::int32_t count) override;
    const std::vector<zorva::game::logic::TakenObjInfo>& taken_objs_info_curr_location() override {
        return m_taken_objs;
    }
    void add_taken_obj(const zorva::game::logic::TakenObjInfo& record) override {
        m_taken_objs.push_back(record);
    }
    void clear_taken_objs() override {
        m_taken_objs.clear();
        ++m_plane_changes;
    }
    // Takes one collected object of the key's name.
    bool accept_compound_key(const zorva::BasicStrDup& key) override;

    std::int32_t plane_changes() const { return m_plane_changes; }

private:
    std::map<std::int32_t, std::vector<Item>> m_items;
    std::int32_t m_lives;
    std::int32_t m_plane_changes = 0;
    std::vector<zorva::game::logic::TakenObjInfo> m_taken_objs; // of the one location kept here
};

} // namespace zorva::game::core
