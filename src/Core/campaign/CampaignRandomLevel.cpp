/*
 * Answers level lookups for a campaign whose chapters are flat lists of levels, with no links
 * between the levels. The constructor reads the chapters once, and level_ turns a two-part id into
 * a level from which both the actions and the button are taken. Nothing here picks a level at
 * random; the ids come back in file order.
 */
#include "Core/campaign/CampaignRandomLevel.h"

#include "Core/campaign/campaign_xml.h"
#include "Core/progress/CampaignRandomLevelProgress.h"
#include "zorva/log/LogChannel.h"

namespace zorva::game::core {

CampaignRandomLevel::CampaignRandomLevel()
    : CampaignBase(campaign_type_random_level),
      m_chapters(read_chapters<ChapterDescriptorArray>(campaign_xml())) {}

CampaignRandomLevel::~CampaignRandomLevel() = default;

std::unique_ptr<CampaignProgressBase> CampaignRandomLevel::create_progress() const {
    return std::make_unique<CampaignRandomLevelProgress>();
}

std::vector<BasicStrDup> CampaignRandomLevel::level_ids() const {
    return two_part_level_ids(m_chapters);
}

const LevelButtonDescriptor& CampaignRandomLevel::level_(const BasicStrDup& level_id) const {
    // Both numbers are range-checked in two_part_level: with three levels in chapter 0, "0;2" is
    // the last valid id there and "0;3" gives null.
    if (const LevelButtonDescriptor* level = two_part_level(m_chapters, parse_level_id2(level_id)))
        return *level;
    ZORVA_EXPECT_MSG(false, "chapter < chapters.size() && level < chapters[chapter].levels.size()");
    // One empty level is shared by all failed lookups and lives until the program ends, so the
    // returned reference stays valid.
    static const LevelButtonDescriptor empty_level;
    return empty_level;
}

const LevelActionList& CampaignRandomLevel::level_actions(const BasicStrDup& level_id) const {
    return level_(level_id).actions;
}

// Reads the number from the text only, so a chapter that the campaign does not hold is returned
// without a report.
std::int32_t CampaignRandomLevel::chapter_index(const BasicStrDup& level_id) const {
    return parse_level_id2(level_id).x;
}

BasicStrDup CampaignRandomLevel::level_button_id(const BasicStrDup& level_id) const {
    return level_(level_id).level_button_id;
}

} // namespace zorva::game::core
