// The current player's campaign progress as the level game sees it: the collected objects, a
// counter, the foul allowance, the score events, the taken objects of the location, and the
// keys of compound objects. The session's progress implements it; the level game holds it
// without owning it.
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

    // The first nine take a kind of list that the campaign progress ignores; the level game
    // asks for kind 0.
    // The collected objects, in order of first acquisition.
    virtual const std::vector<Item>& items(std::int32_t kind) const = 0;
    // One more of the name; a new name is appended with count 1.
    virtual void add_item(std::int32_t kind, const zorva::BasicStrDup& name) = 0;
    // One less, erased at 0; true when the name was held.
    virtual bool remove_item(std::int32_t kind, const zorva::BasicStrDup& name) = 0;
    virtual std::int32_t counter(std::int32_t kind) const = 0;
    virtual void add_counter(std::int32_t kind, std::int32_t n) = 0;
    virtual void subtract_counter(std::int32_t kind, std::int32_t n) = 0;
    // The level game takes one off for each foul that consumes it.
    virtual std::int32_t fouls_left(std::int32_t kind) const = 0;
    virtual void add_fouls_left(std::int32_t kind, std::int32_t n) = 0;
    virtual void subtract_fouls_left(std::int32_t kind, std::int32_t n) = 0;
    // Type 0 the current level's score, 1 the balance, 2 the game score; 0 for any other.
    virtual std::int32_t score(std::int32_t type) = 0;
    // Events 0 to 4 are gains, 5 to 7 losses (5 a foul, 6 a tip, 7 a purchase); others are
    // ignored.
    virtual void inc_score(std::int32_t n, std::int32_t event) = 0;
    virtual void dec_score(std::int32_t n, std::int32_t event) = 0;
    // The objects taken from the current location, in taking order.
    virtual const std::vector<TakenObjInfo>& taken_objs_info_curr_location() = 0;
    virtual void add_taken_obj(const TakenObjInfo& record) = 0;
    // The player changed plane: the current location's taken list starts empty.
    virtual void clear_taken_objs() = 0;
    // Whether the key of a compound object's pending variant is held; accepting uses it up.
    virtual bool accept_compound_key(const zorva::BasicStrDup& key) = 0;
};

} // namespace zorva::game::logic
