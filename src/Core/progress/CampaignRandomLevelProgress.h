// The progress of a random-level campaign: the first chapter with an incomplete level is the
// current one, and one of its incomplete levels, drawn at random, is the only level open until
// it is complete.
#pragma once

#include "Core/progress/CampaignProgressBase.h"
#include "Core/progress/level_tables.h"
#include "lib/converters/StrDupLess.h"
#include "zorva/factory/StreamName.h"

#include <map>

namespace zorva::game::core {

class CampaignRandomLevel;

class CampaignRandomLevelProgress : public CampaignProgressBase {
public:
    static constexpr std::uint32_t k_no_chapter = 0xFFFFFFFFu;

    CampaignRandomLevelProgress();
    CampaignRandomLevelProgress(const CampaignRandomLevelProgress& other);
    ~CampaignRandomLevelProgress() override;

    void write(io::OStream& stream) const override;
    void read(io::IStream& stream) override;
    // Keeps the drawn level.
    void restart(const CampaignBase& campaign) override;
    void level_action_done(const BasicStrDup& level_id, std::int32_t action_index) override;
    const ChapterDescriptor* chapter_curr() override;
    // Draws a level when none is drawn.
    std::vector<BasicStrDup> levels_active() override;
    std::int32_t level_action_curr_index(const BasicStrDup& level_id) override;
    LevelInfo& level_info(const BasicStrDup& level_id) override;
    bool campaign_kind_check() const override;

    // The first chapter with an incomplete level; k_no_chapter when every level is complete.
    std::uint32_t chapter_curr_index();

    const LevelsInfo2& levels_info() const { return m_levels_info; }
    const BasicStrDup& level_random() const { return m_level_random; }

private:
    // The bound campaign as a random-level one; null, reported, when it is none.
    const CampaignRandomLevel* campaign_random_() const;

    LevelsInfo2 m_levels_info;
    BasicStrDup m_level_random; // the level drawn for play; empty when none is drawn
    // Ids whose numbers lie outside the table.
    std::map<BasicStrDup, LevelInfo, lib::StrDupLess> m_levels_info_outside;
};

} // namespace zorva::game::core

ZORVA_STREAM_NAME(zorva::game::core::CampaignRandomLevelProgress,
                  "class zorva::game::core::CampaignRandomLevelProgress");
