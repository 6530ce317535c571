// One play-parameter set of a level: the play mode and the necessary-objects kind that fills the
// level for it, the filling's two percentages, the task list's title key, the necessary action
// and the three bonus blocks. The level marking reads a level's sets and draws one per play; the
// level game keeps a copy and saves it with the level. Copies share the kind and the bonus
// blocks. The word tables of the play modes, task-list types, image types and pairs task modes
// live here too.
#pragma once

#include "logic/objects/records/NecessaryActionData.h"
#include "logic/tasks/lists/task_list_type.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zorva::io {
class IStream;
class OStream;
} // namespace zorva::io
namespace zorva::lumo {
class XmlAttributesReader;
}

namespace zorva::game::logic {

struct BonusGoodClicksParams;
struct BonusGroupParams;
struct BonusWithoutTipsParams;
class NecessaryObjects;
class ObjsDataManager;

// The picture the by-image play shows for a task element.
enum ImageType : std::int32_t {
    image_type_contour = 0,
    image_type_icon = 1,
    image_type_part = 2,
};

// What makes two objects a pair in the pairs play: the same title, or the same title and keys.
enum SearchPairsTaskMode : std::int32_t {
    search_pairs_task_mode_titles = 0,
    search_pairs_task_mode_num = 1,
};

// Case counts in every table. An unknown word raises "Wrong play_mode: " (and so on) with the
// word.
play_mode play_mode_from_str(const std::string& word);
task_list_type task_list_type_from_str(const std::string& word);
// A value outside the table is logged ("Not exists string for TaskListType = ") and gives "".
std::string task_list_type_to_str(std::int32_t type);
ImageType image_type_from_str(const std::string& word);
SearchPairsTaskMode search_pairs_task_mode_from_str(const std::string& word);

struct PlayParams {
    // No kind, and three new, absent bonus blocks.
    PlayParams();

    // Reads the set at the path of the level description's flat table (and of the node tree it
    // loads itself from the file). False, with nothing changed, when the set has no play mode.
    // An unknown word, a value that is no number, or a kind whose data is wrong raises.
    bool load_xml(const ObjsDataManager& objs_data_manager, const std::string& file_path,
                  const lumo::XmlAttributesReader& reader, const std::string& path);

    // Version 0: the mode, the two percentages, the kind by reference (shared again on
    // reading), the necessary action, the title key and the three bonus blocks.
    void write(zorva::io::OStream& stream) const;
    void read(zorva::io::IStream& stream);

    std::int32_t play_mode = -1;                         // a play_mode; -1 until read
    float random_filling_percentage = 0.0f;              // the filling's first percentage
    std::shared_ptr<NecessaryObjects> necessary_objects; // fills the level for the mode
    NecessaryActionData necessary_action;                // handed to the filled task list
    std::string tasks_list_title_key;                    // skin text key of the list's title
    float not_everpresent_objects_percentage = 100.0f;   // the filling's second percentage
    std::shared_ptr<BonusGroupParams> bonus_group_params;
    std::shared_ptr<BonusGoodClicksParams> bonus_good_clicks_params;
    std::shared_ptr<BonusWithoutTipsParams> bonus_without_tips_params;
    // The set's path in the level description ("level/play_params0"); not saved.
    std::string xml_path;
};

} // namespace zorva::game::logic
