// A level's description and the designer's marking file beside it, loaded as the level game
// loads a level: the object data read from the marking fixtures' objects folder, the dynamic
// objects read through the game's own document readers.
//   level_description: the description "<level>.xml" with its play-parameter sets; every set's
//       stored form (the saved game keeps it) reads back to the same bytes.
//   marking_file: the marking "<level>.dat" beside the doors fixture's description. A marking
//       that does not read whole refuses the level and stays as it was; one that loads saves
//       as the editor saves it, reads whole and saves to the same bytes, and a save on a full
//       disk leaves the file as it was.
#include "saved_files.h"

#include "Core/objdata/ObjsDataReader.h"
#include "gui/drawers/presentation_functions.h"
#include "logic/marking/LevelMarkingData.h"
#include "logic/marking/PlayParams.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objects/placement/Place.h"

#include <exception>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace logic = zorva::game::logic;

const std::string k_marking_fixtures = std::string(LUMO_FIXTURES_DIR) + "/logic/marking";
const char k_level[] = "fuzz_marking/doors";

// The object data a level's load refers to, read afresh for each input.
struct LevelWorld {
    LevelWorld() {
        lumo_fuzz::set_objects_folder(k_marking_fixtures + "/objects");
        reader.reread(false);
        manager = reader.objs_data_manager();
        lumo_fuzz::set_objects_folder("data\\Logic\\Objects");
    }

    logic::LevelMarkingLoadData load_data(const std::string& level) {
        logic::LevelMarkingLoadData data;
        data.level_file_path_without_ext = level;
        data.objs_data_manager = &manager;
        data.read_dyn_obj_data = [this](const std::string& path, const std::string& node) {
            return zorva::game::gui::read_obj_data_from_document(reader, path, node);
        };
        data.read_dyn_obj_presentation = [this](const std::string& obj, const std::string& path,
                                                const std::string& node) {
            return zorva::game::gui::read_presentation_from_document(reader, obj, path, node);
        };
        data.image_params = [this](const zorva::BasicStrDup& name) {
            return zorva::game::gui::drawing_image_params_of(manager, name);
        };
        data.designer_message = [](const std::string&, const std::string&) {};
        return data;
    }
    // Whether the level loads; a description or marking it refuses raises.
    bool load(logic::LevelMarkingData& marking, const std::string& level) {
        try {
            marking.load(load_data(level));
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }

    zorva::game::core::ObjsDataReader reader;
    logic::ObjsDataManager manager;
};

std::string native_(const std::string& name) {
    return lumo_fuzz::scratch_native(name);
}

void put_doors_description_() {
    lumo_fuzz::write_scratch_file(std::string(k_level) + ".xml",
                                  lumo_fuzz::read_native_file(k_marking_fixtures + "/doors.xml"));
}

std::vector<std::string> description_seeds_() {
    std::vector<std::string> seeds;
    for (const char* name :
         {"/logic/marking/doors.xml", "/logic/marking/park.xml", "/logic/main_road/road.xml"})
        seeds.push_back(lumo_fuzz::read_native_file(std::string(LUMO_FIXTURES_DIR) + name));
    return seeds;
}

std::vector<std::string> marking_seeds_() {
    const std::string dat = native_(std::string(k_level) + ".dat");
    put_doors_description_();
    std::vector<std::string> seeds{lumo_fuzz::read_native_file(k_marking_fixtures + "/doors.dat")};
    LevelWorld world;
    logic::LevelMarkingData marking;
    lumo_fuzz::remove_with_copies(dat);
    lumo_fuzz::expect(world.load(marking, k_level), "the doors level loads without a marking");
    std::list<logic::Place> places;
    for (std::int32_t id = 0; id < 3; ++id) {
        logic::Place place(id, logic::Position(0, 0, {40.0f * id, 20.0f}, id, true));
        place.m_obj_creation_data.obj_name = zorva::BasicStrDup(id == 1 ? "" : "cup");
        places.push_back(place);
    }
    marking.set_places(places);
    marking.set_next_id(3);
    lumo_fuzz::expect(marking.save_user_marking(), "the editor's marking saves");
    seeds.push_back(lumo_fuzz::read_native_file(dat));
    lumo_fuzz::remove_with_copies(dat);
    return seeds;
}

} // namespace

LUMO_FUZZ_TARGET(level_description, description_seeds_) {
    const std::string level = "fuzz_level/level";
    lumo_fuzz::write_scratch_file(level + ".xml", input);
    {
        LevelWorld world;
        logic::LevelMarkingData marking;
        world.load(marking, level);
        for (const logic::PlayParams& params : marking.play_params()) {
            const std::string stored =
                lumo_fuzz::stream_bytes([&](zorva::io::OStream& out) { params.write(out); });
            logic::PlayParams read;
            lumo_fuzz::read_stream(stored, [&](zorva::io::IStream& in) { read.read(in); });
            lumo_fuzz::expect(lumo_fuzz::stream_bytes(
                                  [&](zorva::io::OStream& out) { read.write(out); }) == stored,
                              "a play-parameter set reads back as it was stored");
        }
        try {
            marking.play_params_rand();
        } catch (const std::exception&) {
        }
        logic::LevelMarkingData::level_data_files(level);
        logic::LevelMarkingData::window_size(level + ".xml");
    }
    lumo_fuzz::remove_with_copies(native_(level + ".xml"));
    lumo_fuzz::reset_process_state();
}

LUMO_FUZZ_TARGET(marking_file, marking_seeds_) {
    const std::string dat = native_(std::string(k_level) + ".dat");
    lumo_fuzz::remove_with_copies(dat);
    put_doors_description_();
    lumo_fuzz::write_scratch_file(std::string(k_level) + ".dat", input);
    {
        LevelWorld world;
        logic::LevelMarkingData marking;
        const bool loaded = world.load(marking, k_level);
        lumo_fuzz::expect_kept(dat, input, "a marking's load leaves its file");
        if (loaded) {
            lumo_fuzz::expect(marking.save_user_marking(), "a loaded marking saves");
            const std::string saved = lumo_fuzz::read_native_file(dat);
            lumo_fuzz::expect_failed_save_keeps(
                dat, [&] { return marking.save_user_marking(); },
                "a failed save leaves the marking whole");
            logic::LevelMarkingData again;
            lumo_fuzz::expect(world.load(again, k_level), "a saved marking loads");
            lumo_fuzz::expect(again.save_user_marking() &&
                                  lumo_fuzz::read_native_file(dat) == saved,
                              "a saved marking reads back otherwise");
        }
    }
    lumo_fuzz::remove_with_copies(dat);
    lumo_fuzz::reset_process_state();
}
