// The chapters of a campaign and what they hold, as read from the campaign file: levels with
// their map buttons and action lists, the graph of levels that open one another, and the
// groups of levels of graph-groups campaigns. Plain values, held by the campaign kinds and read
// by the progress kinds; every list ends at its first missing entry.
#pragma once

#include "Core/campaign/CampaignBase.h"
#include "Core/campaign/LevelActionDescriptor.h"
#include "zorva/text/BasicStrDup.h"
#include "zorva/text/text_helpers.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zorva::lumo {
class XmlAttributesReader;
}

namespace zorva::game::core {

// One level as the map shows it.
struct LevelButtonDescriptor {
    BasicStrDup level_button_id; // the map button that stands for the level
    LevelActionList actions;
};

// A level of a graph chapter.
struct GraphLevelDescriptor {
    LevelButtonDescriptor button_descriptor;
    std::vector<std::int32_t> level_for_activation; // levels of the chapter to complete first
};

// The levels of a group, one action list each.
struct GroupDescriptor {
    std::vector<LevelActionList> levels;
};

// A group as the map shows it: one button for all its levels.
struct GroupButtonDescriptor {
    BasicStrDup level_button_id;
    GroupDescriptor group_descriptor;
};

// A group of a graph-groups chapter.
struct GraphGroupDescriptor {
    GroupButtonDescriptor button_descriptor;
    std::vector<std::int32_t> group_for_activation; // groups of the chapter to complete first
};

class ChapterDescriptor {
public:
    explicit ChapterDescriptor(std::int32_t index_) : index(index_) {}
    virtual ~ChapterDescriptor();

    // The level the map starts by itself; empty for none.
    virtual const BasicStrDup& start_level_auto() const = 0;
    // False, ending the chapter list, when the chapter has neither a background nor an
    // animation. P is "campaign/chapter" and the index.
    virtual bool read(const lumo::XmlAttributesReader& reader, const std::string& path);

    std::int32_t index;            // the chapter's place in the campaign
    std::string background;        // the map's background for the chapter
    std::string animation_3d_path; // the map's 3D animation for the chapter

protected:
    // "start_level_auto" as "index;value", or empty when absent or negative.
    BasicStrDup read_start_level_auto_(const lumo::XmlAttributesReader& reader,
                                       const std::string& path) const;
};

// A flat set of levels: the random-level campaign's chapter.
class ChapterDescriptorArray : public ChapterDescriptor {
public:
    using ChapterDescriptor::ChapterDescriptor;
    const BasicStrDup& start_level_auto() const override { return m_start_level_auto; }
    bool read(const lumo::XmlAttributesReader& reader, const std::string& path) override;

    std::vector<LevelButtonDescriptor> levels;

private:
    BasicStrDup m_start_level_auto;
};

// A graph of levels: the graph campaign's chapter.
class ChapterGraphDescriptor : public ChapterDescriptor {
public:
    using ChapterDescriptor::ChapterDescriptor;
    const BasicStrDup& start_level_auto() const override { return m_start_level_auto; }
    bool read(const lumo::XmlAttributesReader& reader, const std::string& path) override;

    std::size_t levels_num() const { return levels.size(); }
    // A bad index is reported and gives an empty level.
    const GraphLevelDescriptor& level(std::size_t index) const;

    std::vector<GraphLevelDescriptor> levels;

private:
    BasicStrDup m_start_level_auto;
};

// A graph of groups: the graph-groups campaign's chapter.
class ChapterGraphGroupsDescriptor : public ChapterDescriptor {
public:
    using ChapterDescriptor::ChapterDescriptor;
    const BasicStrDup& start_level_auto() const override { return m_start_level_auto; }
    bool read(const lumo::XmlAttributesReader& reader, const std::string& path) override;

    std::vector<GraphGroupDescriptor> groups;

private:
    BasicStrDup m_start_level_auto; // a two-part id, as in the other kinds
};

// The chapters "campaign/chapter0", 1, ... up to the first that does not read. What was read is
// freed when a later chapter raises.
template <class Chapter>
std::vector<std::unique_ptr<const Chapter>> read_chapters(const lumo::XmlAttributesReader& reader) {
    std::vector<std::unique_ptr<const Chapter>> chapters;
    for (int i = 0;; ++i) {
        auto chapter = std::make_unique<Chapter>(i);
        if (!chapter->read(reader, "campaign/chapter" + to_string_int(i)))
            break;
        chapters.push_back(std::move(chapter));
    }
    return chapters;
}

// What a two-part id names among the levels of array and graph chapters.
inline const LevelButtonDescriptor& button_of(const LevelButtonDescriptor& level) {
    return level;
}
inline const LevelButtonDescriptor& button_of(const GraphLevelDescriptor& level) {
    return level.button_descriptor;
}

// "chapter;level" of every level, chapter by chapter.
template <class Chapter>
std::vector<BasicStrDup>
two_part_level_ids(const std::vector<std::unique_ptr<const Chapter>>& chapters) {
    std::vector<BasicStrDup> ids;
    for (std::size_t chapter = 0; chapter < chapters.size(); ++chapter)
        for (std::size_t level = 0; level < chapters[chapter]->levels.size(); ++level)
            ids.push_back(make_level_id2(static_cast<int>(chapter), static_cast<int>(level)));
    return ids;
}

// The level of a parsed two-part id; null when either number is out of range, a negative one
// included.
template <class Chapter>
const LevelButtonDescriptor*
two_part_level(const std::vector<std::unique_ptr<const Chapter>>& chapters,
               const math::Vector2<int>& id) {
    const auto chapter = static_cast<unsigned int>(id.x);
    const auto level = static_cast<unsigned int>(id.y);
    if (chapter < chapters.size() && level < chapters[chapter]->levels.size())
        return &button_of(chapters[chapter]->levels[level]);
    return nullptr;
}

// The position of the first hidden-object game of the list; the all-ones value for none.
unsigned int first_game_action_index(const LevelActionList& actions);

} // namespace zorva::game::core
