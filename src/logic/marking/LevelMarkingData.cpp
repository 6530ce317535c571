/*
 * Builds a level's marking from its XML description and its marking file, then answers from it. A
 * load reads the play parameters and windows first, the marked places next and the dynamic objects
 * last, because these are walked once per window and look up their places by object name.
 * Afterwards the data serves lookups between places and dynamic objects, the draw of a play set,
 * and the filling of the level, which leaves out the places that show a dynamic object's state.
 */
#include "logic/marking/LevelMarkingData.h"

#include "framework/services/archive/pak.h"
#include "lib/containers/IndexedFlags.h"
#include "lib/converters/key_values.h"
#include "logic/game/CampaignProgressData.h"
#include "logic/game/game/Game.h"
#include "logic/marking/presentation_lookups.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/objects/DynamicObjData.h"
#include "logic/tasks/lists/TaskList.h"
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
#include "zorva/text/text_helpers.h"

#include <algorithm>
#include <map>
#include <memory>

namespace zorva::game::logic {

namespace {

constexpr const char* k_marking_unit = ".\\logic\\LevelMarkingData";

// A set of the play mode this names is preferred to the random draw; for trying one play.
lumo::ConfigValueReadOnly<std::string> g_play_mode_prefer("debug/@play_mode_prefer", "");
// A child place whose positions change is also shown to the designer in a box.
lumo::ConfigValueReadOnly<bool> g_cheating("debug/@cheating", false);

// The designers' messages are in code page 1251, as every narrow text.
// "Не загружен файл уровня fname = \""
constexpr const char* k_level_not_loaded = "\xCD\xE5 \xE7\xE0\xE3\xF0\xF3\xE6\xE5\xED "
                                           "\xF4\xE0\xE9\xEB \xF3\xF0\xEE\xE2\xED\xFF fname = \"";

// The last component of the path: after its last "/" or "\".
std::string level_name_(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    // A path without a separator is returned whole; one that ends in a separator gives an empty
    // name.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::int32_t int_or_zero_(const lumo::XmlAttributesReader& reader, const std::string& key) {
    return reader.get<int>(key, 0);
}

} // namespace

void LevelMarkingData::load(const LevelMarkingLoadData& load_data) {
    // Stored here and not in load_, which takes the path from its argument; check_marking names it
    // later in its message.
    m_level_file_path_without_ext = load_data.level_file_path_without_ext;
    load_(load_data, true);
}

void LevelMarkingData::load_(const LevelMarkingLoadData& load_data, bool check) {
    ProfileScope scope("LevelMarkingData::load()");
    // Whatever an earlier load left must go before anything is read. load_level_xml clears the
    // lists it fills itself, but not m_places, where leftover places would be met by the search by
    // object name.
    m_play_params.clear();
    m_windows.clear();
    m_planes.clear();
    m_places.clear();
    m_dyn_objs.clear();
    m_dyn_objs_xml.clear();
    m_persons.clear();
    m_music_playlist.clear();
    m_ambient_sounds_file.clear();
    m_dialogs.start_dialog_id.clear();
    m_dialogs.complete_dialog_id.clear();
    m_next_id = 0;

    const std::string& level_path = load_data.level_file_path_without_ext;
    const std::string description_path = level_path + ".xml";
    load_level_xml(load_data, description_path);

    // The description is opened once more for this: it may name the marking file itself, and
    // otherwise the level path with .dat is used.
    const std::string marking_file = level_data_files(level_path).level_marking_file;
    bool has_file = false;
    // A marking file that does not exist is no error. The load goes on without its places, and
    // choose_dyn_objs_ learns of it through has_file.
    if (!marking_file.empty() && pak_file_exists(marking_file.c_str())) {
        lumo::PakIFStream stream(marking_file);
        // A level with part of its marking would play wrong or not fill at all; it is refused.
        if (!load_user_marking(stream))
            raise_runtime_error(SourcePosition{k_marking_unit, __LINE__,
                                               "zorva::game::logic::LevelMarkingData::load"},
                                "The marking file cannot be read whole: " + marking_file);
        has_file = true;
    }
    load_dyn_objs_xml(load_data, description_path);
    choose_dyn_objs_(load_data, has_file);
    // An empty manager serves when none was given, so the reference below is bound in both cases.
    // It must be declared in this scope, as the reference may point to it until the end of the
    // load.
    ObjsDataManager no_objs_data;
    const ObjsDataManager& objs_data =
        load_data.objs_data_manager ? *load_data.objs_data_manager : no_objs_data;
    if (check) {
        ProfileScope check_scope("check");
        check_(objs_data);
    }

    // This reader's paths begin with root/, while those of the attribute reader begin with level/;
    // both address the same description.
    const lumo::xml::XmlNodeReader document(description_path);
    if (m_play_params.empty())
        return;
    m_play_params.front().necessary_objects->apply_score_groups(
        objs_data, document, "root/level/play_params/necessary_objects", m_places);
    for (std::size_t i = 0; i < m_play_params.size(); ++i)
        m_play_params[i].necessary_objects->apply_score_groups(
            objs_data, document,
            "root/level/play_params" + std::to_string(i) + "/necessary_objects", m_places);
}

// Reads what the description says apart from the dynamic objects: play sets, windows, planes,
// persons, sounds, prize, default results and dialogs. It does not touch the places.
void LevelMarkingData::load_level_xml(const LevelMarkingLoadData& load_data,
                                      const std::string& path) {
    ProfileScope scope("LevelMarkingData::load_level_xml()");
    static const std::string k_no_play_params =
        win::utf8_to_cp1251("В level.xml не прописаны или прописаны некорректно play_params");
    lumo::XmlAttributesReader reader;
    // An unreadable description ends the load with an exception here, while load_dyn_objs_xml,
    // which opens the same path later, just returns.
    if (!reader.load(path))
        raise_runtime_error(SourcePosition{k_marking_unit, 981,
                                           "zorva::game::logic::LevelMarkingData::load_level_xml"},
                            "Could not open: " + path);
    ZORVA_EXPECT(load_data.objs_data_manager);
    ObjsDataManager no_objs_data;
    const ObjsDataManager& objs_data =
        load_data.objs_data_manager ? *load_data.objs_data_manager : no_objs_data;

    m_play_params.clear();
    // Index -1 means the set without a number. Its absence does not end the search, but the first
    // missing number does: with play_params, play_params0 and play_params2 present, two sets are
    // kept and play_params2 is never reached.
    for (int i = -1;; ++i) {
        const std::string set_path =
            i < 0 ? std::string("level/play_params") : "level/play_params" + std::to_string(i);
        // The set is read in place at the back of the list and taken off again when load_xml
        // refuses it, so a partly read set does not stay.
        m_play_params.emplace_back();
        if (m_play_params.back().load_xml(objs_data, path, reader, set_path))
            continue;
        m_play_params.pop_back();
        if (i >= 0)
            break;
    }
    ZORVA_EXPECT_MSG(!m_play_params.empty(), k_no_play_params);

    m_windows.clear();
    // Windows are numbered from 0 without gaps, and one that lacks either attribute ends the list.
    // Planes below follow the same rule with their single attribute. The number of windows matters
    // beyond this method, as load_dyn_objs_xml loops over it.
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

    m_persons.clear();
    std::unique_ptr<lumo::xml::XmlNodeReader> document; // the persons' lists; read when needed
    for (int n = 0;; ++n) {
        const std::string person = "level/persons/person_" + std::to_string(n);
        // The node document is parsed at most once, for the first person that has one of these
        // attributes. Until then a person with neither ends the loop through the null test below;
        // afterwards load_xml decides where the list ends.
        if (!document && (reader.exist(person + "/@image_path") ||
                          reader.exist(person + "/@dialog_before_task_id")))
            document = std::make_unique<lumo::xml::XmlNodeReader>(path);
        PersonParams params;
        if (!document || !params.load_xml(reader, *document, person))
            break;
        m_persons.push_back(std::move(params));
    }

    const std::string level_name = level_name_(load_data.level_file_path_without_ext);
    // Without a playlist attribute the level's own name gives the file: a level path ending in
    // /attic leads to data/music/attic.txt. The ambient sounds below follow the name in every
    // case.
    m_music_playlist =
        reader.value_or("level/music/@playlist", "data/music/" + level_name + ".txt");
    m_ambient_sounds_file = "data/sound/game/amb/" + level_name + ".xml";

    // int_or_zero_ returns 0 for a missing attribute, so this expectation is what tells a
    // forgotten prize from a prize of 0. The two default results below are treated alike.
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

// Object names are expected to be unique among the places. The walk goes on after a match so that
// a second one is noticed; with several, the last is returned. The result is end() when no place
// has the name, and callers must test for it.
std::list<Place>::iterator LevelMarkingData::find_place_by_obj_name(const BasicStrDup& obj_name) {
    static const std::string k_several = win::utf8_to_cp1251("Несколько точек с obj_name = ");
    auto found = m_places.end();
    for (auto it = m_places.begin(); it != m_places.end(); ++it) {
        if (it->m_obj_creation_data.obj_name != obj_name)
            continue;
        ZORVA_EXPECT_MSG(found == m_places.end(), k_several + obj_name.str());
        found = it;
    }
    return found;
}

// Rebuilds m_dyn_objs_xml from the description. For each object the states are read first, then
// its children are checked against earlier owners and bound to their places, which changes entries
// of m_places as well.
void LevelMarkingData::load_dyn_objs_xml(const LevelMarkingLoadData& load_data,
                                         const std::string& path) {
    ProfileScope scope("LevelMarkingData::load_dyn_objs_xml()");
    static const std::string k_bind_error =
        win::utf8_to_cp1251("Ошибка привязки объекта к DynamicObj с id = ");
    static const std::string k_bind_object =
        win::utf8_to_cp1251(" в level.xml: объект с obj_name = ");
    // The "c" of "c id" has always been a Latin letter in this message.
    static const std::string k_bind_owner =
        win::utf8_to_cp1251(" уже привязан в level.xml к DynamicObj c id = ");

    lumo::XmlAttributesReader reader;
    if (!reader.load(path))
        return;
    lumo::xml::XmlNodeReader document;
    const bool loaded = document.load(path);
    ZORVA_EXPECT(loaded);
    ObjsDataManager no_objs_data;
    const ObjsDataManager& objs_data =
        load_data.objs_data_manager ? *load_data.objs_data_manager : no_objs_data;

    std::map<std::string, std::string> child_owners; // a child's object name: its owner's id
    // The marked states' presentations of each dynamic object's data, from the first window.
    std::map<std::string, std::vector<BasicStrDup>> state_presentations;
    m_dyn_objs_xml.clear();
    // The keys hold no window number, so the same dyn_obj entries are walked for each window, and
    // w goes into the positions of states that have a file of their own. A level without windows
    // gets no dynamic objects.
    for (std::size_t w = 0; w < m_windows.size(); ++w) {
        for (int n = 0;; ++n) {
            const std::string p = "level/dyn_obj" + std::to_string(n);
            if (!reader.exist(p + "/@id"))
                break;
            DynObjInfo info;
            info.id = reader.value_or_empty(p + "/@id");
            ZORVA_EXPECT_MSG(load_data.read_dyn_obj_data, "data.read_dyn_obj_data");
            if (load_data.read_dyn_obj_data)
                info.obj_name = BasicStrDup(load_data.read_dyn_obj_data(path, p));
            info.locked = lib::bool_by_key(reader, p + "/@locked", false);
            info.key_name = reader.value_or_empty(p + "/@key_name");
            const std::string mini_game = p + "/mini_game";
            // A mini-game needs both its type and its id; with one missing, none of its fields are
            // filled, the start sound included.
            if (reader.exist(mini_game + "/@type") && reader.exist(mini_game + "/@id")) {
                info.mini_game_type = reader.value_or_empty(mini_game + "/@type");
                info.mini_game_id = reader.value_or_empty(mini_game + "/@id");
                info.mini_game_start_sound_file_path =
                    reader.value_or_empty(mini_game + "/@start_sound_file_path");
            }
            // Null when the data found is not a DynamicObjData. The states are read all the same,
            // but their presentations are not passed on to the object data.
            const auto dyn_obj_data =
                std::dynamic_pointer_cast<DynamicObjData>(objs_data.obj_data(info.obj_name));
            std::vector<BasicStrDup> presentations;

            // Children are gathered here and bound after the loop, because bind_child_place_ gives
            // a place one position per state and so needs the final number of states.
            std::vector<std::pair<std::size_t, std::string>> children; // state index, name
            // A state has one of two forms: an obj_name, whose marked place supplies the position,
            // or a presentation file with its own plane, position and level. The first number that
            // fits neither ends the list, so states after a gap are not read.
            for (std::size_t k = 0;; ++k) {
                const std::string s = p + "/state" + std::to_string(k);
                DynObjState state;
                if (reader.exist(s + "/@obj_name")) {
                    const BasicStrDup name(reader.value_or_empty(s + "/@obj_name"));
                    const std::shared_ptr<ObjData> obj_data = objs_data.obj_data(name);
                    ZORVA_EXPECT(obj_data);
                    const auto place_it = find_place_by_obj_name(name);
                    ZORVA_EXPECT(place_it != m_places.end());
                    // This form cannot do without its object data and its place. The state list
                    // ends here, with the states read so far kept.
                    if (!obj_data || place_it == m_places.end())
                        break;
                    state.presentation_name = first_presentation_name(*obj_data);
                    state.position = place_it->m_obj_creation_data.first_position();
                    state.place_id = place_it->m_id;
                    ZORVA_EXPECT(dyn_obj_data);
                    // Only states with a marked place are collected for the object data; the other
                    // form hands its presentation to read_dyn_obj_presentation.
                    presentations.push_back(state.presentation_name);
                } else if (reader.exist(s + "/presentation/@file_name") &&
                           reader.exist(s + "/@plane_index") && reader.exist(s + "/@position") &&
                           reader.exist(s + "/@level")) {
                    const std::string file = reader.value_or_empty(s + "/presentation/@file_name");
                    const std::int32_t plane = reader.get<int>(s + "/@plane_index", 0);
                    const lib::Vector2I point =
                        lib::vector2i_from_string(reader.value_or_empty(s + "/@position"), true);
                    const std::int32_t level = reader.get<int>(s + "/@level", 0);
                    ZORVA_EXPECT_MSG(load_data.read_dyn_obj_presentation,
                                     "data.read_dyn_obj_presentation");
                    if (load_data.read_dyn_obj_presentation)
                        load_data.read_dyn_obj_presentation(info.obj_name.str(), path,
                                                            s + "/presentation");
                    // Marks a state without a marked place; dyn_obj_of_place passes over it.
                    state.place_id = -1;
                    state.presentation_name = BasicStrDup(file);
                    state.position = Position(
                        static_cast<std::int32_t>(w), plane,
                        {static_cast<float>(point.x), static_cast<float>(point.y)}, level, true);
                    ZORVA_EXPECT_MSG(load_data.image_params, "data.image_params");
                    // The box comes from the image, as there is no marked place to take it from.
                    // Without the callback the position keeps the box it was constructed with.
                    if (load_data.image_params) {
                        const ObjDrawingImageParams box =
                            load_data.image_params(state.presentation_name);
                        state.position.m_drawing_params.set_box({box.width, box.height},
                                                                {box.center_x, box.center_y});
                    }
                } else {
                    break;
                }
                state.separate_window = lib::bool_by_key(reader, s + "/@separate_window", false);
                state.movement.read_xml(reader, s + "/movement");
                info.states.push_back(std::move(state));
                // Child tags share one name, so they are taken from the node tree, where the
                // state's key stands under root/. A state without a node simply has no children.
                const lumo::xml::NodePtr node = loaded ? document.find_node("root/" + s) : nullptr;
                if (!node)
                    continue;
                for (const lumo::xml::NodePtr& child : node->children) {
                    if (child->name != "child")
                        continue;
                    if (const std::wstring* name = lumo::xml::find_attribute(*child, "obj_name"))
                        children.emplace_back(k, to_narrow_string(*name));
                }
            }

            for (const auto& [k, name] : children) {
                // For a repeated name emplace keeps the first entry, so owner->second still gives
                // the object that claimed the child earlier and the message can name both.
                const auto [owner, fresh] = child_owners.emplace(name, info.id);
                ZORVA_EXPECT_MSG(fresh, k_bind_error + info.id + k_bind_object + name +
                                            k_bind_owner + owner->second);
            }
            for (const auto& [k, name] : children)
                bind_child_place_(load_data, info, k, name);

            ZORVA_EXPECT_MSG(!info.states.empty(), "!dyn_obj_info.states.empty()");
            // An object left without states is not stored, but the search goes on with the next
            // number; only a missing id ends it.
            if (info.states.empty())
                continue;
            // Later windows walk the same entries and would add the same names again. Objects that
            // share one data name put their presentations into one list, in reading order.
            if (w == 0 && dyn_obj_data) {
                std::vector<BasicStrDup>& all = state_presentations[info.obj_name.str()];
                all.insert(all.end(), presentations.begin(), presentations.end());
            }
            m_dyn_objs_xml.push_back(std::move(info));
        }
    }

    // The object data is shared by every copy of the level and by the preparation thread: each
    // gets the presentations of its marked states once, and an unchanged level writes nothing.
    for (auto& [name, presentations] : state_presentations) {
        const auto dyn_obj_data =
            std::dynamic_pointer_cast<DynamicObjData>(objs_data.obj_data(BasicStrDup(name)));
        // The lists are compared in order, so the same presentations in another order count as a
        // change and are written.
        if (dyn_obj_data && dyn_obj_data->extra_presentations() != presentations)
            dyn_obj_data->set_extra_presentations(std::move(presentations));
    }
}

// Ties a child's place to its dynamic object: the place gets the object's id as parent and one
// position per state, each a copy of its first position, placed in state k alone. With three
// states and k = 1 the m_placed flags become false, true, false. Nothing changes when the place or
// the state does not exist.
void LevelMarkingData::bind_child_place_(const LevelMarkingLoadData& load_data,
                                         const DynObjInfo& info, std::size_t k,
                                         const std::string& name) {
    static const std::string k_no_child =
        win::utf8_to_cp1251("Не найден объект - child (obj_data_id = \"");
    static const std::string k_for_dyn_obj = win::utf8_to_cp1251("\") для DynamicObj (id = \"");
    static const std::string k_place_moves = win::utf8_to_cp1251("Точке разметки с place_id = ");
    static const std::string k_check_positions = win::utf8_to_cp1251(
        " будут изменены позиции в соответствии с привязанным DynamicObj в level.xml. Проверьте "
        "корректность новых позиций и сохраните разметку");
    const auto place_it = find_place_by_obj_name(BasicStrDup(name));
    const bool has_state = k < info.states.size();
    ZORVA_EXPECT_MSG(has_state, "state_index < dyn_obj_info.states.size()");
    ZORVA_EXPECT_MSG(place_it != m_places.end(),
                     k_no_child + name + k_for_dyn_obj + info.id + "\")");
    if (place_it == m_places.end() || !has_state)
        return;
    ObjCreationData& data = place_it->m_obj_creation_data;
    // A place already tied to this object with one position per state keeps its positions, so
    // those saved with the marking survive the load. Only the parent and the count are compared;
    // when either differs, the positions are rebuilt from the first one.
    if (data.parent_id == info.id && data.positions.size() == info.states.size())
        return;
    // The id is printed as unsigned, so a negative one shows as a large number: -1 becomes
    // 4294967295.
    const std::string text = k_place_moves +
                             std::to_string(static_cast<std::uint32_t>(place_it->m_id)) +
                             k_check_positions;
    ZORVA_EXPECT_MSG(false, text);
    if (g_cheating.value())
        tell_designer_(load_data, "Warning", text);
    Positions positions(info.states.size(), data.first_position());
    for (std::size_t i = 0; i < positions.size(); ++i)
        positions[i].m_placed = i == k;
    data.set_parent(info.id, std::move(positions));
}

// The pointer leads into m_dyn_objs and holds only until that list next changes. It is null for an
// unknown id, and when ids repeat the first object is found.
const DynObjInfo* LevelMarkingData::dyn_obj_info(const std::string& id) const {
    for (const DynObjInfo& info : m_dyn_objs)
        if (info.id == id)
            return &info;
    return nullptr;
}

// Tells which object, and which of its states, a place shows. The first match wins; a place that
// shows none gives a result with an empty id, and is_place_of_dyn_obj relies on that.
LevelMarkingData::DynObjOfPlace LevelMarkingData::dyn_obj_of_place(std::int32_t place_id) const {
    // The counts of the lists in use, the place ids of the description's: the two have one
    // shape once chosen, and the walk stays inside both whatever a marking file held.
    const std::size_t objs = std::min(m_dyn_objs.size(), m_dyn_objs_xml.size());
    for (std::size_t i = 0; i < objs; ++i) {
        const std::size_t states =
            std::min(m_dyn_objs[i].states.size(), m_dyn_objs_xml[i].states.size());
        for (std::size_t k = 0; k < states; ++k) {
            const std::int32_t id = m_dyn_objs_xml[i].states[k].place_id;
            // Without the test for -1, a query for -1 would match the first state that has no
            // marked place.
            if (id != -1 && id == place_id)
                return {m_dyn_objs[i].id, static_cast<std::uint32_t>(k)};
        }
    }
    return {};
}

bool LevelMarkingData::is_place_of_dyn_obj(std::int32_t place_id) const {
    return !dyn_obj_of_place(place_id).id.empty();
}

// Names that the description does not give are made from the level path: attic leads to attic.dat,
// attic_objs.xml, attic_shadows.xml and attic_light_sources.xml. When the description cannot be
// opened the names stay empty, and load_ then reads no marking file.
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

// Reads the size of window 0 straight from a description, without loading the level. The path must
// include the extension, unlike the one level_data_files takes. A window without a position counts
// as missing too, and failure gives {0, 0}.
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

// The result refers into m_play_params, so it must not be kept across another load. A preferred
// mode that no set has falls through to the draw; when one has it, the first such set is returned
// and the random generator is not advanced.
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
            SourcePosition{k_marking_unit, 698,
                           "zorva::game::logic::LevelMarkingData::play_params_rand"},
            "LevelMarkingData::m_play_params.empty()");
    // The list is known not to be empty here, so the remainder is defined: with three sets a draw
    // of 7 gives index 1.
    const auto index = static_cast<std::size_t>(win::rand()) % m_play_params.size();
    return m_play_params[index];
}

