// The graph-groups campaign: a chapter is a graph of groups, each group one map button and a
// sequence of levels. Level ids have three parts ("chapter;group;level"), group ids two with a
// blank ("chapter; group").
#pragma once

#include "Core/campaign/CampaignBase.h"
#include "Core/campaign/Chapters.h"

namespace zorva::game::core {

class CampaignGraphGroups : public CampaignBase,
                            public campaign::CampaignButtonsInterface,
                            public campaign::CampaignLevelsGroupInterface {
public:
    // Reads the whole campaign file; an unknown action type raises.
    CampaignGraphGroups();
    ~CampaignGraphGroups() override;

    std::unique_ptr<CampaignProgressBase> create_progress() const override;
    std::vector<BasicStrDup> level_ids() const override;
    const LevelActionList& level_actions(const BasicStrDup& level_id) const override;
    std::int32_t chapter_index(const BasicStrDup& level_id) const override;
    // The button of the level's group; the level number is not checked.
    BasicStrDup level_button_id(const BasicStrDup& level_id) const override;
    // Unchecked.
    BasicStrDup group_id(const BasicStrDup& level_id) const override;
    std::vector<BasicStrDup> group_levels(const BasicStrDup& group_id) const override;

    const std::vector<std::unique_ptr<const ChapterGraphGroupsDescriptor>>& chapters() const {
        return m_chapters;
    }

private:
    // The group of the chapter and group numbers; null when out of range.
    const GroupButtonDescriptor* group_(int chapter, int group) const;

    std::vector<std::unique_ptr<const ChapterGraphGroupsDescriptor>> m_chapters; // file order
};

} // namespace zorva::game::core
