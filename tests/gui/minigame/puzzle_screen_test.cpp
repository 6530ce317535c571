// The jigsaw hosted by the mini-game screen over the demo's main menu, played with the mouse: a
// piece dropped exactly the attach distance from its place snaps in and one a pixel farther
// stays loose, each snap tells game action 21 once and no move tells 20; a press on a pixel of
// alpha 9 reaches the piece below; the game completes when the last glide settles and the host's
// completion callback runs after its dialog. Precomputed on a screen-data loader thread, the
// pieces are those the game computes itself, and that thread touches only the data's own cache.
#include "gui/level/desktop_fixture.h"
#include "gui/screen_data/screen_data_fixture.h"

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/minigame/MiniGameCompleteScreen.h"
#include "gui/minigame/MiniGameScreen.h"
#include "gui/screen_data/MiniGameBasicScreenData.h"
#include "gui/screen_data/ScreenDataLoader.h"
#include "gui/screen_data/mini_games_xml.h"
#include "lib/images/ImagesCache.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "minigames/puzzle/Piece.h"
#include "minigames/puzzle/Puzzle.h"
#include "minigames/puzzle/PuzzlePrecomputeData.h"
#include "minigames/puzzle/PuzzleSettings.h"
#include "platform/testing/ScriptedInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// Named: the folder's tests share one unit.
namespace puzzle_screen_test {
namespace {

namespace gui = zorva::game::gui;
using zorva::puzzle::Piece;
using zorva::puzzle::Puzzle;
using zorva::puzzle::PuzzlePrecomputeData;
using Point = zorva::math::Point2<int>;

constexpr int k_type_puzzle = 2;
constexpr int k_complete_action = 18;
constexpr int k_move_action = 20, k_success_action = 21;
// The demo's jigsaw on the host's own screen (its description names a screen of its own, whose
// nodes the test's data leaves out).
constexpr const char* k_name = "jigsaw_hosted";

class PuzzleScreenTest : public gui_test::LevelScreensTest {
protected:
    void SetUp() override {
        LevelScreensTest::SetUp();
        const std::string file = (program() / "data/logic/levels/mini_games.xml").string();
        std::string text = m_sandbox->read_file(file);
        const std::size_t demo = text.find("<jigsaw_demo ");
        ASSERT_NE(demo, std::string::npos) << file;
        const std::string end = "</jigsaw_demo>";
        std::string hosted = text.substr(demo, text.find(end, demo) + end.size() - demo);
        hosted.replace(hosted.find("jigsaw_demo screen_skin_name=\"Jigsaw\""),
                       std::string("jigsaw_demo screen_skin_name=\"Jigsaw\"").size(), k_name);
        hosted.replace(hosted.rfind("jigsaw_demo"), std::string("jigsaw_demo").size(), k_name);
        text.insert(text.rfind("</mini_games>"), hosted + "\n");
        m_sandbox->write_file(file, text);
        gui::testing::reset_mini_games_xml_values();
    }
    void TearDown() override {
        m_jigsaw_screen.reset();
        gui::testing::reset_mini_games_xml_values();
        LevelScreensTest::TearDown();
    }

