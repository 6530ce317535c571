// The campaign progress kept in memory: a list of (name, count) per kind, the foul allowance
// and a count of plane changes.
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
    void clear_taken_objs() override { ++m_plane_changes; }
    // Takes one collected object of the key's name.
    bool accept_compound_key(const zorva::BasicStrDup& key) override;

    std::int32_t plane_changes() const { return m_plane_changes; }

private:
    std::map<std::int32_t, std::vector<Item>> m_items;
    std::int32_t m_lives;
    std::int32_t m_plane_changes = 0;
};

} // namespace zorva::game::core
