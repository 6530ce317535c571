// The jigsaw on the real road: the campaign's level "demo_jigsaw" started at once shows the
// demo picture's frame with its eight loose pieces around it; the scripted player carries each
// to its place, every snap tells game action 21 once and nothing tells 20, the completion dialog
// comes once the last glide has settled, and its continue leads back to the menu. The player's
// last frame (the recorder's end.png) shows the picture whole under the dialog, the table around
// it. The committed recording of that play replays to the same end.
#include "main/mini_game_road.h"

#include "Core/session/Session.h"
#include "common/memory_image_png.h"
#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/services/archive/PakInterface.h"
#include "gui/app/GameApp.h"
#include "gui/app/game_functions.h"
#include "gui/menus/CampaignScreen.h"
#include "gui/minigame/MiniGameCompleteScreen.h"
#include "gui/minigame/MiniGameScreen.h"
#include "gui/screens/ScreenSystem.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/GamePacketSender.h"
#include "mini_game_players/jigsaw.h"
#include "minigames/puzzle/Piece.h"
#include "minigames/puzzle/Puzzle.h"
#include "minigames/puzzle/PuzzleSettings.h"
#include "platform/core/process.h"
#include "record_demo_play/demo_play.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// Named: the folder's tests share one unit.
namespace jigsaw_road_test {
namespace {

namespace fs = std::filesystem;
namespace gui = zorva::game::gui;
using zorva::puzzle::Piece;
using zorva::puzzle::Puzzle;

constexpr int k_complete_action = 18, k_move_action = 20, k_success_action = 21;
const std::string k_fixture = std::string(LUMO_FIXTURES_DIR) + "/main/jigsaw_play.dmo";
const char k_stale[] =
    "The recording no longer replays the jigsaw's play: the game behaves otherwise now. Remake it "
    "with \"tools/record_mini_game data 0;3 jigsaw tests/fixtures/main/jigsaw_play.dmo\" (the "
    "record_mini_game program of the build) and commit it.";
constexpr int k_replay_tick_limit = 6000;

// A pixel of a frame, without its alpha.
std::uint32_t at(const win::PresentedFrame& frame, int x, int y) {
    return frame.pixels[static_cast<std::size_t>(y * frame.width + x)] & 0xFFFFFFu;
}
int channel(std::uint32_t pixel, int n) {
    return static_cast<int>((pixel >> (16 - 8 * n)) & 0xFFu);
}

// The opaque pixel of the piece nearest its middle, as it lies in place, that the completion
// dialog's continue button (at 432; 480 in the demo's language properties) leaves uncovered.
zorva::math::Point2<int> sample_point(const Piece& piece) {
    Lumo::MemoryImage& image = *piece.image();
    const int w = image.get_width(), h = image.get_height();
    const std::uint32_t* bits = image.GetBits();
    zorva::math::Point2<int> best{0, 0};
    long nearest = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int sx = piece.target().x + x, sy = piece.target().y + y;
            const bool under_button = sx >= 420 && sx < 604 && sy >= 470 && sy < 540;
            const long d = (2L * x - w) * (2L * x - w) + (2L * y - h) * (2L * y - h);
            if ((bits[y * w + x] >> 24) == 0xFF && !under_button && (nearest < 0 || d < nearest)) {
                nearest = d;
                best = {x, y};
            }
        }
    return best;
}

class JigsawRoad : public main_test::MiniGameRoadTest {
protected:
    void SetUp() override {
        MiniGameRoadTest::SetUp();
        prepare(mini_game_players::k_jigsaw_level_id);
    }
};

TEST_F(JigsawRoad, ThePlayerPutsEveryPieceInPlaceAndTheDialogLeadsToTheMenu) {
    int completions = 0, moves = 0, snaps = 0, snaps_unmatched = 0;
    std::vector<Piece*> loose;
    std::vector<std::uint32_t> colours;           // the picture's at each piece's point
    std::vector<zorva::math::Point2<int>> points; // on the screen, at each piece's place
    run([&] {
        wait_for_top<gui::MiniGameScreen>();
        Puzzle* game = mini_game<Puzzle>();
        ASSERT_TRUE(game) << "the level's game is not the jigsaw";
        ASSERT_EQ(game->pieces().size(), 9u) << "the frame and eight pieces";
        for (const auto& piece : game->pieces()) {
            const zorva::math::Point2<int> local = sample_point(*piece);
            const std::uint32_t* bits = piece->image()->GetBits();
            colours.push_back(bits[local.y * piece->image()->get_width() + local.x] & 0xFFFFFFu);
            points.push_back({piece->target().x + local.x, piece->target().y + local.y});
            if (!piece->is_attached())
                loose.push_back(piece.get());
        }
        ASSERT_EQ(loose.size(), 8u) << "the frame alone is in place";
        ASSERT_EQ(points.size(), 9u);
        zorva::game::logic::GamePacketSender& sender =
            zorva::game::current_session()->packet_sender();
        sender.connect(k_complete_action, [&](zorva::game::logic::GameAction&) { ++completions; });
        sender.connect(k_move_action, [&](zorva::game::logic::GameAction&) { ++moves; });
        // Told as the piece snaps: then exactly as many pieces are attached as snaps were told.
        sender.connect(k_success_action, [&](zorva::game::logic::GameAction&) {
            ++snaps;
            int attached = 0;
            for (const Piece* piece : loose)
                attached += piece->is_attached();
            snaps_unmatched += attached != snaps;
        });
        mini_game_players::k_jigsaw_player.play(m_road);
        EXPECT_EQ(mini_game<Puzzle>(), nullptr);
    });
    EXPECT_EQ(snaps, 8);
    EXPECT_EQ(snaps_unmatched, 0);
    EXPECT_EQ(moves, 0);
    EXPECT_EQ(completions, 1);

    // The frames the recorder writes: the first and the last the player noted.
    const std::vector<win::PresentedFrame>& noted = m_road.noted_frames();
    ASSERT_GE(noted.size(), 2u);
    const win::PresentedFrame& start = noted.front();
    const win::PresentedFrame& end = noted.back();
    ASSERT_EQ(end.width, 1024);
    const auto table =
        ImageLib::read_png(std::string(LUMO_DATA_DIR) + "/Gui/MiniGames/Puzzle/demo/table.png");
    ASSERT_TRUE(table);
    const auto table_at = [&](int x, int y) {
        return table->m_bits[static_cast<std::size_t>(y * table->m_width + x)] & 0xFFFFFFu;
    };
    // The dialog's veil darkens the whole screen alike: its factor, from the table far off.
    double veil[3];
    for (int n = 0; n < 3; ++n)
        veil[n] =
            static_cast<double>(channel(at(end, 150, 150), n)) / channel(table_at(150, 150), n);
    const auto veiled = [&](std::uint32_t shown, std::uint32_t colour) {
        for (int n = 0; n < 3; ++n)
            if (std::abs(channel(shown, n) - channel(colour, n) * veil[n]) > 4)
                return false;
        return true;
    };
    for (std::size_t n = 0; n < points.size(); ++n) {
        SCOPED_TRACE(n);
        const zorva::math::Point2<int>& p = points[n];
        EXPECT_TRUE(veiled(at(end, p.x, p.y), colours[n]))
            << std::hex << at(end, p.x, p.y) << " for " << colours[n];
    }
    // Outside the picture the table, at the start as at the end.
    for (const auto& p : {zorva::math::Point2<int>{280, 384}, zorva::math::Point2<int>{740, 300},
                          zorva::math::Point2<int>{512, 200}, zorva::math::Point2<int>{512, 600}}) {
        SCOPED_TRACE(p.x);
        EXPECT_TRUE(veiled(at(end, p.x, p.y), table_at(p.x, p.y))) << std::hex << at(end, p.x, p.y);
    }
    // At the start the frame is empty but for the background: none of the pieces' colours at
    // their places.
    int shown_in_place = 0;
    for (std::size_t n = 1; n < points.size(); ++n)
        shown_in_place += at(start, points[n].x, points[n].y) == colours[n];
    EXPECT_EQ(shown_in_place, 0);
    fs::create_directories(LUMO_PICTURES_DIR);
    EXPECT_TRUE(lumo_tools::write_frame_png(LUMO_PICTURES_DIR "/jigsaw_road_start.png", start));
    EXPECT_TRUE(lumo_tools::write_frame_png(LUMO_PICTURES_DIR "/jigsaw_road_end.png", end));
}

TEST_F(JigsawRoad, TheRecordedPlayReplaysToTheSameEnd) {
    ASSERT_TRUE(fs::exists(k_fixture)) << k_stale;
    EXPECT_LT(fs::file_size(k_fixture), 32u * 1024u);
    const fs::path demo = fs::path(m_sandbox->temp_folder()) / "jigsaw_play.dmo";
    fs::copy_file(k_fixture, demo);
    demo_play::set_demo_arguments(false, demo.string());
    demo_play::start_as_new_process();
    PakInterface archive;
    demo_play::LoadingWait loading;
    zorva::game::core::Session* listened = nullptr;
    int ticks = 0, completions = 0, map_ticks = 0;
    bool seen = false, complete = false, map_after = false;
    zorva::game::testing::set_tick_observer([&](zorva::game::GameApp& app) {
        ++ticks;
        loading.on_tick(app);
        if (zorva::game::core::Session* session = zorva::game::current_session();
            session && session != listened) {
            listened = session;
            session->packet_sender().connect(
                k_complete_action, [&](zorva::game::logic::GameAction&) { ++completions; });
        }
        gui::ScreenSystem* screens = app.game_screen_system();
        zorva::screens::Screen* top = screens ? screens->top_screen() : nullptr;
        if (auto* screen = dynamic_cast<gui::MiniGameScreen*>(top))
            if (auto* game = dynamic_cast<Puzzle*>(screen->mini_game())) {
                seen = true;
                complete = complete || game->complete();
            }
        map_after = map_after || (complete && dynamic_cast<gui::CampaignScreen*>(top));
        // A few ticks at the menu, then the end the recording's window close made.
        if ((map_after && ++map_ticks > 10) || ticks > k_replay_tick_limit)
            app.do_exit(false);
    });
    const int result =
        WinMain(win::GetModuleHandleA(nullptr), nullptr, nullptr, win::SW_SHOWNORMAL);
    zorva::game::testing::set_tick_observer({});
    demo_play::clear_demo_arguments();
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(seen) << k_stale;
    EXPECT_TRUE(complete) << k_stale;
    EXPECT_TRUE(map_after) << k_stale;
    EXPECT_EQ(completions, 1) << k_stale;
    EXPECT_LE(ticks, k_replay_tick_limit) << k_stale;
}

} // namespace
} // namespace jigsaw_road_test
