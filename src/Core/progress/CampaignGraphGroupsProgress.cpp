/*
 * Works out which levels of the bound campaign are open from the completion flags in its level
 * records. The queries walk chapters, groups and levels by index, build an id for each level and
 * ask level_info, which finds the record in the table or in the map of outside ids. Whether a
 * group is open is not stored: group_avail derives it from group_complete on each call. Without a
 * campaign of the right kind these queries answer null, false or an empty list.
 */
#include "Core/progress/CampaignGraphGroupsProgress.h"

#include "Core/campaign/CampaignGraphGroups.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"

namespace zorva::game::core {

CampaignGraphGroupsProgress::CampaignGraphGroupsProgress() = default;
CampaignGraphGroupsProgress::CampaignGraphGroupsProgress(const CampaignGraphGroupsProgress& other) =
    default;
CampaignGraphGroupsProgress::~CampaignGraphGroupsProgress() = default;

void CampaignGraphGroupsProgress::write(io::OStream& stream) const {
    // This byte precedes the base class's data and the table follows it; read takes the three in
    // the same order.
    stream << std::uint8_t(0);
    CampaignProgressBase::write(stream);
    level_tables::write(stream, m_levels_info);
}

void CampaignGraphGroupsProgress::read(io::IStream& stream) {
    std::uint8_t prefix = 0;
    stream >> prefix;
    CampaignProgressBase::read(stream);
    level_tables::read(stream, m_levels_info);
    // These records are not in the stream, so without this the ones from before the load would
    // live on beside the new table.
    m_levels_info_outside.clear();
}

void CampaignGraphGroupsProgress::restart(const CampaignBase& campaign) {
    // Ids are only positions, so the same id can occur in two campaigns; records left behind could
    // mark levels of the new one complete.
    CampaignProgressBase::restart(campaign);
    m_levels_info.clear();
    m_levels_info_outside.clear();
}

const CampaignGraphGroups* CampaignGraphGroupsProgress::campaign_groups_() const {
    // The cast gives null for a campaign of another kind and for none at all, so callers test the
    // result before use.
    const auto* groups = dynamic_cast<const CampaignGraphGroups*>(campaign());
    ZORVA_EXPECT_MSG(groups, "dynamic_cast<const CampaignGraphGroups*>(&campaign())");
    return groups;
}

const ChapterDescriptor* CampaignGraphGroupsProgress::chapter_curr() {
    ProfileScope scope("CampaignGraphGroupsProgress::chapter_curr()");
    const CampaignGraphGroups* campaign = campaign_groups_();
    if (!campaign)
        return nullptr;
    // Availability is not asked here: a chapter whose incomplete levels all sit in closed groups
    // is still the current one. Null after the loops means that every level is complete.
    for (std::size_t c = 0; c < campaign->chapters().size(); ++c) {
        const ChapterGraphGroupsDescriptor& chapter = *campaign->chapters()[c];
        for (std::size_t g = 0; g < chapter.groups.size(); ++g) {
            const auto& levels = chapter.groups[g].button_descriptor.group_descriptor.levels;
            for (std::size_t l = 0; l < levels.size(); ++l)
                if (!level_info(make_level_id3(static_cast<int>(c), static_cast<int>(g),
                                               static_cast<int>(l)))
                         .complete)
                    return &chapter;
        }
    }
    return nullptr;
}

bool CampaignGraphGroupsProgress::group_exists_(const CampaignGraphGroups& campaign,
                                                std::uint32_t chapter_index,
                                                std::uint32_t group_index) const {
    // The order of the two tests matters, since the chapter is indexed only once its number is
    // known to be in range.
    const bool exists = chapter_index < campaign.chapters().size() &&
                        group_index < campaign.chapters()[chapter_index]->groups.size();
    ZORVA_EXPECT_MSG(exists, "chapter_index < campaign_().chapters().size() && group_index < "
                             "campaign_().chapters()[chapter_index].groups.size()");
    return exists;
}

bool CampaignGraphGroupsProgress::group_complete(std::uint32_t chapter_index,
                                                 std::uint32_t group_index) {
    const CampaignGraphGroups* campaign = campaign_groups_();
    if (!campaign || !group_exists_(*campaign, chapter_index, group_index))
        return false;
    const auto& levels = campaign->chapters()[chapter_index]
                             ->groups[group_index]
                             .button_descriptor.group_descriptor.levels;
    for (std::size_t l = 0; l < levels.size(); ++l)
        if (!level_info(make_level_id3(static_cast<int>(chapter_index),
                                       static_cast<int>(group_index), static_cast<int>(l)))
                 .complete)
            return false;
    return true;
}

// A negative entry in group_for_activation, such as -1, becomes 4294967295 in the cast and so
// fails the range check in group_complete.
bool CampaignGraphGroupsProgress::group_avail(std::uint32_t chapter_index,
                                              std::uint32_t group_index) {
    const CampaignGraphGroups* campaign = campaign_groups_();
    if (!campaign || !group_exists_(*campaign, chapter_index, group_index))
        return false;
    // An entry outside the chapter is reported by the completion check and never completes.
    for (std::int32_t needed :
         campaign->chapters()[chapter_index]->groups[group_index].group_for_activation)
        if (!group_complete(chapter_index, static_cast<std::uint32_t>(needed)))
            return false;
    // A group that names no others gets here at once and is open from the start. Only direct
    // entries count: if group 2 names 1 and 1 names 0, group 2 opens when 1 is complete, whatever
    // the state of 0.
    return true;
}

std::vector<BasicStrDup> CampaignGraphGroupsProgress::levels_active() {
    ProfileScope scope("CampaignGraphGroupsProgress::levels_active()");
    std::vector<BasicStrDup> result;
    const CampaignGraphGroups* campaign = campaign_groups_();
    if (!campaign)
        return result;
    for (std::size_t c = 0; c < campaign->chapters().size(); ++c) {
        const ChapterGraphGroupsDescriptor& chapter = *campaign->chapters()[c];
        for (std::size_t g = 0; g < chapter.groups.size(); ++g) {
            if (!group_avail(static_cast<std::uint32_t>(c), static_cast<std::uint32_t>(g)))
                continue;
            const auto& levels = chapter.groups[g].button_descriptor.group_descriptor.levels;
            for (std::size_t l = 0; l < levels.size(); ++l) {
                BasicStrDup level_id =
                    make_level_id3(static_cast<int>(c), static_cast<int>(g), static_cast<int>(l));
                if (!level_info(level_id).complete)
                    result.push_back(std::move(level_id));
            }
        }
        // The first chapter that yields an open level ends the search, so the result never mixes
        // chapters. A finished chapter adds nothing and the next is tried, as happens when the
        // incomplete levels are all in closed groups.
        if (!result.empty())
            break;
    }
    return result;
}

std::int32_t CampaignGraphGroupsProgress::level_action_curr_index(const BasicStrDup& level_id) {
    return level_info(level_id).action_index_;
}

LevelInfo& CampaignGraphGroupsProgress::level_info(const BasicStrDup& level_id) {
    const math::Vector3<int> id = parse_level_id3(level_id);
    if (LevelInfo* info = level_tables::record(m_levels_info, id.x, id.y, id.z))
        return *info;
    // Indexing makes a default record on the first request, so even a query can add one. Map
    // entries do not move, so the reference holds until read or restart clears the map.
    return m_levels_info_outside[level_id];
}

bool CampaignGraphGroupsProgress::campaign_kind_check() const {
    // The null test comes first, so with no campaign bound the answer is a plain false, without
    // the report that campaign_groups_ makes.
    return campaign_ptr_() && campaign_ptr_()->type() == campaign_type_graph_groups;
}

} // namespace zorva::game::core