    Puzzle& pushed() {
        auto data = gui::MiniGameBasicScreenData::create(&screens(), k_type_puzzle, k_name);
        data->prepare();
        m_jigsaw_screen = gui::create_mini_game_screen(*data);
        if (!m_jigsaw_screen)
            throw std::runtime_error("no screen for the jigsaw");
        m_jigsaw_screen->set_on_complete([this] { ++m_completions; });
        controller().push_modal_screen(m_jigsaw_screen);
        step();
        auto* game = dynamic_cast<Puzzle*>(m_jigsaw_screen->mini_game());
        if (!game)
            throw std::runtime_error("the jigsaw's slot makes no jigsaw");
        return *game;
    }
    // The pixel of the piece nearest its middle that a press there catches, off the host's frame
    // and its buttons.
    static Point middle_of(const Piece& piece) {
        const int w = piece.image()->get_width(), h = piece.image()->get_height();
        Point best{-1, -1};
        long nearest = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Point at{piece.position().x + x, piece.position().y + y};
                const long d = (2L * x - w) * (2L * x - w) + (2L * y - h) * (2L * y - h);
                if (at.x >= 20 && at.x < 1004 && at.y >= 56 && at.y < 690 && piece.contains(at) &&
                    (nearest < 0 || d < nearest)) {
                    nearest = d;
                    best = at;
                }
            }
        if (nearest < 0)
            throw std::runtime_error("a piece without a pixel to catch it by");
        return best;
    }
    // Pressed at the point, the mouse moved by the offset, held a step, and released.
    void drag(const Point& at, const Point& by) const {
        win::testing::ScriptedInput input(m_app->m_hwnd);
        input.move(at.x, at.y);
        run_one_step();
        input.button_down(0, at.x, at.y);
        run_one_step();
        input.move(at.x + by.x, at.y + by.y);
        run_one_step();
        run_one_step();
        input.button_up(0, at.x + by.x, at.y + by.y);
        run_one_step();
    }
    // The piece carried so that it is dropped off its place by the offset.
    void drop_off_place(const Piece& piece, const Point& off) const {
        const Point from = middle_of(piece);
        drag(from, {piece.target().x + off.x - piece.position().x,
                    piece.target().y + off.y - piece.position().y});
    }
    std::vector<Piece*> loose(const Puzzle& game) const {
        std::vector<Piece*> pieces;
        for (const auto& piece : game.pieces())
            if (!piece->is_attached())
                pieces.push_back(piece.get());
        return pieces;
    }
    int heard(int kind) const {
        return static_cast<int>(std::count(m_kinds.begin(), m_kinds.end(), kind));
    }

