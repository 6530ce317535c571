// A level's saved game, restored over the main road fixture (apple, leaf and pear on one plane).
// The first byte chooses what the rest is: 0, the logic game's part alone (what Game::write
// writes), read by a restoring create; 1, the whole record as the level screen writes it when
// the player leaves a running level (the two flags, the level's identity, the logic game, the
// blots' state), read from its file as the level screen reads it on the next entry. What reads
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
#include "logic/objdata/ObjsDataManager.h"
#include "logic/tasks/Mission.h"
#include "lumo/config/ConfigStore.h"
#include "zorva/io/files/FStream.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/Stream.h"

#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;

const std::string k_road = std::string(LUMO_FIXTURES_DIR) + "/logic/main_road";
const char k_game_path[] = "saves/autosave/level_0;0";
constexpr std::uint32_t k_read_mode = 1; // as the level screen opens it

void set_objects_folder_(const std::string& folder) {
    zorva::lumo::app_config().set<std::string>("data/@objects_folder", folder);
    zorva::lumo::app_config().sync_values();
}

// The road's object data and a creator over it, as the level screen has them; made once.
struct RoadWorld {
    RoadWorld() {
        lumo_fuzz::use_common_skin();
        set_objects_folder_(k_road + "/objects");
        reader.reread(false);
        set_objects_folder_("data\\Logic\\Objects");
        creator = std::make_unique<logic_test::TestGameCreator>(
            std::make_shared<logic::ObjsDataManager>(reader.objs_data_manager()));
        creator->level = k_road + "/road";
    }

    zorva::game::core::ObjsDataReader reader;
    std::unique_ptr<logic_test::TestGameCreator> creator;
};

RoadWorld& road_() {
    static RoadWorld world;
    world.creator->added.clear();
    world.creator->removed.clear();
    return world;
}

// The level screen's own state around the game; with `whole_record` false, the logic game's
// part alone.
struct LevelState {
    explicit LevelState(bool whole_record) : with_record(whole_record) {}

    bool with_record;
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
            game.create(*road_().creator, &stream);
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
    RoadWorld& world = road_();
    world.creator->mission = std::make_shared<logic::Mission>();
    std::vector<std::string> seeds;
    for (int played = 0; played < 4; ++played) {
        LevelState state(played >= 2);
        state.level = gui::LevelPathInfo(zorva::game::core::make_level_id2(0, 0), "road");
        state.game.create(*world.creator, nullptr);
        lumo_fuzz::expect(state.game.is_created(), "the road is created");
        if (played % 2) {
            state.game.add_game_time(7.5f);
            state.game.set_cursor_id(11);
            state.game.update(0.5f);
            state.blots.start();
        }
        seeds.push_back(std::string(1, state.with_record ? '\1' : '\0') + state.written());
    }
    world.creator->mission.reset();
    return seeds;
}

} // namespace

LUMO_FUZZ_TARGET(saved_game, saved_game_seeds_) {
    road_();
    lumo_fuzz::InputReader fields(input);
    const bool with_record = (fields.take(1) & 1) != 0;
    const lumo_fuzz::Input body = fields.rest();
    const std::string native = lumo_fuzz::scratch_native(k_game_path);
    lumo_fuzz::remove_with_copies(native);
    zorva::game::core::saves_service().reset_for_tests();
    {
        LevelState state(with_record);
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
            LevelState again(with_record);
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
