// Everything known about one hidden-object level before it is played: its description (windows,
// planes, music, prize, dialogs and the play-parameter sets), the names of its companion data
// files, its dynamic objects and the designer's marking places. The level game loads one when it
// creates a level, draws a play-parameter set from it and has it fill the level; the screen-data
// preparation loads one ahead of time on its own thread, and the level editor changes the places.
// No lock: one thread at a time per object.
#pragma once

#include "lib/converters/vector_strings.h"
#include "logic/game/game/GameCreator.h"
#include "logic/game/persons/Person.h"
#include "logic/marking/NecessaryObjects.h"
#include "logic/marking/PlayParams.h"
#include "logic/objects/placement/Place.h"
#include "logic/objects/records/DynObjInfo.h"

#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <vector>

namespace zorva::io {
class IStream;
class OStream;
} // namespace zorva::io

namespace zorva::game::logic {

class Game;
class ObjsDataManager;

struct LevelDataFiles {
    std::string level_marking_file;      // the designer's marking (".dat")
    std::string objs_data_file;          // the level's static objects ("_objs.xml")
    std::string shadows_data_file;       // "_shadows.xml"
    std::string light_sources_data_file; // "_light_sources.xml"
};

// What a load needs, filled by the level game or the screen-data preparation.
struct LevelMarkingLoadData {
    std::string level_file_path_without_ext;      // ".xml", ".dat", … are appended to it
    ObjsDataManager* objs_data_manager = nullptr; // the object data the names refer to; not owned
    // The object data of a dynamic object's node (description path, node path); its name.
    GameCreator::ReadObjDataFunction read_dyn_obj_data;
    // Registers a dynamic object state's presentation (object name, description path, node
    // path).
    GameCreator::ReadPresentationFunction read_dyn_obj_presentation;
    // The box of an image, which sizes a dynamic object's state.
    GameCreator::DrawingImageParamsFunction image_params;
    // Shows the designer a notice (caption, text). The load never shows a box itself: it may run
    // on the preparation thread, so only the main thread's builder passes one that does. Empty:
    // the text goes to the error log.
    std::function<void(const std::string& caption, const std::string& text)> designer_message;
};

class LevelMarkingData {
public:
    // The dynamic object state a marking place shows; an empty id when none.
    struct DynObjOfPlace {
        std::string id;
        std::uint32_t state_index = 0;
        bool operator==(const DynObjOfPlace&) const = default;
    };
    // A window of the scene.
    struct WindowRect {
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::int32_t width = 0;
        std::int32_t height = 0;
        bool operator==(const WindowRect&) const = default;
    };
    // The dialogs around the level and the shortest animation time before it may complete.
    struct Dialogs {
        std::string start_dialog_id;
        std::string complete_dialog_id;
        float a3d_play_time_min_before_level_complete = 0.0f;
    };

    // Clears what an earlier load read, then reads the description, the marking and the dynamic
    // objects and checks them. A description that cannot be read and an unknown word or number
    // in it raise; what was read before stays. A damaged marking is logged and kept as far as it
    // was read.
    void load(const LevelMarkingLoadData& load_data);
    // The description's windows, planes, persons, music, prize, results and dialogs, and its
    // play-parameter sets: the unnumbered one first when there is one, then 0, 1, … up to the
    // first number missing.
    void load_level_xml(const LevelMarkingLoadData& load_data, const std::string& path);

    // The description's dynamic objects, read once per window, with the places of their states
    // and of their children bound to them. Every mismatch with the marking is reported and
    // skipped.
    void load_dyn_objs_xml(const LevelMarkingLoadData& load_data, const std::string& path);
    // The last place with that object name (each further one is reported); end() for none.
    std::list<Place>::iterator find_place_by_obj_name(const BasicStrDup& obj_name);

    // The marking file's content after the stream header: the places (ids made unique), the two
    // saved dynamic-object lists and the next id. Versions 0 to 4; a higher one reads as 4.
    // False when the stream failed before the end (a file cut short or damaged): the marking is
    // then left as it was.
    [[nodiscard]] bool load_user_marking(io::IStream& stream);
    // Version 4: the places, the dynamic objects in use and those of the description, the next
    // id.
    void write_user_marking(io::OStream& stream) const;
    // The marking file of the level loaded last, written whole or not at all. False when the old
    // file stayed.
    [[nodiscard]] bool save_user_marking() const;

    // The level path without extension p names its description p + ".xml", whose
    // "level/@..._file_path" attributes override the names made from p, even when empty. An
    // unreadable description is reported and gives four empty names.
    static LevelDataFiles level_data_files(const std::string& level_file_path_without_ext);
    // The dimensions of the description's first window; (0, 0), reported, when they cannot be
    // read.
    static lib::Vector2I window_size(const std::string& path);

