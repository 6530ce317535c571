/*
 * Answers level lookups for a campaign whose levels sit directly in chapters. The constructor
 * reads the chapters once; after that, actions and buttons are both found through level_, which
 * parses the two-part id and indexes the chapters. The chapter number is taken from the id alone,
 * without checking that such a chapter exists.
 */
#include "Core/campaign/CampaignGraph.h"

#include "Core/campaign/campaign_xml.h"
#include "Core/progress/CampaignGraphProgress.h"
#include "zorva/log/LogChannel.h"

namespace zorva::game::core {

CampaignGraph::CampaignGraph()
    : CampaignBase(campaign_type_graph),
      m_chapters(read_chapters<ChapterGraphDescriptor>(campaign_xml())) {}

CampaignGraph::~CampaignGraph() = default;

std::unique_ptr<CampaignProgressBase> CampaignGraph::create_progress() const {
    return std::make_unique<CampaignGraphProgress>();
}

std::vector<BasicStrDup> CampaignGraph::level_ids() const {
    return two_part_level_ids(m_chapters);
}

const LevelButtonDescriptor& CampaignGraph::level_(const BasicStrDup& level_id) const {
    // A negative number turns into a huge unsigned one inside two_part_level, so "-1;0" fails the
    // range check just as a level past the chapter's end does.
    if (const LevelButtonDescriptor* level = two_part_level(m_chapters, parse_level_id2(level_id)))
        return *level;
    ZORVA_EXPECT_MSG(false, "chapter < chapters.size() && level < chapters[chapter].levels_num()");
    // The result is a reference, so the fallback has to outlive the call; a local object would
    // leave the caller with a dangling one.
    static const LevelButtonDescriptor empty_level;
    return empty_level;
}

const LevelActionList& CampaignGraph::level_actions(const BasicStrDup& level_id) const {
    return level_(level_id).actions;
}

std::int32_t CampaignGraph::chapter_index(const BasicStrDup& level_id) const {
    return parse_level_id2(level_id).x;
}

BasicStrDup CampaignGraph::level_button_id(const BasicStrDup& level_id) const {
    return level_(level_id).level_button_id;
}

} // namespace zorva::game::core
