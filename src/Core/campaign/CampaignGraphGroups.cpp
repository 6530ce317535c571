/*
 * Answers lookups by level id and by group id for a campaign whose chapters hold groups and whose
 * groups hold levels. The constructor reads the chapters once, and the lookups parse their id and
 * go through group_ to reach a group. Level ids carry three numbers and group ids two, and the two
 * formats differ in the blank after the separator, so one kind of id cannot stand in for the
 * other.
 */
#include "Core/campaign/CampaignGraphGroups.h"

#include "Core/campaign/campaign_xml.h"
#include "Core/progress/CampaignGraphGroupsProgress.h"
#include "lib/converters/vector_strings.h"
#include "lib/gui_services/value_texts.h"
#include "zorva/log/LogChannel.h"

namespace zorva::game::core {

namespace {

// The report text shared by level_button_id and group_levels, the two lookups that need a valid
// group but no valid level.
constexpr const char* k_group_range =
    "chapter < m->chapters.size() && group < m->chapters[chapter].groups.size()";

} // namespace

CampaignGraphGroups::CampaignGraphGroups()
    : CampaignBase(campaign_type_graph_groups),
      m_chapters(read_chapters<ChapterGraphGroupsDescriptor>(campaign_xml())) {}

CampaignGraphGroups::~CampaignGraphGroups() = default;

std::unique_ptr<CampaignProgressBase> CampaignGraphGroups::create_progress() const {
    return std::make_unique<CampaignGraphGroupsProgress>();
}

std::vector<BasicStrDup> CampaignGraphGroups::level_ids() const {
    std::vector<BasicStrDup> ids;
    for (std::size_t chapter = 0; chapter < m_chapters.size(); ++chapter) {
        const auto& groups = m_chapters[chapter]->groups;
        // A group without levels adds no id but still uses up its number, so the ids of the groups
        // after it do not shift.
        for (std::size_t group = 0; group < groups.size(); ++group) {
            const auto& levels = groups[group].button_descriptor.group_descriptor.levels;
            for (std::size_t level = 0; level < levels.size(); ++level)
                ids.push_back(make_level_id3(static_cast<int>(chapter), static_cast<int>(group),
                                             static_cast<int>(level)));
        }
    }
    return ids;
}

const GroupButtonDescriptor* CampaignGraphGroups::group_(int chapter_number,
                                                         int group_number) const {
    // A negative number is out of range as well.
    const auto chapter = static_cast<unsigned int>(chapter_number);
    // The cast lets one comparison cover both ends of the range: -1 becomes 4294967295 with a
    // 32-bit unsigned int, which no list here reaches.
    const auto group = static_cast<unsigned int>(group_number);
    if (chapter < m_chapters.size() && group < m_chapters[chapter]->groups.size())
        return &m_chapters[chapter]->groups[group].button_descriptor;
    return nullptr;
}

const LevelActionList& CampaignGraphGroups::level_actions(const BasicStrDup& level_id) const {
    const math::Vector3<int> v = parse_level_id3(level_id);
    const GroupButtonDescriptor* group = group_(v.x, v.y);
    const auto level = static_cast<unsigned int>(v.z);
    // The null test has to come first, since group_ gives null for a bad chapter or group. The
    // level number was cast to unsigned above, so a negative one fails the size comparison too.
    if (group && level < group->group_descriptor.levels.size())
        return group->group_descriptor.levels[level];
    ZORVA_EXPECT_MSG(false, "chapter < m->chapters.size() && group < "
                            "m->chapters[chapter].groups.size() && level < "
                            "m->chapters[chapter].groups[group].button_descriptor."
                            "group_descriptor.levels.size()");
    // Static because the caller receives a reference that must stay valid after the return.
    static const LevelActionList empty_actions;
    return empty_actions;
}

std::int32_t CampaignGraphGroups::chapter_index(const BasicStrDup& level_id) const {
    return parse_level_id3(level_id).x;
}

BasicStrDup CampaignGraphGroups::level_button_id(const BasicStrDup& level_id) const {
    const math::Vector3<int> v = parse_level_id3(level_id);
    // Only chapter and group matter here, because all levels of a group share one button: "0;2;0"
    // and "0;2;5" give the same id.
    if (const GroupButtonDescriptor* group = group_(v.x, v.y))
        return group->level_button_id;
    ZORVA_EXPECT_MSG(false, k_group_range);
    return BasicStrDup();
}

BasicStrDup CampaignGraphGroups::group_id(const BasicStrDup& level_id) const {
    const math::Vector3<int> v = parse_level_id3(level_id);
    // The text comes from the gui formatter, which puts a blank after the separator: level "1;2;0"
    // gives group "1; 2". make_level_id2 would give "1;2", which is a different pooled entry and
    // would not compare equal.
    return BasicStrDup(gui::point2i_to_string(math::Point2<int>(v.x, v.y)));
}

std::vector<BasicStrDup> CampaignGraphGroups::group_levels(const BasicStrDup& group_id) const {
    // This parse does not report negative numbers as the parse_level_id functions do; group_
    // rejects them and the report below covers them.
    const lib::Vector2I v = lib::vector2i_from_string(group_id.str(), true);
    const GroupButtonDescriptor* group = group_(v.x, v.y);
    if (!group) {
        ZORVA_EXPECT_MSG(false, k_group_range);
        return {};
    }
    // The ids are rebuilt from the parsed numbers, so the blank of the group id does not carry
    // over: "1; 2" gives "1;2;0", "1;2;1" and so on, the same entries that level_ids lists.
    std::vector<BasicStrDup> ids;
    for (std::size_t level = 0; level < group->group_descriptor.levels.size(); ++level)
        ids.push_back(make_level_id3(v.x, v.y, static_cast<int>(level)));
    return ids;
}

} // namespace zorva::game::core
