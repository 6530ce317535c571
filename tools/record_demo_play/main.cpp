// Records the campaign road, as the replay test plays it back:
//     record_demo_play <data folder> <out.dmo>
// The game runs in-process on the headless backend, in a fresh sandbox holding a copy of the
// data with the mini-games' nodes laid in, from no saves, as a replay starts. The main menu asks
// for a new player, named "Tester"; Play opens the campaign map, whose demo01 button plays the
// level; its start dialog is paged through with next, 1.5 s a page, and its question answered
// with ok; the six objects are clicked at their places of "demo01.places", 0.4 s of the game's
// time apart, with one click in the key's hole after the second take; the level-complete
// screen's continue button leads back to the map, whose demo_jigsaw button starts the jigsaw,
// assembled by its scripted player; the completion dialog's continue leads to the map again, its
// back button's dialog to the main menu, whose best results are opened and closed, and whose
// exit, confirmed, ends the game (record_demo_play/campaign_road.h). The recording is the
// framework's own ("-record").
// Run twice, it writes the same bytes.
//     record_demo_play <data folder> <out.dmo> editor_places
// records the designer's play of the level's editor instead
// (record_demo_play/editor_places_play.h); so do "editor_drawing"
// (record_demo_play/editor_drawing_play.h), "editor_save" (record_demo_play/editor_save_play.h)
// and "editor_session" (record_demo_play/editor_session_play.h) their own plays.
//     record_demo_play <data folder> <out.dmo> bad_click_lesson
// the bad-click warning's play in the demo level (record_demo_play/bad_click_lesson_play.h);
// "trophy_lesson" the trophy room's lesson (record_demo_play/trophy_lesson_play.h).
#include "record_demo_play/bad_click_lesson_play.h"
#include "record_demo_play/campaign_road.h"
#include "record_demo_play/demo_play.h"
#include "record_demo_play/editor_drawing_play.h"
#include "record_demo_play/editor_places_play.h"
#include "record_demo_play/editor_save_play.h"
#include "record_demo_play/editor_session_play.h"
#include "record_demo_play/trophy_lesson_play.h"

#include "platform/testing/Sandbox.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

using RecordEditorPlay = bool (*)(const win::testing::Sandbox&, const std::filesystem::path&,
                                  const std::filesystem::path&, std::string&);

struct EditorPlayRow {
    const char* name;
    RecordEditorPlay record;
};

constexpr EditorPlayRow k_editor_plays[] = {
    {"editor_places", demo_play::record_editor_places_play},
    {"editor_drawing", demo_play::record_editor_drawing_play},
    {"editor_save", demo_play::record_editor_save_play},
    {"editor_session", demo_play::record_editor_session_play},
};

} // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    RecordEditorPlay editor_play = nullptr;
    for (const EditorPlayRow& row : k_editor_plays)
        if (argc == 4 && std::string(argv[3]) == row.name)
            editor_play = row.record;
    const bool bad_click_lesson = argc == 4 && std::string(argv[3]) == "bad_click_lesson";
    const bool trophy_lesson = argc == 4 && std::string(argv[3]) == "trophy_lesson";
    if (argc != 3 && !editor_play && !bad_click_lesson && !trophy_lesson) {
        std::cerr << "usage: record_demo_play <data folder> <out.dmo> "
                     "[editor_places|editor_drawing|editor_save|editor_session|bad_click_lesson|"
                     "trophy_lesson]\n";
        return 2;
    }
    ::setenv("LUMO_PLATFORM", "headless", 1);
    const fs::path data = fs::absolute(argv[1]);
    const fs::path out = fs::absolute(argv[2]);
    std::string errors;
    bool recorded = false;
    {
        win::testing::Sandbox sandbox;
        if (editor_play)
            recorded = demo_play::prepare_sandbox(sandbox, data, errors,
                                                  demo_play::editor_play_config()) &&
                       editor_play(sandbox, data, out, errors);
        else if (bad_click_lesson)
            recorded = demo_play::prepare_campaign_sandbox(sandbox, data, errors) &&
                       demo_play::record_bad_click_lesson_play(sandbox, data, out, errors);
        else if (trophy_lesson)
            recorded = demo_play::prepare_trophy_lesson_sandbox(sandbox, data, errors) &&
                       demo_play::record_trophy_lesson_play(sandbox, out, errors);
        else
            recorded = demo_play::prepare_campaign_sandbox(sandbox, data, errors) &&
                       demo_play::record_play(sandbox, data, out, errors);
    }
    if (!recorded) {
        std::cerr << "record_demo_play: " << errors;
        return 1;
    }
    const std::uintmax_t size = fs::file_size(out);
    std::cout << out.string() << ": " << size << " bytes\n";
    if (size > demo_play::k_size_limit) {
        std::cerr << "record_demo_play: the recording is larger than 96 KiB\n";
        return 1;
    }
    return 0;
}