    // The set whose play mode "debug/@play_mode_prefer" names when there is one, else a random
    // set. Raises when there is no set, or when the setting is no play mode.
    PlayParams& play_params_rand();
    // Whether every set can always fill the level from the places; each set is asked, and a
    // box tells the designer when one cannot.
    bool check_marking(Game& game);
    // Fills the level for the game's copy of the drawn set and gives its task list the set's
    // necessary action.
    GeneratedLevelObjs generate_objs(Game& game);
    // The level editor's places replace the marking's.
    void set_places(const std::list<Place>& places);
    // The dynamic object in use with that id (exact, the first); null for none.
    const DynObjInfo* dyn_obj_info(const std::string& id) const;
    // Which state of which dynamic object in use shows the place's object.
    DynObjOfPlace dyn_obj_of_place(std::int32_t place_id) const;
    bool is_place_of_dyn_obj(std::int32_t place_id) const;
    // The next free place id, taken.
    std::int32_t take_next_id() { return m_next_id++; }
    // For the tools that write a marking without the editor.
    void set_next_id(std::int32_t next_id) { m_next_id = next_id; }

    const Dialogs& dialogs() const { return m_dialogs; }
    const std::vector<PlayParams>& play_params() const { return m_play_params; }
    const std::vector<WindowRect>& windows() const { return m_windows; }
    const std::vector<lib::Vector2I>& planes() const { return m_planes; }
    const std::list<Place>& places() const { return m_places; }
    const std::vector<DynObjInfo>& dyn_objs() const { return m_dyn_objs; }
    // The level editor's depth steps change the records in use; the live objects take them on
    // game action 56, and the marking file keeps them.
    std::vector<DynObjInfo>& dyn_objs() { return m_dyn_objs; }
    // The level's persons, in the order of their numbers.
    const std::vector<PersonParams>& persons() const { return m_persons; }
    const std::vector<DynObjInfo>& dyn_objs_xml() const { return m_dyn_objs_xml; }
    const std::vector<DynObjInfo>& saved_dyn_objs() const { return m_saved_dyn_objs; }
    const std::vector<DynObjInfo>& saved_dyn_objs_xml() const { return m_saved_dyn_objs_xml; }
    const std::string& music_playlist() const { return m_music_playlist; }
    const std::string& ambient_sounds_file() const { return m_ambient_sounds_file; }
    std::int32_t prize() const { return m_prize; }
    std::int32_t result_default() const { return m_result_default; }
    std::int32_t result_default_delta() const { return m_result_default_delta; }
    std::int32_t next_id() const { return m_next_id; }
    const std::string& level_file_path_without_ext() const { return m_level_file_path_without_ext; }

private:
    void load_(const LevelMarkingLoadData& load_data, bool check);
    // Binds the place of a child of the dynamic object to its state k: one copy of the place's
    // first position per state, placed only in state k.
    void bind_child_place_(const LevelMarkingLoadData& load_data, const DynObjInfo& info,
                           std::size_t k, const std::string& name);
    // The dynamic objects in use: the saved ones while the description is as it was saved, else
    // the description's, with a notice and the levels made room for when a picture state came.
    void choose_dyn_objs_(const LevelMarkingLoadData& load_data, bool has_file);
    // The dynamic objects' positions come first on each plane, the free places after them.
    void relevel_after_dyn_objs_();
    // Clears unknown object names, renumbers a plane whose levels repeat, and reports empty
    // places and places outside their window when asked to.
    void check_(const ObjsDataManager& objs_data);
    // A place id read twice gets a fresh one, above every id read and the stored next id.
    void make_place_ids_unique_();
    // The load data's notice callable, or the error log without one.
    static void tell_designer_(const LevelMarkingLoadData& load_data, const std::string& caption,
                               const std::string& text);

    // By value, so that a copy of the marking (the level game's, the preparation's) has its own.
    Dialogs m_dialogs;
    std::vector<PlayParams> m_play_params;        // in reading order
    std::vector<WindowRect> m_windows;            // in the order of their numbers
    std::vector<lib::Vector2I> m_planes;          // width and height, in the order of their numbers
    std::list<Place> m_places;                    // in the marking file's order
    std::vector<DynObjInfo> m_dyn_objs;           // in use for this play
    std::vector<DynObjInfo> m_dyn_objs_xml;       // as the description has them now
    std::vector<DynObjInfo> m_saved_dyn_objs;     // in use when the marking file was written
    std::vector<DynObjInfo> m_saved_dyn_objs_xml; // of the description then
    std::string m_music_playlist;
    std::string m_ambient_sounds_file;
    std::int32_t m_prize = 0;
    std::int32_t m_result_default = 0;
    std::int32_t m_result_default_delta = 0;
    std::int32_t m_next_id = 0;          // the next free place id; kept in the marking file
    std::vector<PersonParams> m_persons; // "level/persons/person_" n, up to the first that fails
    std::string m_level_file_path_without_ext; // as load was given it
};

} // namespace zorva::game::logic
