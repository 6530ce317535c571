/*
 * Keeps collected items as (name, count) pairs per kind and answers the foul and key questions
 * from that state. Adding raises a count; removing lowers it and drops the pair at zero, so no
 * empty pair stays in a list. A compound key is paid for with one item of kind 0. The fouls share
 * one allowance whatever kind is asked for.
 */
#include "Core/session/CampaignProgressBase.h"

#include <algorithm>
#include <cstring>

namespace zorva::game::core {

namespace {

using Items = std::vector<CampaignProgressBase::Item>;

Items::iterator find_item(Items& items, const zorva::BasicStrDup& name) {
    return std::find_if(items.begin(), items.end(),
                        [&name](const CampaignProgressBase::Item& item) {
                            return std::strcmp(item.first.c_str(), name.c_str()) == 0;
                        });
}

} // namespace

const std::vector<CampaignProgressBase::Item>&
CampaignProgressBase::items(std::int32_t kind) const {
    // One shared empty list lets an unknown kind be answered by reference, without adding an entry
    // to the map.
    static const Items none;
    auto found = m_items.find(kind);
    return found == m_items.end() ? none : found->second;
}

void CampaignProgressBase::add_item(std::int32_t kind, const zorva::BasicStrDup& name) {
    Items& items = m_items[kind];
    auto found = find_item(items, name);
    if (found == items.end())
        items.emplace_back(name, 1);
    else
        ++found->second;
}

bool CampaignProgressBase::remove_item(std::int32_t kind, const zorva::BasicStrDup& name) {
    Items& items = m_items[kind];
    auto found = find_item(items, name);
    if (found == items.end())
        return false;
    if (--found->second <= 0)
        items.erase(found);
    return true;
}

std::int32_t CampaignProgressBase::fouls_left(std::int32_t) const {
    return m_lives;
}

void CampaignProgressBase::subtract_fouls_left(std::int32_t, std::int32_t count) {
    // With 2 left, taking 5 gives max(0, -3) = 0.
    m_lives = std::max(0, m_lives - count);
}

bool CampaignProgressBase::accept_compound_key(const zorva::BasicStrDup& key) {
    return remove_item(0, key);
}

} // namespace zorva::game::core
