// The current player's campaign progress as the level game sees it: the collected objects, the
// foul allowance, the taken objects of the location, and the keys of compound objects. The
// session's progress implements it; the level game holds it without owning it.
#pragma once

#include "logic/game/TakenObjInfo.h"
#include "zorva/text/BasicStrDup.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace zorva::game::logic {

class CampaignProgressData {
public:
    // One list entry: a pooled name and how many of it are held.
    using Item = std::pair<zorva::BasicStrDup, std::int32_t>;

    virtual ~CampaignProgressData() = default;

    // The list of the given kind; kind 0 holds the collected objects.
    virtual const std::vector<Item>& items(std::int32_t kind) const = 0;
    // One more of the name; a new name is appended with count 1.
    virtual void add_item(std::int32_t kind, const zorva::BasicStrDup& name) = 0;
    // One less, erased at 0; true when the name was held.
    virtual bool remove_item(std::int32_t kind, const zorva::BasicStrDup& name) = 0;
    virtual std::int32_t fouls_left(std::int32_t kind) const = 0;
    virtual void subtract_fouls_left(std::int32_t kind, std::int32_t count) = 0;
    // The objects taken from the current location, in taking order.
    virtual const std::vector<TakenObjInfo>& taken_objs_info_curr_location() = 0;
    virtual void add_taken_obj(const TakenObjInfo& record) = 0;
    // The player changed plane: the current location's taken list starts empty.
    virtual void clear_taken_objs() = 0;
    // Whether the key of a compound object's pending variant is held; accepting uses it up.
    virtual bool accept_compound_key(const zorva::BasicStrDup& key) = 0;
};

} // namespace zorva::game::logic
