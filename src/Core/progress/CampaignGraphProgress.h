// The progress of a graph campaign: a level opens once the levels of its chapter that it names
// are complete, and the first chapter with an open level is the current one. The campaign map
// asks for the open levels after every completed action, so the answer is kept until an action
// completes, the progress is read or it restarts.
#pragma once

#include "Core/progress/CampaignProgressBase.h"
#include "Core/progress/level_tables.h"
#include "lib/converters/StrDupLess.h"
#include "zorva/factory/StreamName.h"

#include <map>

namespace zorva::game::core {

class CampaignGraph;

class CampaignGraphProgress : public CampaignProgressBase {
public:
    CampaignGraphProgress();
    CampaignGraphProgress(const CampaignGraphProgress& other);
    ~CampaignGraphProgress() override;

    void write(io::OStream& stream) const override;
    void read(io::IStream& stream) override;
    void restart(const CampaignBase& campaign) override;
    void level_action_done(const BasicStrDup& level_id, std::int32_t action_index) override;
    const ChapterDescriptor* chapter_curr() override;
    std::vector<BasicStrDup> levels_active() override;
    std::int32_t level_action_curr_index(const BasicStrDup& level_id) override;
    LevelInfo& level_info(const BasicStrDup& level_id) override;
    bool campaign_kind_check() const override;

    // Whether every level of the id's chapter that the list names is complete.
    bool level_avail(const BasicStrDup& level_id,
                     const std::vector<std::int32_t>& level_for_activation);

    const LevelsInfo2& levels_info() const { return m_levels_info; }

private:
    // The bound campaign as a graph; null, reported, when it is none.
    const CampaignGraph* campaign_graph_() const;

    LevelsInfo2 m_levels_info;
    std::vector<BasicStrDup> m_levels_active_cache; // the last answer of levels_active
    bool m_levels_active_valid = false;             // the cache holds the current answer
    // Ids whose numbers lie outside the table.
    std::map<BasicStrDup, LevelInfo, lib::StrDupLess> m_levels_info_outside;
};

} // namespace zorva::game::core

ZORVA_STREAM_NAME(zorva::game::core::CampaignGraphProgress,
                  "class zorva::game::core::CampaignGraphProgress");
