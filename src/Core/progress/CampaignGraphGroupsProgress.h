// The progress of a graph-groups campaign: a group opens once the groups of its chapter that it
// names are complete, every incomplete level of an open group is open, and the first chapter
// with an incomplete level is the current one. Level ids have three parts: chapter, group,
// level.
#pragma once

#include "Core/progress/CampaignProgressBase.h"
#include "Core/progress/level_tables.h"
#include "lib/converters/StrDupLess.h"
#include "zorva/factory/StreamName.h"

#include <map>

namespace zorva::game::core {

class CampaignGraphGroups;

class CampaignGraphGroupsProgress : public CampaignProgressBase {
public:
    CampaignGraphGroupsProgress();
    CampaignGraphGroupsProgress(const CampaignGraphGroupsProgress& other);
    ~CampaignGraphGroupsProgress() override;

    void write(io::OStream& stream) const override;
    void read(io::IStream& stream) override;
    void restart(const CampaignBase& campaign) override;
    const ChapterDescriptor* chapter_curr() override;
    std::vector<BasicStrDup> levels_active() override;
    std::int32_t level_action_curr_index(const BasicStrDup& level_id) override;
    LevelInfo& level_info(const BasicStrDup& level_id) override;
    bool campaign_kind_check() const override;

    // A group without levels is complete; indices outside the campaign are reported.
    bool group_complete(std::uint32_t chapter_index, std::uint32_t group_index);
    // Whether every group of the chapter that the group names is complete.
    bool group_avail(std::uint32_t chapter_index, std::uint32_t group_index);

    const LevelsInfo3& levels_info() const { return m_levels_info; }

private:
    // The bound campaign as a graph of groups; null, reported, when it is none.
    const CampaignGraphGroups* campaign_groups_() const;
    // Whether the indices name a group of the campaign; reported when not.
    bool group_exists_(const CampaignGraphGroups& campaign, std::uint32_t chapter_index,
                       std::uint32_t group_index) const;

    LevelsInfo3 m_levels_info;
    // Ids whose numbers lie outside the table.
    std::map<BasicStrDup, LevelInfo, lib::StrDupLess> m_levels_info_outside;
};

} // namespace zorva::game::core

ZORVA_STREAM_NAME(zorva::game::core::CampaignGraphGroupsProgress,
                  "class zorva::game::core::CampaignGraphGroupsProgress");