    std::shared_ptr<gui::MiniGameScreen> m_jigsaw_screen;
    int m_completions = 0;
};

TEST_F(PuzzleScreenTest, ADropAtTheAttachDistanceSnapsAndOnePixelFartherStaysLoose) {
    start();
    note_kinds({k_move_action, k_success_action, k_complete_action});
    Puzzle& game = pushed();
    ASSERT_EQ(game.pieces().size(), 9u) << "the frame and eight pieces";
    ASSERT_EQ(game.settings()->attach_distance, 20u);
    std::vector<Piece*> pieces = loose(game);
    ASSERT_EQ(pieces.size(), 8u);
    // The last first: nothing loose lies above it; the two laid beside the picture.
    Piece& far = *pieces.back();
    Piece& next = *pieces[pieces.size() - 2];
    far.set_position({60, 80});
    next.set_position({60, 420});
    drop_off_place(far, {12, 17}); // 144 + 289 > 400
    EXPECT_FALSE(far.is_attached());
    EXPECT_EQ(far.position(), Point(far.target().x + 12, far.target().y + 17));
    drop_off_place(far, {21, 0});
    EXPECT_FALSE(far.is_attached());
    EXPECT_EQ(heard(k_success_action), 0);
    drop_off_place(far, {12, 16}); // 144 + 256 = 400
    EXPECT_TRUE(far.is_attached());
    EXPECT_EQ(heard(k_success_action), 1);
    drop_off_place(next, {-20, 0});
    EXPECT_TRUE(next.is_attached());
    EXPECT_EQ(heard(k_success_action), 2) << "once a snap";
    EXPECT_EQ(heard(k_move_action), 0) << "the jigsaw tells no moves";
    EXPECT_EQ(heard(k_complete_action), 0);
}

TEST_F(PuzzleScreenTest, APressOnAFaintPixelReachesThePieceBelow) {
    start();
    Puzzle& game = pushed();
    std::vector<Piece*> pieces = loose(game);
    ASSERT_GE(pieces.size(), 2u);
    Piece& below = *pieces[0];
    Piece& above = *pieces[1];
    below.set_position({100, 100});
    // The piece above laid over the one below, their middles together, its middle pixel faint.
    const Point middle = middle_of(below);
    const Point local{middle.x - below.position().x, middle.y - below.position().y};
    const Point above_local{above.image()->get_width() / 2, above.image()->get_height() / 2};
    above.set_position({middle.x - above_local.x, middle.y - above_local.y});
    for (std::size_t n = 2; n < pieces.size(); ++n)
        pieces[n]->set_position({20 + 30 * static_cast<int>(n), 700});
    ASSERT_TRUE(above.contains(middle));
    std::uint32_t& faint = above.image()->GetBits()[static_cast<std::size_t>(
        above_local.y * above.image()->get_width() + above_local.x)];
    faint = (faint & 0xFFFFFFu) | 0x09000000u;
    ASSERT_FALSE(above.contains(middle));
    ASSERT_TRUE(below.contains(middle)) << local.x << ", " << local.y;

    const struct {
        std::uint32_t alpha;
        const Piece* caught;
        const char* why;
    } presses[] = {
        {0xFF000000u, &above, "opaque, the pixel catches the piece above"},
        {0x09000000u, &below, "faint, the pixel lets the press through to the piece below"},
    };
    win::testing::ScriptedInput input(m_app->m_hwnd);
    input.move(middle.x, middle.y);
    run_one_step();
    for (const auto& press : presses) {
        SCOPED_TRACE(press.why);
        faint = (faint & 0xFFFFFFu) | press.alpha;
        input.button_down(0, middle.x, middle.y);
        run_one_step();
        for (const Piece* piece : {&above, &below})
            EXPECT_EQ(piece->is_dragging(), piece == press.caught);
        input.button_up(0, middle.x, middle.y);
        run_one_step();
    }
}

TEST_F(PuzzleScreenTest, TheLastSettledGlideCompletesItAndTheHostsCallbackRunsAfterTheDialog) {
    start();
    note_kinds({k_complete_action});
    Puzzle& game = pushed();
    std::vector<Piece*> pieces = loose(game);
    ASSERT_FALSE(pieces.empty());
    for (std::size_t n = 0; n + 1 < pieces.size(); ++n)
        pieces[n]->attach_now();
    Piece& last = *pieces.back();
    last.set_position({60, 80});
    drop_off_place(last, {0, 0});
    ASSERT_TRUE(last.is_attached());
    EXPECT_FALSE(last.is_settled()) << "still gliding";
    EXPECT_FALSE(game.complete());
    EXPECT_FALSE(m_jigsaw_screen->is_completed());
    // 1.5 t/s growing by 6 t/s²: under half a second. Steps of the virtual clock on this thread
    // alone; the bound only stops a glide that never settles.
    for (int n = 0; n < 100 && !dynamic_cast<gui::MiniGameCompleteScreen*>(screens().top_screen());
         ++n)
        step();
    EXPECT_TRUE(last.is_settled());
    EXPECT_TRUE(m_jigsaw_screen->is_completed());
    auto* dialog = dynamic_cast<gui::MiniGameCompleteScreen*>(screens().top_screen());
    ASSERT_TRUE(dialog) << "the completion dialog";
    EXPECT_EQ(heard(k_complete_action), 1);
    EXPECT_EQ(m_completions, 0);
    click_on(dialog->continue_button());
    step();
    EXPECT_EQ(m_completions, 1);
    EXPECT_EQ(heard(k_complete_action), 1);
}

TEST_F(PuzzleScreenTest, WithCheatingOnTheGameWritesItsCountOfPieces) {
    add_start_up_resource(R"(<Font path="data/fonts/dejavu_sans_16.txt" id="DebugFont"/>)");
    start();
    Puzzle& game = pushed();
    for (Piece* piece : loose(game))
        piece->set_position({700, 600});
    // The white of the text at (50, 50) on a black screen.
    const auto white_near_the_corner = [&game] {
        Lumo::MemoryImage frame;
        frame.Create(300, 120);
        Lumo::Graphics graphics(&frame);
        graphics.set_color(Lumo::Color(0, 0, 0));
        graphics.fill_rect(0, 0, 300, 120);
        game.draw(graphics);
        int white = 0;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 300; ++x) {
                const std::uint32_t p = frame.GetBits()[y * 300 + x];
                white += (p >> 16 & 0xFF) > 0xE0 && (p >> 8 & 0xFF) > 0xE0 && (p & 0xFF) > 0xE0;
            }
        return white;
    };
    EXPECT_EQ(white_near_the_corner(), 0);
    set_config("debug/@cheating", "true");
    EXPECT_GT(white_near_the_corner(), 20) << "Pieces num: 9";
    set_config("debug/@cheating", "false");
}

