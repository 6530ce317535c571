// Records a mini-game played by one of the scripted players, as its replay plays it back:
//     record_mini_game <data folder> <level id> <player> <out.dmo> [--frames <folder>]
// The game runs in-process on the headless backend, in a fresh sandbox holding a copy of the
// data with the mini-games' nodes laid in; the configuration starts the campaign level (its id
// "chapter;level") at once, through the main menu's developer quick start and the campaign map,
// once the menu's new-player dialog has the player "Tester" (a recording starts from no saves).
// The player (tools/mini_game_players) makes what its game needs, then plays from the level's
// start to the campaign map again. The recording
// is the framework's own ("-record"). With --frames the folder gets "start.png" and "end.png",
// the first and last frames the player noted, and "sheet.png", all of them side by side at half
// size. Run twice, it writes the same bytes.
#include "common/memory_image_png.h"
#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "mini_game_players/mini_game_player.h"
#include "platform/testing/Sandbox.h"
#include "record_demo_play/demo_play.h"
#include "record_mini_game/mini_game_road.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

int usage_() {
    std::cerr << "usage: record_mini_game <data folder> <level id> <player> <out.dmo> "
                 "[--frames <folder>]\nplayers:";
    for (const mini_game_players::MiniGamePlayer& player : mini_game_players::players())
        std::cerr << " " << player.name;
    std::cerr << "\n";
    return 2;
}

bool write_(const fs::path& path, const ImageLib::Image& image) {
    if (!ImageLib::write_png(path.string(), image)) {
        std::cerr << "record_mini_game: cannot write " << path.string() << "\n";
        return false;
    }
    std::cout << "wrote " << path.string() << "\n";
    return true;
}

// The frames side by side, each at half size (the mean of every two by two pixels).
std::unique_ptr<ImageLib::Image> sheet_(const std::vector<win::PresentedFrame>& frames) {
    const int width = frames.front().width / 2, height = frames.front().height / 2;
    auto sheet = ImageLib::Image::create(width * static_cast<int>(frames.size()), height);
    if (!sheet)
        return sheet;
    for (std::size_t n = 0; n < frames.size(); ++n) {
        const win::PresentedFrame& frame = frames[n];
        for (int y = 0; y < height && 2 * y + 1 < frame.height; ++y)
            for (int x = 0; x < width && 2 * x + 1 < frame.width; ++x) {
                std::uint32_t sum[3] = {0, 0, 0};
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        const std::uint32_t pixel = frame.pixels[static_cast<std::size_t>(
                            (2 * y + dy) * frame.width + 2 * x + dx)];
                        for (int c = 0; c < 3; ++c)
                            sum[c] += (pixel >> (16 - 8 * c)) & 0xFFu;
                    }
                sheet->m_bits[static_cast<std::size_t>(y) * sheet->m_width + n * width + x] =
                    0xFF000000u | (sum[0] / 4) << 16 | (sum[1] / 4) << 8 | sum[2] / 4;
            }
    }
    return sheet;
}

bool write_frames_(const fs::path& folder, const std::vector<win::PresentedFrame>& frames) {
    if (frames.empty() || frames.front().pixels.empty()) {
        std::cerr << "record_mini_game: the player noted no frame\n";
        return false;
    }
    std::error_code error;
    fs::create_directories(folder, error);
    for (const auto& [name, frame] :
         {std::pair{"start.png", &frames.front()}, std::pair{"end.png", &frames.back()}}) {
        if (!lumo_tools::write_frame_png((folder / name).string(), *frame)) {
            std::cerr << "record_mini_game: cannot write " << (folder / name).string() << "\n";
            return false;
        }
        std::cout << "wrote " << (folder / name).string() << "\n";
    }
    const auto sheet = sheet_(frames);
    if (!sheet) {
        std::cerr << "record_mini_game: no picture of the sheet's size\n";
        return false;
    }
    return write_(folder / "sheet.png", *sheet);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5 && !(argc == 7 && std::string(argv[5]) == "--frames"))
        return usage_();
    const mini_game_players::MiniGamePlayer* player = mini_game_players::find_player(argv[3]);
    if (!player) {
        std::cerr << "record_mini_game: no player \"" << argv[3] << "\"\n";
        return usage_();
    }
    ::setenv("LUMO_PLATFORM", "headless", 1);
    const fs::path data = fs::absolute(argv[1]);
    const std::string level_id = argv[2];
    const fs::path out = fs::absolute(argv[4]);
    const fs::path frames = argc == 7 ? fs::absolute(argv[6]) : fs::path();
    std::string errors;
    bool recorded = false;
    std::vector<win::PresentedFrame> noted;
    {
        win::testing::Sandbox sandbox;
        const fs::path recording = fs::path(sandbox.temp_folder()) / "mini_game.dmo";
        if (mini_game_road::prepare_sandbox(sandbox, data, level_id, errors) &&
            (!player->prepare || player->prepare(demo_play::data_copy(sandbox), errors))) {
            mini_game_road::Road road;
            const mini_game_road::Road::Outcome outcome = road.run(player->play, recording);
            if (!outcome.ok())
                errors +=
                    "the play did not go through: " +
                    (outcome.failure.empty() ? "exit status " + std::to_string(outcome.exit_status)
                                             : outcome.failure) +
                    "\n";
            noted = road.noted_frames();
            std::error_code error;
            if (outcome.ok()) {
                fs::create_directories(out.parent_path(), error);
                fs::copy_file(recording, out, fs::copy_options::overwrite_existing, error);
                if (error)
                    errors += "cannot write " + out.string() + ": " + error.message() + "\n";
                recorded = !error;
            }
        }
        if (player->finish)
            player->finish();
    }
    if (!recorded) {
        std::cerr << "record_mini_game: " << errors;
        return 1;
    }
    std::cout << out.string() << ": " << fs::file_size(out) << " bytes\n";
    if (!frames.empty() && !write_frames_(frames, noted))
        return 1;
    return 0;
}
