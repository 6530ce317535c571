// The graph campaign: each level names the levels of its chapter that open it.
#pragma once

#include "Core/campaign/CampaignBase.h"
#include "Core/campaign/Chapters.h"

namespace zorva::game::core {

class CampaignGraph : public CampaignBase, public campaign::CampaignButtonsInterface {
public:
    // Reads the whole campaign file; an unknown action type raises.
    CampaignGraph();
    ~CampaignGraph() override;

    std::unique_ptr<CampaignProgressBase> create_progress() const override;
    std::vector<BasicStrDup> level_ids() const override;
    const LevelActionList& level_actions(const BasicStrDup& level_id) const override;
    std::int32_t chapter_index(const BasicStrDup& level_id) const override;
    BasicStrDup level_button_id(const BasicStrDup& level_id) const override;

    const std::vector<std::unique_ptr<const ChapterGraphDescriptor>>& chapters() const {
        return m_chapters;
    }

private:
    // The level of the id, or an empty one after the report.
    const LevelButtonDescriptor& level_(const BasicStrDup& level_id) const;

    std::vector<std::unique_ptr<const ChapterGraphDescriptor>> m_chapters; // in file order
};

} // namespace zorva::game::core