// The preparations' image-cache operations off the main thread, with the caches they touched.
struct OffMainThread {
    std::mutex lock;
    std::thread::id main = std::this_thread::get_id();
    std::set<const zorva::game::lib::ImagesCache*> caches;
    int operations = 0;
};
OffMainThread* g_off_main = nullptr;

void note_cache(const zorva::game::lib::ImagesCache& cache, const char*) {
    if (!g_off_main || std::this_thread::get_id() == g_off_main->main)
        return;
    std::lock_guard<std::mutex> hold(g_off_main->lock);
    g_off_main->caches.insert(&cache);
    ++g_off_main->operations;
}

TEST_F(PuzzleScreenTest, PreparedOnALoaderThreadThePiecesAreThoseTheGameMakesItself) {
    start();
    OffMainThread seen;
    g_off_main = &seen;
    zorva::game::lib::testing::set_images_cache_observer(note_cache);
    auto data = gui::MiniGameBasicScreenData::create(&screens(), k_type_puzzle, k_name);
    gui::ScreenDataLoader loader;
    const int ticket = loader.add(data, true);
    loader.start_next();
    gui_test::wait_until([&] { return loader.state(ticket) == gui::ScreenDataLoader::k_prepared; });
    loader.take(ticket);
    loader.join_all();
    zorva::game::lib::testing::set_images_cache_observer(nullptr);
    g_off_main = nullptr;

    const auto* threaded = dynamic_cast<const PuzzlePrecomputeData*>(data->precompute_data().get());
    ASSERT_TRUE(threaded);
    EXPECT_GT(seen.operations, 0);
    EXPECT_EQ(seen.caches, (std::set<const zorva::game::lib::ImagesCache*>{
                               &data->precompute_data()->images_cache()}))
        << "the loader touches the data's own cache alone";

    // The game's own computation, from the same settings.
    PuzzlePrecomputeData own;
    own.precompute(data->settings().get());
    ASSERT_EQ(threaded->parts.size(), own.parts.size());
    ASSERT_EQ(own.parts.size(), 9u);
    ASSERT_TRUE(threaded->background && own.background);
    for (std::size_t n = 0; n < own.parts.size(); ++n) {
        SCOPED_TRACE(n);
        const auto& a = threaded->parts[n];
        const auto& b = own.parts[n];
        EXPECT_EQ(a.position, b.position);
        EXPECT_EQ(a.color.to_argb(), b.color.to_argb());
        ASSERT_EQ(a.image->get_width(), b.image->get_width());
        ASSERT_EQ(a.image->get_height(), b.image->get_height());
        const std::size_t pixels =
            static_cast<std::size_t>(a.image->get_width() * a.image->get_height());
        EXPECT_TRUE(
            std::equal(a.image->GetBits(), a.image->GetBits() + pixels, b.image->GetBits()));
        ASSERT_TRUE(a.shadow && b.shadow);
        EXPECT_TRUE(
            std::equal(a.shadow->GetBits(), a.shadow->GetBits() + pixels, b.shadow->GetBits()));
    }

    // Hosted, the game lays out the prepared pieces: its pieces share their pictures.
    m_jigsaw_screen = gui::create_mini_game_screen(*data);
    ASSERT_TRUE(m_jigsaw_screen);
    const auto* game = dynamic_cast<Puzzle*>(m_jigsaw_screen->mini_game());
    ASSERT_TRUE(game);
    ASSERT_EQ(game->pieces().size(), threaded->parts.size());
    for (std::size_t n = 0; n < game->pieces().size(); ++n)
        EXPECT_EQ(game->pieces()[n]->image(), threaded->parts[n].image) << n;
    EXPECT_EQ(game->background(), threaded->background);
}

} // namespace
} // namespace puzzle_screen_test
