/*
 * Turns the numbered nodes of the campaign file into chapters, levels, groups and action lists. A
 * chapter's read first lets the base class decide whether the chapter exists, then reads the
 * automatic start level and the levels or groups through the helpers at the top. Each list counts
 * up from 0 and stops at its first missing entry, so a position in a list equals the number in the
 * file; level ids and activation indices depend on that.
 */
#include "Core/campaign/Chapters.h"

#include "Core/campaign/CampaignBase.h"
#include "lumo/xml/XmlAttributesReader.h"
#include "zorva/log/LogChannel.h"
#include "zorva/text/text_helpers.h"

#include <limits>

namespace zorva::game::core {

namespace {

// The actions below the path, up to the first that does not load; whether any loaded.
bool read_actions_(const lumo::XmlAttributesReader& reader, const std::string& path,
                   LevelActionList& actions) {
    // A new descriptor is made on each turn because the last one was moved away. The loop ends
    // both at a missing action and at one whose attributes are incomplete; an unknown type raises
    // and leaves the loop that way.
    for (int k = 0;; ++k) {
        LevelActionDescriptor action;
        if (!action.load(reader, path + "/action" + to_string_int(k)))
            break;
        actions.push_back(std::move(action));
    }
    // This tells whether any action loaded only because the callers pass in an empty list.
    return !actions.empty();
}

// False without "level_button_id"; a level without actions is still read.
bool read_button_(const lumo::XmlAttributesReader& reader, const std::string& path,
                  LevelButtonDescriptor& button) {
    const std::string key = path + "/@level_button_id";
    if (!reader.exist(key))
        return false;
    button.level_button_id = BasicStrDup(reader.value_or_empty(key));
    // The result is ignored on purpose: the button marks that the level exists, so a level without
    // actions keeps its place and the levels after it keep their numbers.
    read_actions_(reader, path, button.actions);
    return true;
}

// The numbered attribute's values up to the first gap.
std::vector<std::int32_t> read_indices_(const lumo::XmlAttributesReader& reader,
                                        const std::string& key_prefix) {
    std::vector<std::int32_t> indices;
    // With the numbers 0, 1 and 3 present, the values of 0 and 1 are returned and 3 is not
    // reached.
    for (int n = 0;; ++n) {
        const std::string key = key_prefix + to_string_int(n);
        if (!reader.exist(key))
            break;
        indices.push_back(reader.get<int>(key, 0));
    }
    return indices;
}

// The two overloads let read_levels_ serve both level types; the type of the level chosen there
// selects the one that is called.
bool read_level_(const lumo::XmlAttributesReader& reader, const std::string& path,
                 LevelButtonDescriptor& level) {
    return read_button_(reader, path, level);
}

bool read_level_(const lumo::XmlAttributesReader& reader, const std::string& path,
                 GraphLevelDescriptor& level) {
    if (!read_button_(reader, path, level.button_descriptor))
        return false;
    // An empty list means that the level waits for no other. The values are not compared with the
    // number of levels in the chapter.
    level.level_for_activation = read_indices_(reader, path + "/@level_for_activation_");
    return true;
}

// The levels "/level" 0, 1, ... of the chapter, up to the first without a button.
template <class Level>
std::vector<Level> read_levels_(const lumo::XmlAttributesReader& reader,
                                const std::string& chapter_path) {
    std::vector<Level> levels;
    for (int j = 0;; ++j) {
        Level level;
        if (!read_level_(reader, chapter_path + "/level" + to_string_int(j), level))
            break;
        levels.push_back(std::move(level));
    }
    return levels;
}

} // namespace

ChapterDescriptor::~ChapterDescriptor() = default;

bool ChapterDescriptor::read(const lumo::XmlAttributesReader& reader, const std::string& path) {
    const std::string background_key = path + "/@background";
    const std::string animation_key = path + "/@animation_3d_path";
    // Either attribute is enough to make the chapter exist; the one that is absent is stored as an
    // empty text.
    if (!reader.exist(background_key) && !reader.exist(animation_key))
        return false;
    background = reader.value_or_empty(background_key);
    animation_3d_path = reader.value_or_empty(animation_key);
    return true;
}

BasicStrDup ChapterDescriptor::read_start_level_auto_(const lumo::XmlAttributesReader& reader,
                                                      const std::string& path) const {
    // The default of -1 sends an absent attribute down the same path as a negative value. In
    // chapter 2 a value of 3 gives "2;3"; whether the chapter has a level 3 is not checked, and it
    // could not be here, since the levels are read afterwards.
    const int level = reader.get<int>(path + "/@start_level_auto", -1);
    return level < 0 ? BasicStrDup() : make_level_id2(index, level);
}

bool ChapterDescriptorArray::read(const lumo::XmlAttributesReader& reader,
                                  const std::string& path) {
    // The base read comes first because its false ends the chapter list in read_chapters; levels
    // below a chapter without background and animation are therefore not read.
    if (!ChapterDescriptor::read(reader, path))
        return false;
    m_start_level_auto = read_start_level_auto_(reader, path);
    levels = read_levels_<LevelButtonDescriptor>(reader, path);
    return true;
}

bool ChapterGraphDescriptor::read(const lumo::XmlAttributesReader& reader,
                                  const std::string& path) {
    if (!ChapterDescriptor::read(reader, path))
        return false;
    m_start_level_auto = read_start_level_auto_(reader, path);
    levels = read_levels_<GraphLevelDescriptor>(reader, path);
    return true;
}

const GraphLevelDescriptor& ChapterGraphDescriptor::level(std::size_t index) const {
    // The index is unsigned, so this one comparison is the whole range check.
    if (index < levels.size())
        return levels[index];
    ZORVA_EXPECT_MSG(false, "index < levels.size()");
    static const GraphLevelDescriptor empty_level;
    return empty_level;
}

bool ChapterGraphGroupsDescriptor::read(const lumo::XmlAttributesReader& reader,
                                        const std::string& path) {
    if (!ChapterDescriptor::read(reader, path))
        return false;
    m_start_level_auto = read_start_level_auto_(reader, path);
    for (int j = 0;; ++j) {
        const std::string group_path = path + "/group" + to_string_int(j);
        const std::string button_key = group_path + "/@level_button_id";
        // The button decides whether the group exists, as it does for a level in the other kinds.
        // A group with a button but no levels is still kept, so later groups keep their numbers.
        if (!reader.exist(button_key))
            break;
        GraphGroupDescriptor group;
        group.button_descriptor.level_button_id = BasicStrDup(reader.value_or_empty(button_key));
        std::vector<LevelActionList>& group_levels =
            group.button_descriptor.group_descriptor.levels;
        // Group levels have no button to mark them, so their actions do: if level0 and level2 have
        // actions and level1 has none, the group ends up with one level.
        for (int k = 0;; ++k) {
            LevelActionList actions;
            // A group level without actions ends the group.
            if (!read_actions_(reader, group_path + "/level" + to_string_int(k), actions))
                break;
            group_levels.push_back(std::move(actions));
        }
        // These are group numbers within the same chapter, read from the group's own node and not
        // from its levels.
        group.group_for_activation = read_indices_(reader, group_path + "/@group_for_activation_");
        groups.push_back(std::move(group));
    }
    return true;
}

// The result counts actions of all types, not games: for dialog, comics, game it is 2.
unsigned int first_game_action_index(const LevelActionList& actions) {
    for (std::size_t i = 0; i < actions.size(); ++i)
        if (actions[i].type == LevelActionDescriptor::game)
            return static_cast<unsigned int>(i);
    // Zero is a valid position, so "none" needs a value outside the list; callers have to test for
    // it before they index.
    return std::numeric_limits<unsigned int>::max();
}

} // namespace zorva::game::core
