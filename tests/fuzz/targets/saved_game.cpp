// A level's saved game, restored over one of two levels: the main road fixture (apple, leaf and
// pear on one plane) or a small level made here (one window, one plane, the static objects cup,
// vase and key, its marking saved by the project's writer). The first byte chooses: bit 1 the
// level (the road, the cups), bit 0 what the rest is: the logic game's part alone (what
// Game::write writes), read by a restoring create, or the whole record as the level screen
// writes it when the player leaves a running level (the two flags, the level's identity, the
// logic game, the blots' state), read from its file as the level screen reads it on the next
// entry. What reads
// makes a created game that writes bytes reading back to the same bytes; a save of the record
// on a full disk leaves the file as it was.
#include "saved_files.h"

#include "Core/campaign/CampaignBase.h"
#include "Core/objdata/ObjsDataReader.h"
#include "Core/session/SavesService.h"
#include "gui/effects/FoulBlot.h"
#include "gui/level/GameDesktop_saves.h"
#include "gui/level/screen/LevelPathInfo.h"
#include "logic/game/game/Game.h"
#include "logic/game_harness.h"
#include "logic/marking/LevelMarkingData.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objects/placement/Place.h"
#include "logic/tasks/Mission.h"
#include "zorva/io/files/FStream.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/Stream.h"

#include <exception>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;

const std::string k_road = std::string(LUMO_FIXTURES_DIR) + "/logic/main_road";
const std::string k_cups_objects = std::string(LUMO_FIXTURES_DIR) + "/logic/marking/objects";
const char k_cups_level[] = "fuzz_cups/cups";
const char k_game_path[] = "saves/autosave/level_0;0";
constexpr std::uint32_t k_read_mode = 1; // as the level screen opens it

// The cups level's description: the cup and the vase wanted, the key (an item) placed beside.
const char k_cups_description[] =
    "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
    "<root><level prize=\"0\"><results-default result_default=\"0\" result_default_delta=\"0\"/>"
    "<window0 position=\"0;0\" dimensions=\"1024;768\"/><plane0 dimensions=\"1024;768\"/>"
    "<play_params play_mode=\"by_title\" random_filling_percentage=\"100\" "
    "not_everpresent_objects_percentage=\"0\"><necessary_objects num=\"2\" output_group=\"2\" "
    "obj0=\"objects/cup\" obj1=\"objects/vase\"/></play_params>"
    "</level></root>";

// The cups level's description and its marking, the marking saved as the level editor saves it.
void write_cups_level_(logic::ObjsDataManager& objs_data) {
    lumo_fuzz::write_scratch_file(std::string(k_cups_level) + ".xml", k_cups_description);
    logic::LevelMarkingLoadData load_data;
    load_data.level_file_path_without_ext = k_cups_level;
    load_data.objs_data_manager = &objs_data;
    logic::LevelMarkingData marking;
    marking.load(load_data);
    std::list<logic::Place> places;
    std::int32_t id = 0;
    for (const char* name : {"cup", "vase", "key"}) {
        logic::Place place(id, logic::Position(0, 0, {100.0f + 200.0f * id, 300.0f}, id, true));
        place.m_obj_creation_data.obj_name = zorva::BasicStrDup(name);
        places.push_back(place);
        ++id;
    }
    marking.set_places(places);
    marking.set_next_id(id);
    lumo_fuzz::expect(marking.save_user_marking(), "the cups level's marking saves");
}

// A level's object data and a creator over it, as the level screen has them; made once each.
struct GameWorld {
    GameWorld(const std::string& objects_folder, bool cups) {
        lumo_fuzz::use_common_skin();
        lumo_fuzz::set_objects_folder(objects_folder);
        reader.reread(false);
        lumo_fuzz::set_objects_folder("data\\Logic\\Objects");
        auto objs_data = std::make_shared<logic::ObjsDataManager>(reader.objs_data_manager());
        if (cups)
            write_cups_level_(*objs_data);
        creator = std::make_unique<logic_test::TestGameCreator>(objs_data);
        creator->level = cups ? std::string(k_cups_level) : k_road + "/road";
    }

    zorva::game::core::ObjsDataReader reader;
    std::unique_ptr<logic_test::TestGameCreator> creator;
};

GameWorld& world_(bool cups) {
    static GameWorld& road = *new GameWorld(k_road + "/objects", false);
    static GameWorld& small = *new GameWorld(k_cups_objects, true);
    GameWorld& world = cups ? small : road;
    world.creator->added.clear();
    world.creator->removed.clear();
    return world;
}

