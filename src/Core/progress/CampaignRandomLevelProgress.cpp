/*
 * Offers one randomly drawn level at a time from the current chapter, which is the first with an
 * incomplete level. levels_active() makes the draw and keeps it in m_level_random, so repeated
 * asks give the same level until a level is completed or the campaign no longer holds the drawn
 * one. The draw is saved with the progress. The current chapter is not stored but worked out from
 * the level records at each call.
 */
#include "Core/progress/CampaignRandomLevelProgress.h"

#include "Core/campaign/CampaignRandomLevel.h"
#include "platform/crt/stdlib.h"
#include "zorva/io/streams/str_dup_stream.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"

namespace zorva::game::core {

CampaignRandomLevelProgress::CampaignRandomLevelProgress() = default;
CampaignRandomLevelProgress::CampaignRandomLevelProgress(const CampaignRandomLevelProgress& other) =
    default;
CampaignRandomLevelProgress::~CampaignRandomLevelProgress() = default;

void CampaignRandomLevelProgress::write(io::OStream& stream) const {
    stream << std::uint8_t(0);
    CampaignProgressBase::write(stream);
    level_tables::write(stream, m_levels_info);
    io::write_str_dup(stream, m_level_random);
}

void CampaignRandomLevelProgress::read(io::IStream& stream) {
    std::uint8_t prefix = 0;
    stream >> prefix;
    CampaignProgressBase::read(stream);
    level_tables::read(stream, m_levels_info);
    m_levels_info_outside.clear();
    io::read_str_dup(stream, m_level_random);
}

void CampaignRandomLevelProgress::restart(const CampaignBase& campaign) {
    CampaignProgressBase::restart(campaign);
    m_levels_info.clear();
    m_levels_info_outside.clear();
}

void CampaignRandomLevelProgress::level_action_done(const BasicStrDup& level_id,
                                                    std::int32_t action_index) {
    // The base must run first, since it sets the complete mark tested below; its chapter_curr()
    // call makes no draw. An action that leaves the level unfinished keeps the draw, so play goes
    // on with the same level.
    CampaignProgressBase::level_action_done(level_id, action_index);
    if (level_info(level_id).complete)
        m_level_random.clear();
}

const CampaignRandomLevel* CampaignRandomLevelProgress::campaign_random_() const {
    const auto* random = dynamic_cast<const CampaignRandomLevel*>(campaign());
    ZORVA_EXPECT_MSG(random, "dynamic_cast<const CampaignRandomLevel*>(&campaign())");
    return random;
}

std::uint32_t CampaignRandomLevelProgress::chapter_curr_index() {
    ProfileScope scope("CampaignRandomLevelProgress::chapter_curr_index()");
    const CampaignRandomLevel* random = campaign_random_();
    if (!random)
        return k_no_chapter;
    // With chapter 0 done and level 1 of chapter 1 still incomplete, the answer is 1. A chapter
    // without levels has nothing to complete and is passed over.
    for (std::size_t c = 0; c < random->chapters().size(); ++c)
        for (std::size_t l = 0; l < random->chapters()[c]->levels.size(); ++l)
            if (!level_info(make_level_id2(static_cast<int>(c), static_cast<int>(l))).complete)
                return static_cast<std::uint32_t>(c);
    return k_no_chapter;
}

const ChapterDescriptor* CampaignRandomLevelProgress::chapter_curr() {
    const std::uint32_t index = chapter_curr_index();
    if (index == k_no_chapter)
        return nullptr;
    const CampaignRandomLevel* random = campaign_random_();
    return random && index < random->chapters().size() ? random->chapters()[index].get() : nullptr;
}

std::vector<BasicStrDup> CampaignRandomLevelProgress::levels_active() {
    ProfileScope scope("CampaignRandomLevelProgress::levels_active()");
    const CampaignRandomLevel* random = campaign_random_();
    if (!random)
        return {};
    // A stored draw that an updated campaign no longer holds could never complete.
    if (!m_level_random.empty()) {
        const math::Vector2<int> id = parse_level_id2(m_level_random);
        // The numbers must lead to a level, and the id built from them must equal the stored one,
        // which rejects an id written in another form.
        if (!two_part_level(random->chapters(), id) || make_level_id2(id.x, id.y) != m_level_random)
            m_level_random.clear();
    }
    if (m_level_random.empty()) {
        // The cast gives null when no chapter is left, so no draw is made; a chapter found here
        // also means that the index below lies within the list.
        if (dynamic_cast<const ChapterDescriptorArray*>(chapter_curr())) {
            const std::uint32_t chapter = chapter_curr_index();
            const ChapterDescriptorArray& levels = *random->chapters()[chapter];
            std::vector<BasicStrDup> candidates;
            for (std::size_t l = 0; l < levels.levels.size(); ++l) {
                BasicStrDup level_id =
                    make_level_id2(static_cast<int>(chapter), static_cast<int>(l));
                if (!level_info(level_id).complete)
                    candidates.push_back(std::move(level_id));
            }
            // The size test keeps the remainder from dividing by 0. With 3 candidates, a random 17
            // gives 17 % 3 = 2, the third of them.
            if (!candidates.empty())
                m_level_random =
                    candidates[static_cast<std::size_t>(win::rand()) % candidates.size()];
        }
    }
    if (m_level_random.empty())
        return {};
    return {m_level_random};
}

std::int32_t CampaignRandomLevelProgress::level_action_curr_index(const BasicStrDup& level_id) {
    return level_info(level_id).action_index_;
}

LevelInfo& CampaignRandomLevelProgress::level_info(const BasicStrDup& level_id) {
    const math::Vector2<int> id = parse_level_id2(level_id);
    if (LevelInfo* info = level_tables::record(m_levels_info, id.x, id.y))
        return *info;
    // These records are left out of write() and are lost at the next read or restart.
    return m_levels_info_outside[level_id];
}

bool CampaignRandomLevelProgress::campaign_kind_check() const {
    return campaign_ptr_() && campaign_ptr_()->type() == campaign_type_random_level;
}

} // namespace zorva::game::core
