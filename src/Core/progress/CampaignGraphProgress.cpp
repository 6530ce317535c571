/*
 * Works out which levels of a graph campaign can be played from the completion marks in its level
 * table. levels_active() walks the chapters and feeds chapter_curr(), which the base class calls
 * after an action is done to see whether the campaign has ended. The answer of that walk is
 * cached, so read(), restart() and level_action_done() drop the cache along with changing the
 * table. Level ids are pairs of chapter and level number.
 */
#include "Core/progress/CampaignGraphProgress.h"

#include "Core/campaign/CampaignGraph.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"

namespace zorva::game::core {

CampaignGraphProgress::CampaignGraphProgress() = default;
CampaignGraphProgress::CampaignGraphProgress(const CampaignGraphProgress& other) = default;
CampaignGraphProgress::~CampaignGraphProgress() = default;

void CampaignGraphProgress::write(io::OStream& stream) const {
    stream << std::uint8_t(0);
    CampaignProgressBase::write(stream);
    // Records in m_levels_info_outside are not written, so they last at most until the next read
    // or restart.
    level_tables::write(stream, m_levels_info);
}

void CampaignGraphProgress::read(io::IStream& stream) {
    std::uint8_t prefix = 0;
    // The prefix is not checked, but it has to be consumed: the base's version byte comes right
    // behind it.
    stream >> prefix;
    CampaignProgressBase::read(stream);
    level_tables::read(stream, m_levels_info);
    m_levels_info_outside.clear();
    m_levels_active_valid = false;
}

void CampaignGraphProgress::restart(const CampaignBase& campaign) {
    CampaignProgressBase::restart(campaign);
    m_levels_info.clear();
    m_levels_info_outside.clear();
    m_levels_active_valid = false;
}

void CampaignGraphProgress::level_action_done(const BasicStrDup& level_id,
                                              std::int32_t action_index) {
    // The base asks for the current chapter at its end: that must see the new state.
    m_levels_active_valid = false;
    CampaignProgressBase::level_action_done(level_id, action_index);
    // The chapter_curr() call inside the base can have filled the cache again.
    m_levels_active_valid = false;
}

const CampaignGraph* CampaignGraphProgress::campaign_graph_() const {
    const auto* graph = dynamic_cast<const CampaignGraph*>(campaign());
    ZORVA_EXPECT_MSG(graph, "dynamic_cast<const CampaignGraph*>(&campaign())");
    return graph;
}

std::vector<BasicStrDup> CampaignGraphProgress::levels_active() {
    ProfileScope scope("CampaignGraphProgress::levels_active()");
    if (m_levels_active_valid)
        return m_levels_active_cache;
    std::vector<BasicStrDup> result;
    const CampaignGraph* graph = campaign_graph_();
    // Without a graph the empty answer is not cached, so a later call tries again.
    if (!graph)
        return result;
    for (std::size_t c = 0; c < graph->chapters().size(); ++c) {
        ProfileScope chapter_scope("process chapter");
        const ChapterGraphDescriptor& chapter = *graph->chapters()[c];
        for (std::size_t l = 0; l < chapter.levels_num(); ++l) {
            ProfileScope level_scope("process level");
            const BasicStrDup level_id = make_level_id2(static_cast<int>(c), static_cast<int>(l));
            if (!level_info(level_id).complete &&
                level_avail(level_id, chapter.level(l).level_for_activation)) {
                ProfileScope push_scope("res.push_back(level_id)");
                result.push_back(level_id);
            }
        }
        // Later chapters stay closed while this one has an open level. With level 0 complete,
        // level 1 needing 0 and level 2 needing 1, the answer is level 1 alone.
        if (!result.empty())
            break;
    }
    m_levels_active_cache = result;
    m_levels_active_valid = true;
    return result;
}

bool CampaignGraphProgress::level_avail(const BasicStrDup& level_id,
                                        const std::vector<std::int32_t>& level_for_activation) {
    ProfileScope scope("CampaignGraphProgress::level_avail()");
    const int chapter = parse_level_id2(level_id).x;
    for (std::int32_t needed : level_for_activation)
        if (!level_info(make_level_id2(chapter, needed)).complete)
            return false;
    return true;
}

const ChapterDescriptor* CampaignGraphProgress::chapter_curr() {
    ProfileScope scope("CampaignGraphProgress::chapter_curr()");
    const std::vector<BasicStrDup> active = levels_active();
    if (active.empty())
        return nullptr;
    const CampaignGraph* graph = campaign_graph_();
    if (!graph)
        return nullptr;
    // All active ids share one chapter, so the first one is enough. A negative number would turn
    // into a huge index and fail the size test.
    const auto chapter = static_cast<std::size_t>(parse_level_id2(active.front()).x);
    return chapter < graph->chapters().size() ? graph->chapters()[chapter].get() : nullptr;
}

std::int32_t CampaignGraphProgress::level_action_curr_index(const BasicStrDup& level_id) {
    return level_info(level_id).action_index_;
}

LevelInfo& CampaignGraphProgress::level_info(const BasicStrDup& level_id) {
    const math::Vector2<int> id = parse_level_id2(level_id);
    if (LevelInfo* info = level_tables::record(m_levels_info, id.x, id.y))
        return *info;
    return m_levels_info_outside[level_id];
}

bool CampaignGraphProgress::campaign_kind_check() const {
    // Uses campaign_ptr_() since campaign() would report an unbound progress, which here is just a
    // false answer.
    return campaign_ptr_() && campaign_ptr_()->type() == campaign_type_graph;
}

} // namespace zorva::game::core
