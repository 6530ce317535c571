#include "logic/marking/LevelMarkingData.h"

#include "framework/services/archive/pak.h"
#include "lib/containers/IndexedFlags.h"
#include "lib/converters/key_values.h"
#include "logic/game/Game.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/tasks/TaskList.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/resources/PakIFStream.h"
#include "lumo/xml/XmlAttributesReader.h"
#include "lumo/xml/XmlNodeReader.h"
#include "platform/core/codepage.h"
#include "platform/crt/stdlib.h"
#include "platform/win32/message_box.h"
#include "zorva/errors/raise.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"

#include <iterator>

namespace zorva::game::logic {

namespace {

constexpr const char* k_unit = ".\\logic\\LevelMarkingData";

// A set of the play mode this names is preferred to the random draw; for trying one play.
lumo::ConfigValueReadOnly<std::string> g_play_mode_prefer("debug/@play_mode_prefer", "");

// The designers' messages are in code page 1251, as every narrow text.
// "Не загружен файл уровня fname = \""
constexpr const char* k_level_not_loaded = "\xCD\xE5 \xE7\xE0\xE3\xF0\xF3\xE6\xE5\xED "
                                           "\xF4\xE0\xE9\xEB \xF3\xF0\xEE\xE2\xED\xFF fname = \"";

// The last component of the path: after its last "/" or "\".
std::string level_name_(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::int32_t int_or_zero_(const lumo::XmlAttributesReader& reader, const std::string& key) {
    return reader.get<int>(key, 0);
}

} // namespace

void LevelMarkingData::load(const LevelMarkingLoadData& load_data) {
    m_level_file_path_without_ext = load_data.level_file_path_without_ext;
    load_(load_data, true);
}

void LevelMarkingData::load_(const LevelMarkingLoadData& load_data, [[maybe_unused]] bool check) {
    ProfileScope scope("LevelMarkingData::load()");
    m_play_params.clear();
    m_windows.clear();
    m_planes.clear();
    m_places.clear();
    m_dyn_objs.clear();
    m_dyn_objs_xml.clear();
    m_music_playlist.clear();
    m_ambient_sounds_file.clear();
    m_dialogs.start_dialog_id.clear();
    m_dialogs.complete_dialog_id.clear();
    m_next_id = 0;

    const std::string& level_path = load_data.level_file_path_without_ext;
    const std::string description_path = level_path + ".xml";
    load_level_xml(load_data, description_path);

    const std::string marking_file = level_data_files(level_path).level_marking_file;
    [[maybe_unused]] bool has_file = false;
    if (!marking_file.empty() && pak_file_exists(marking_file.c_str())) {
        lumo::PakIFStream stream(marking_file);
        load_user_marking(stream);
        has_file = true;
        // The level goes on with what was read before the damage; the designer learns why.
        if (stream.fail())
            log_error.message("The marking file cannot be read whole: ")
                << marking_file << std::endl;
    }
    // The dynamic objects of the description, the choice of those in use and, when check is
    // set, the checks of the places follow the marking file's reading.

    const lumo::xml::XmlNodeReader document(description_path);
    if (m_play_params.empty())
        return;
    ObjsDataManager no_objs_data;
    const ObjsDataManager& objs_data =
        load_data.objs_data_manager ? *load_data.objs_data_manager : no_objs_data;
    m_play_params.front().necessary_objects->apply_score_groups(
        objs_data, document, "root/level/play_params/necessary_objects", m_places);
    for (std::size_t i = 0; i < m_play_params.size(); ++i)
        m_play_params[i].necessary_objects->apply_score_groups(
            objs_data, document,
            "root/level/play_params" + std::to_string(i) + "/necessary_objects", m_places);
}

void LevelMarkingData::load_level_xml(const LevelMarkingLoadData& load_data,
                                      const std::string& path) {
    ProfileScope scope("LevelMarkingData::load_level_xml()");
    static const std::string k_no_play_params =
        win::utf8_to_cp1251("В level.xml не прописаны или прописаны некорректно play_params");
    lumo::XmlAttributesReader reader;
    if (!reader.load(path))
        raise_runtime_error(
            SourcePosition{k_unit, 981, "zorva::game::logic::LevelMarkingData::load_level_xml"},
            "Could not open: " + path);
    ZORVA_EXPECT(load_data.objs_data_manager);
    ObjsDataManager no_objs_data;
    const ObjsDataManager& objs_data =
        load_data.objs_data_manager ? *load_data.objs_data_manager : no_objs_data;

    m_play_params.clear();
    for (int i = -1;; ++i) {
        const std::string set_path =
            i < 0 ? std::string("level/play_params") : "level/play_params" + std::to_string(i);
        m_play_params.emplace_back();
        if (m_play_params.back().load_xml(objs_data, path, reader, set_path))
            continue;
        m_play_params.pop_back();
        if (i >= 0)
            break;
    }
    ZORVA_EXPECT_MSG(!m_play_params.empty(), k_no_play_params);

    m_windows.clear();
    for (int n = 0;; ++n) {
        const std::string window = "level/window" + std::to_string(n);
        if (!reader.exist(window + "/@position") || !reader.exist(window + "/@dimensions"))
            break;
        const lib::Vector2I position =
            lib::vector2i_from_string(reader.value_or_empty(window + "/@position"), true);
        const lib::Vector2I dimensions =
            lib::vector2i_from_string(reader.value_or_empty(window + "/@dimensions"), true);
        m_windows.push_back({position.x, position.y, dimensions.x, dimensions.y});
    }

    m_planes.clear();
    for (int n = 0;; ++n) {
        const std::string key = "level/plane" + std::to_string(n) + "/@dimensions";
        if (!reader.exist(key))
            break;
        m_planes.push_back(lib::vector2i_from_string(reader.value_or_empty(key), true));
    }

    // The persons ("level/persons/person_" + n) are read here with the persons' description.

    const std::string level_name = level_name_(load_data.level_file_path_without_ext);
    m_music_playlist =
        reader.value_or("level/music/@playlist", "data/music/" + level_name + ".txt");
    m_ambient_sounds_file = "data/sound/game/amb/" + level_name + ".xml";

    ZORVA_EXPECT_MSG(reader.exist("level/@prize"), "level_reader.exists(\"level/@prize\")");
    m_prize = int_or_zero_(reader, "level/@prize");
    ZORVA_EXPECT_MSG(reader.exist("level/results-default/@result_default"),
                     "level_reader.exists(\"level/results-default/@result_default\")");
    ZORVA_EXPECT_MSG(reader.exist("level/results-default/@result_default_delta"),
                     "level_reader.exists(\"level/results-default/@result_default_delta\")");
    m_result_default = int_or_zero_(reader, "level/results-default/@result_default");
    m_result_default_delta = int_or_zero_(reader, "level/results-default/@result_default_delta");

    m_dialogs.start_dialog_id = reader.value_or_empty("level/@start_dialog_id");
    m_dialogs.complete_dialog_id = reader.value_or_empty("level/@complete_dialog_id");
    m_dialogs.a3d_play_time_min_before_level_complete =
        lib::float_by_key(reader, "level/@a3d_play_time_min_before_level_complete", 0.0f);
}

LevelDataFiles LevelMarkingData::level_data_files(const std::string& level_file_path_without_ext) {
    ProfileScope scope("LevelMarkingData::level_data_files()");
    const std::string& p = level_file_path_without_ext;
    LevelDataFiles files;
    lumo::XmlAttributesReader level;
    const std::string level_path = p + ".xml";
    if (!level.load(level_path)) {
        ZORVA_EXPECT_MSG(false, k_level_not_loaded + level_path + "\"");
        return files;
    }
    files.level_marking_file =
        lumo::xml::value_by_path(level, "level/@level_marking_file_path", p + ".dat");
    files.objs_data_file =
        lumo::xml::value_by_path(level, "level/@objs_data_file_path", p + "_objs.xml");
    files.shadows_data_file =
        lumo::xml::value_by_path(level, "level/@shadows_data_file_path", p + "_shadows.xml");
    files.light_sources_data_file = lumo::xml::value_by_path(
        level, "level/@light_sources_data_file_path", p + "_light_sources.xml");
    return files;
}

lib::Vector2I LevelMarkingData::window_size(const std::string& path) {
    lumo::XmlAttributesReader reader;
    const std::string position_key = "level/window0/@position";
    const std::string dimensions_key = "level/window0/@dimensions";
    if (reader.load(path) && reader.exist(position_key) && reader.exist(dimensions_key)) {
        lib::vector2i_from_string(reader.value_or_empty(position_key), true);
        return lib::vector2i_from_string(reader.value_or_empty(dimensions_key), true);
    }
    ZORVA_EXPECT_MSG(false, "Could not load window_size for level = " + path);
    return {0, 0};
}

PlayParams& LevelMarkingData::play_params_rand() {
    const std::string& prefer = g_play_mode_prefer.value();
    if (!prefer.empty()) {
        const std::int32_t mode = play_mode_from_str(prefer);
        for (PlayParams& params : m_play_params)
            if (params.play_mode == mode)
                return params;
    }
    if (m_play_params.empty())
        raise_runtime_error(
            SourcePosition{k_unit, 698, "zorva::game::logic::LevelMarkingData::play_params_rand"},
            "LevelMarkingData::m_play_params.empty()");
    const auto index = static_cast<std::size_t>(win::rand()) % m_play_params.size();
    return m_play_params[index];
}

bool LevelMarkingData::check_marking(Game& game) {
    static const std::string k_cannot_fill = win::utf8_to_cp1251(
        "Алгоритм авторазметки не всегда сможет заполнить уровень в соответствии с заданием "
        "(m_level_file_path_without_ext = ");
    const std::vector<Place> places(m_places.begin(), m_places.end());
    bool fits = true;
    for (const PlayParams& params : m_play_params)
        if (!params.necessary_objects->check_marking(game, places))
            fits = false;
    if (!fits) {
        const std::string text = k_cannot_fill + m_level_file_path_without_ext + ")";
        win::MessageBoxA(nullptr, text.c_str(), "Error", win::MB_OK);
    }
    return fits;
}

GeneratedLevelObjs LevelMarkingData::generate_objs(Game& game) {
    // Every place is offered until the places of dynamic-object states are known.
    const std::vector<Place> places(m_places.begin(), m_places.end());
    // Whether the campaign took a place's object in another level comes with the campaign's
    // taken-object records; none is taken until then.
    const lib::IndexedFlags place_objs_taken(places.size(), false);
    GeneratedLevelObjs result;
    const PlayParams& params = game.play_params();
    ZORVA_EXPECT(params.necessary_objects);
    if (!params.necessary_objects)
        return result;
    params.necessary_objects->generate_objs(result, game, places, place_objs_taken,
                                            params.random_filling_percentage,
                                            params.not_everpresent_objects_percentage);
    ZORVA_EXPECT(result.task_list);
    if (result.task_list)
        result.task_list->set_necessary_action(params.necessary_action.title_key,
                                               params.necessary_action.dyn_obj_id);
    return result;
}

void LevelMarkingData::set_places(const std::list<Place>& places) {
    if (&places != &m_places)
        m_places = places;
}

} // namespace zorva::game::logic
