// The fixed half of a campaign, shared by its three kinds: the kind, the fouls a level allows,
// the score groups' prize ranges, and the lookups by level id that the session, the campaign
// map and the progress kinds call. Level ids are pooled texts of zero-based indices joined by
// ";" ("chapter;level", or "chapter;group;level" in graph-groups campaigns); equal ids are the
// same pooled entry, so make them only through make_level_id2 and make_level_id3.
//
// A campaign reads everything in its constructor and never changes afterwards; the progress
// objects of every profile share it through plain pointers.
#pragma once

#include "Core/campaign/LevelActionDescriptor.h"
#include "zorva/math/Point2.h"
#include "zorva/math/Vector2.h"
#include "zorva/math/Vector3.h"
#include "zorva/text/BasicStrDup.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zorva::game::core {

class CampaignProgressBase;

// The words of "campaign/@type", in this order.
using CampaignType = std::int32_t;
constexpr CampaignType campaign_type_empty = 0; // no playable campaign
constexpr CampaignType campaign_type_graph = 1;
constexpr CampaignType campaign_type_random_level = 2;
constexpr CampaignType campaign_type_graph_groups = 3;

class CampaignBase {
public:
    // Reads the fouls and the score groups from the campaign file.
    explicit CampaignBase(CampaignType type);
    virtual ~CampaignBase();
    CampaignBase(const CampaignBase&) = delete;
    CampaignBase& operator=(const CampaignBase&) = delete;

    // A new, empty progress of this campaign's kind.
    virtual std::unique_ptr<CampaignProgressBase> create_progress() const = 0;
    // Every level in chapter order, then group order, then level order.
    virtual std::vector<BasicStrDup> level_ids() const = 0;
    // An id the campaign does not hold is reported and gives an empty list.
    virtual const LevelActionList& level_actions(const BasicStrDup& level_id) const = 0;
    // The first number of the id, unchecked.
    virtual std::int32_t chapter_index(const BasicStrDup& level_id) const = 0;

    CampaignType type() const { return m_type; }
    unsigned int num_fouls_for_level() const { return m_num_fouls_for_level; }
    // Score group n's prize range as (smaller, larger).
    const std::vector<math::Point2<int>>& score_groups() const { return m_score_groups; }

private:
    CampaignType m_type;
    unsigned int m_num_fouls_for_level = 0; // a progress copies it into its fouls when bound
    std::vector<math::Point2<int>> m_score_groups;
};

namespace campaign {

// How the campaign map finds the button that stands for a level.
class CampaignButtonsInterface {
public:
    virtual ~CampaignButtonsInterface();
    virtual BasicStrDup level_button_id(const BasicStrDup& level_id) const = 0;
};

// The groups of a graph-groups campaign: a group id is "chapter; group", with a blank.
class CampaignLevelsGroupInterface {
public:
    virtual ~CampaignLevelsGroupInterface();
    virtual BasicStrDup group_id(const BasicStrDup& level_id) const = 0;
    virtual std::vector<BasicStrDup> group_levels(const BasicStrDup& group_id) const = 0;
};

} // namespace campaign

// The numbers of a level id, returned also when one is negative (which is reported).
math::Vector2<int> parse_level_id2(const BasicStrDup& level_id);
math::Vector3<int> parse_level_id3(const BasicStrDup& level_id);
BasicStrDup make_level_id2(int chapter, int level);
BasicStrDup make_level_id3(int chapter, int group, int level);

} // namespace zorva::game::core