// Asks the necessary objects of each play set whether the marked places suffice for them. The loop
// does not stop at the first failure, and one box at the end covers all the sets that failed.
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

// Leaves m_places as it is and works on a filtered copy. The play parameters come from the game,
// not from a new draw here, so the set has to be chosen before this call. Without necessary
// objects the result is returned unfilled.
GeneratedLevelObjs LevelMarkingData::generate_objs(Game& game) {
    // The places that show a dynamic object's state are the object's, not the filling's.
    std::vector<Place> places;
    for (const Place& place : m_places)
        if (!is_place_of_dyn_obj(place.m_id))
            places.push_back(place);
    // A place whose object the player took in another level of this location stays empty.
    lib::IndexedFlags place_objs_taken(places.size(), false);
    // Without campaign data no flag is set, so no place is held back on this ground.
    if (CampaignProgressData* campaign = game.campaign_data()) {
        const std::vector<TakenObjInfo>& taken = campaign->taken_objs_info_curr_location();
        // The flags follow the filtered list, not m_places: if the marked place at index 1 shows a
        // dynamic object, the one at index 2 has flag 1. The list and its flags must therefore be
        // passed on together.
        for (std::size_t i = 0; i < places.size(); ++i)
            if (std::any_of(taken.begin(), taken.end(),
                            [&](const TakenObjInfo& record) { return record.matches(places[i]); }))
                place_objs_taken.set(i, true);
    }
    GeneratedLevelObjs result;
    const PlayParams& params = game.play_params();
    ZORVA_EXPECT(params.necessary_objects);
    if (!params.necessary_objects)
        return result;
    params.necessary_objects->generate_objs(result, game, places, place_objs_taken,
                                            params.random_filling_percentage,
                                            params.not_everpresent_objects_percentage);
    ZORVA_EXPECT(result.task_list);
    // The task list arrives with the generated result, so the necessary action of the play
    // parameters can be set only after the call above.
    if (result.task_list)
        result.task_list->set_necessary_action(params.necessary_action.title_key,
                                               params.necessary_action.dyn_obj_id);
    return result;
}

// Replaces the places alone. The dynamic objects' states keep their place ids, so a new list must
// keep those ids for dyn_obj_of_place to match. Passing the object's own list changes nothing.
void LevelMarkingData::set_places(const std::list<Place>& places) {
    if (&places != &m_places)
        m_places = places;
}

} // namespace zorva::game::logic