// The level screen's own state around the game; with `whole_record` false, the logic game's
// part alone.
struct LevelState {
    LevelState(bool whole_record, bool cups_level) : with_record(whole_record), cups(cups_level) {}

    bool with_record;
    bool cups;
    gui::LevelPathInfo level;
    logic::Game game;
    gui::FoulBlot blots;

    gui::SavedLevelGameRecord record() {
        return gui::SavedLevelGameRecord(level, game, blots,
                                         lumo_fuzz::scratch_native(k_game_path));
    }
    std::string written() {
        return lumo_fuzz::stream_bytes([&](zorva::io::OStream& out) {
            if (with_record)
                record().write(out, std::string());
            else
                game.write(out);
        });
    }
    // Reads from the stream as the level screen does; whether it made a game.
    bool read(zorva::io::IStream& in) {
        const auto create = [&](zorva::io::IStream& stream) {
            game.create(*world_(cups).creator, &stream);
        };
        try {
            if (with_record)
                record().read(in, {}, create);
            else
                create(in);
        } catch (const std::exception&) {
            return false;
        }
        return game.is_created();
    }
};

std::vector<std::string> saved_game_seeds_() {
    std::vector<std::string> seeds;
    for (int form = 0; form < 8; ++form) {
        const bool with_record = (form & 1) != 0;
        const bool cups = (form & 2) != 0;
        const bool played = (form & 4) != 0;
        GameWorld& world = world_(cups);
        world.creator->mission = std::make_shared<logic::Mission>();
        LevelState state(with_record, cups);
        state.level = gui::LevelPathInfo(zorva::game::core::make_level_id2(0, 0), "level");
        state.game.create(*world.creator, nullptr);
        world.creator->mission.reset();
        lumo_fuzz::expect(state.game.is_created(), "the seeds' levels are created");
        if (played) {
            state.game.add_game_time(7.5f);
            state.game.set_cursor_id(11);
            state.game.update(0.5f);
            state.blots.start();
        }
        seeds.push_back(std::string(1, static_cast<char>(form & 3)) + state.written());
    }
    return seeds;
}

} // namespace

LUMO_FUZZ_TARGET(saved_game, saved_game_seeds_) {
    lumo_fuzz::InputReader fields(input);
    const std::uint32_t form = fields.take(1);
    const bool with_record = (form & 1) != 0;
    const bool cups = (form & 2) != 0;
    world_(cups);
    const lumo_fuzz::Input body = fields.rest();
    const std::string native = lumo_fuzz::scratch_native(k_game_path);
    lumo_fuzz::remove_with_copies(native);
    zorva::game::core::saves_service().reset_for_tests();
    {
        LevelState state(with_record, cups);
        bool made = false;
        if (with_record) {
            lumo_fuzz::write_scratch_file(k_game_path,
                                          lumo_fuzz::stream_bytes([&](zorva::io::OStream& out) {
                                              out.write_header();
                                              out.write(body.data(), body.size());
                                          }));
            try {
                zorva::io::IFStream in;
                if (in.open(native.c_str(), k_read_mode, zorva::io::Stream::k_default_exceptions))
                    made = state.read(in);
            } catch (const std::exception&) {
            }
        } else {
            lumo_fuzz::read_stream(body, [&](zorva::io::IStream& in) {
                in.exceptions(zorva::io::Stream::k_default_exceptions);
                made = state.read(in);
            });
        }
        if (made) {
            const std::string written = state.written();
            LevelState again(with_record, cups);
            bool read_again = false;
            lumo_fuzz::read_stream(written, [&](zorva::io::IStream& in) {
                in.exceptions(zorva::io::Stream::k_default_exceptions);
                read_again = again.read(in);
            });
            lumo_fuzz::expect(read_again, "a written saved game reads");
            lumo_fuzz::expect(!read_again || again.written() == written,
                              "a written saved game reads back otherwise");
        }
        if (made && with_record)
            lumo_fuzz::expect_failed_save_keeps(
                native,
                [&] {
                    return zorva::game::core::saves_service().write_with_picture(
                        native, gui::foul_blot_picture_stem(native),
                        [&](const std::string& picture) {
                            return state.blots.write_picture(picture);
                        },
                        [&](zorva::io::OStream& out, const std::string& picture) {
                            state.record().write(out, picture);
                        });
                },
                "a failed save leaves the saved game whole");
    }
    lumo_fuzz::remove_with_copies(native);
    lumo_fuzz::reset_process_state();
}
