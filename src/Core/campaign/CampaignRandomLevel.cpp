#include "Core/campaign/CampaignRandomLevel.h"

#include "Core/campaign/campaign_xml.h"
#include "Core/session/CampaignProgressBase.h"
#include "zorva/log/LogChannel.h"

namespace zorva::game::core {

CampaignRandomLevel::CampaignRandomLevel()
    : CampaignBase(campaign_type_random_level),
      m_chapters(read_chapters<ChapterDescriptorArray>(campaign_xml())) {}

CampaignRandomLevel::~CampaignRandomLevel() = default;

std::unique_ptr<CampaignProgressBase> CampaignRandomLevel::create_progress() const {
    ZORVA_EXPECT_MSG(false, "create_progress");
    return nullptr;
}

std::vector<BasicStrDup> CampaignRandomLevel::level_ids() const {
    std::vector<BasicStrDup> ids;
    for (std::size_t chapter = 0; chapter < m_chapters.size(); ++chapter)
        for (std::size_t level = 0; level < m_chapters[chapter]->levels.size(); ++level)
            ids.push_back(make_level_id2(static_cast<int>(chapter), static_cast<int>(level)));
    return ids;
}

const LevelButtonDescriptor& CampaignRandomLevel::level_(const BasicStrDup& level_id) const {
    const math::Vector2<int> v = parse_level_id2(level_id);
    // A negative number is out of range as well.
    const auto chapter = static_cast<unsigned int>(v.x);
    const auto level = static_cast<unsigned int>(v.y);
    if (chapter < m_chapters.size() && level < m_chapters[chapter]->levels.size())
        return m_chapters[chapter]->levels[level];
    ZORVA_EXPECT_MSG(false, "chapter < chapters.size() && level < chapters[chapter].levels.size()");
    static const LevelButtonDescriptor empty_level;
    return empty_level;
}

const LevelActionList& CampaignRandomLevel::level_actions(const BasicStrDup& level_id) const {
    return level_(level_id).actions;
}

std::int32_t CampaignRandomLevel::chapter_index(const BasicStrDup& level_id) const {
    return parse_level_id2(level_id).x;
}

BasicStrDup CampaignRandomLevel::level_button_id(const BasicStrDup& level_id) const {
    return level_(level_id).level_button_id;
}

} // namespace zorva::game::core
