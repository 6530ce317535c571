/*
 * Turns the play attributes of a level description into typed parameters, and writes and reads the
 * same parameters as a binary record. Loading first settles the play mode, which decides the class
 * of the necessary objects; these read their own node and are checked against the object data
 * before the action and the bonus blocks are read. Mode words are translated through tables whose
 * positions are the enum values. The record has no field tags, so writing and reading must keep
 * the same order.
 */
#include "logic/marking/PlayParams.h"

#include "lib/converters/key_values.h"
#include "logic/marking/NecessaryObjectsDifferences.h"
#include "logic/marking/NecessaryObjectsImages.h"
#include "logic/marking/NecessaryObjectsKeys.h"
#include "logic/marking/NecessaryObjectsPairs.h"
#include "logic/marking/NecessaryObjectsTitles.h"
#include "logic/objdata/level/BonusParams.h"
#include "lumo/xml/XmlAttributesReader.h"
#include "lumo/xml/XmlNodeReader.h"
#include "platform/core/codepage.h"
#include "zorva/errors/raise.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/ref_streams.h"
#include "zorva/log/LogChannel.h"

#include <array>

namespace zorva::game::logic {

namespace {

constexpr const char* k_play_params_unit = ".\\logic\\PlayParams";
// First byte of the record. The reader takes it off the stream without comparing it, so a new
// layout would need a test there as well as a new value here.
constexpr std::uint8_t k_play_params_version = 0;

// A word's position is cast straight to the enum, so the order here must match play_mode:
// "by_image" at index 3 becomes the value 3. The tables below work the same way.
constexpr std::array<const char*, 5> k_play_modes = {"by_title", "search_pairs",
                                                     "search_differences", "by_image", "by_keys"};
constexpr std::array<const char*, 5> k_task_list_types = {"titles", "pairs", "differences",
                                                          "images", "groups"};
constexpr std::array<const char*, 3> k_image_types = {"contour", "icon", "part"};
constexpr std::array<const char*, 2> k_task_modes = {"titles", "num"};

// The words within each table here are distinct, so both directions find the same index and differ
// only in the order of comparison.
enum class Search { from_last, from_first };

// The value of the word: its index in the table, searched in the given direction. An unknown
// word raises the error text followed by the word.
template <class Value, std::size_t N>
Value value_of_word_(const std::array<const char*, N>& words, const std::string& word,
                     Search search, const char* error, const SourcePosition& position) {
    for (std::size_t k = 0; k < N; ++k) {
        // With five words, from_last visits 4, 3, 2, 1, 0 and from_first visits 0 to 4.
        const std::size_t i = search == Search::from_last ? N - 1 - k : k;
        if (word == words[i])
            return static_cast<Value>(i);
    }
    // Reached when no word matches, an empty one included. There is no value to return, so the
    // raise must not come back.
    raise_runtime_error(position, error + word);
}

// Fresh blocks read from the stream or the description: the old ones may be shared with copies.
template <class Block, class Read>
std::shared_ptr<Block> read_block_(const Read& read) {
    auto block = std::make_shared<Block>();
    read(*block);
    return block;
}

} // namespace

play_mode play_mode_from_str(const std::string& word) {
    return value_of_word_<play_mode>(
        k_play_modes, word, Search::from_last, "Wrong play_mode: ",
        SourcePosition{k_play_params_unit, __LINE__, "zorva::game::logic::play_mode_from_str"});
}

task_list_type task_list_type_from_str(const std::string& word) {
    return value_of_word_<task_list_type>(
        k_task_list_types, word, Search::from_last, "Wrong task_list_type: ",
        SourcePosition{k_play_params_unit, __LINE__,
                       "zorva::game::logic::task_list_type_from_str"});
}

// Unlike the parsers, this does not raise on an unknown value: 3 gives "images", while 5 or -1 is
// logged and gives an empty string. The sign is tested before the cast, which would turn a
// negative number into a huge index.
std::string task_list_type_to_str(std::int32_t type) {
    if (type < 0 || static_cast<std::size_t>(type) >= k_task_list_types.size()) {
        log_error.message("Not exists string for TaskListType = ") << type << std::endl;
        return {};
    }
    return k_task_list_types[static_cast<std::size_t>(type)];
}

ImageType image_type_from_str(const std::string& word) {
    return value_of_word_<ImageType>(
        k_image_types, word, Search::from_first, "Wrong image_type: ",
        SourcePosition{k_play_params_unit, __LINE__, "zorva::game::logic::image_type_from_str"});
}

SearchPairsTaskMode search_pairs_task_mode_from_str(const std::string& word) {
    return value_of_word_<SearchPairsTaskMode>(
        k_task_modes, word, Search::from_first, "Wrong task_mode: ",
        SourcePosition{k_play_params_unit, __LINE__,
                       "zorva::game::logic::search_pairs_task_mode_from_str"});
}

// The blocks exist from the start because write calls them without a null test.
PlayParams::PlayParams()
    : bonus_group_params(std::make_shared<BonusGroupParams>()),
      bonus_good_clicks_params(std::make_shared<BonusGoodClicksParams>()),
      bonus_without_tips_params(std::make_shared<BonusWithoutTipsParams>()) {}

// False means only that the path has no play mode, and no field has changed by then. Unknown words
// and incorrect objects raise instead. Fields are assigned as they are read, so after a raise the
// object can hold a mix of new and earlier values.
bool PlayParams::load_xml(const ObjsDataManager& objs_data_manager, const std::string& file_path,
                          const lumo::XmlAttributesReader& reader, const std::string& path) {
    static const std::string k_wrong_objects =
        win::utf8_to_cp1251("Объекты задания - не корректны");
    const lumo::xml::XmlNodeReader document(file_path);
    const std::string mode_key = path + "/@play_mode";
    if (!reader.exist(mode_key))
        return false;
    play_mode = play_mode_from_str(reader.value_or_empty(mode_key));
    random_filling_percentage =
        lib::float_by_key(reader, path + "/@random_filling_percentage", 0.0f);
    const std::string not_everpresent_key = path + "/@not_everpresent_objects_percentage";
    // A missing share is reported but does not stop the load.
    ZORVA_EXPECT_MSG(reader.exist(not_everpresent_key),
                     "xml_reader.exists(path + \"/@not_everpresent_objects_percentage\")");
    not_everpresent_objects_percentage = lib::float_by_key(reader, not_everpresent_key, 0.0f);

    tasks_list_title_key = reader.value_or_empty(path + "/@tasks_list_title_key");
    // Only these two modes get a title of their own when the attribute is absent or empty; in the
    // others the key stays empty.
    if (tasks_list_title_key.empty()) {
        if (play_mode == play_mode_search_pairs)
            tasks_list_title_key = "menu/tasks_lists/pairs";
        else if (play_mode == play_mode_search_differences)
            tasks_list_title_key = "menu/tasks_lists/differences";
    }

    // For pairs and images, an absent "task_mode" or "image_type" arrives as an empty word, which
    // is in no table, so the load raises before the objects are made.
    switch (play_mode) {
    case play_mode_by_title:
        necessary_objects = std::make_shared<NecessaryObjectsTitles>();
        break;
    case play_mode_search_pairs:
        necessary_objects = std::make_shared<NecessaryObjectsPairs>(
            search_pairs_task_mode_from_str(reader.value_or_empty(path + "/@task_mode")));
        break;
    case play_mode_search_differences:
        necessary_objects = std::make_shared<NecessaryObjectsDifferences>();
        break;
    case play_mode_by_image:
        necessary_objects = std::make_shared<NecessaryObjectsImages>(
            image_type_from_str(reader.value_or_empty(path + "/@image_type")));
        break;
    // The four cases above leave one word of the mode table, "by_keys".
    default:
        necessary_objects = std::make_shared<NecessaryObjectsKeys>();
        break;
    }
    // The node document is addressed from "root", the attribute reader from below it: for the path
    // "level/play" the node is "root/level/play/necessary_objects".
    necessary_objects->read_xml(document, "root/" + path + "/necessary_objects");
    // Has to follow read_xml, because the check is about the objects just loaded.
    if (!necessary_objects->is_data_correct(objs_data_manager))
        raise_runtime_error(SourcePosition{k_play_params_unit, __LINE__,
                                           "zorva::game::logic::PlayParams::load_xml"},
                            k_wrong_objects);

    necessary_action = read_necessary_action(reader, path + "/necessary_action");
    bonus_group_params = read_block_<BonusGroupParams>(
        [&](BonusGroupParams& block) { block.read_xml(reader, path + "/BonusGroupParams"); });
    bonus_good_clicks_params =
        read_block_<BonusGoodClicksParams>([&](BonusGoodClicksParams& block) {
            block.read_xml(reader, path + "/BonusGoodClicksParams");
        });
    bonus_without_tips_params =
        read_block_<BonusWithoutTipsParams>([&](BonusWithoutTipsParams& block) {
            block.read_xml(reader, path + "/BonusWithoutTipsParams");
        });
    // Set last, so it names only a path whose load went through.
    xml_path = path;
    return true;
}

// The necessary objects go out through their pointer, between the numbers and the strings.
// xml_path is not part of the record.
void PlayParams::write(io::OStream& stream) const {
    stream << k_play_params_version << play_mode << random_filling_percentage
           << not_everpresent_objects_percentage << necessary_objects;
    stream.write_string(necessary_action.title_key);
    stream.write_string(necessary_action.dyn_obj_id);
    stream.write_string(tasks_list_title_key);
    bonus_group_params->write(stream);
    bonus_good_clicks_params->write(stream);
    bonus_without_tips_params->write(stream);
}

// Mirrors write field by field; a field added to one must be added to the other at the same place.
// xml_path keeps the value it had.
void PlayParams::read(io::IStream& stream) {
    std::uint8_t version = 0;
    stream >> version >> play_mode >> random_filling_percentage >>
        not_everpresent_objects_percentage >> necessary_objects;
    stream.read_string(necessary_action.title_key);
    stream.read_string(necessary_action.dyn_obj_id);
    stream.read_string(tasks_list_title_key);
    // The generic lambda serves all three block types. The calls below must keep the order group,
    // good clicks, without tips, as each block starts where the one before it ended.
    auto read = [&](auto& block) { block.read(stream); };
    bonus_group_params = read_block_<BonusGroupParams>(read);
    bonus_good_clicks_params = read_block_<BonusGoodClicksParams>(read);
    bonus_without_tips_params = read_block_<BonusWithoutTipsParams>(read);
}

} // namespace zorva::game::logic
