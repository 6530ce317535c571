// The main menu's painting board: the capsule walk against a visit of every pixel, a table of
// strokes over a small test board whose mask has a dark band (played through the mouse as a
// player paints), the player's picture saved and loaded on the player changes and the exit, the
// folder names, and the board drawn with its lighting multiplied over the paint on the 3-D path
// and on the DirectDraw path.
#include "gui/menus/menus_fixture.h"

#include "Core/cursors/CursorManager.h"
#include "Core/session/Session.h"
#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/services/files/folders.h"
#include "gui/menus/MainMenuScreen.h"
#include "gui/menus/OptionsScreen.h"
#include "gui/menus/Painter.h"
#include "gui/menus/PainterStrokes.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "lumo/picture.h"
#include "platform/testing/ScriptedInput.h"
#include "zorva/log_capture.h"
#include "zorva/math/Point2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace painter_test {
namespace {

namespace fs = std::filesystem;
namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
using Point = zorva::math::Point2<int>;

// --- The capsule walk.

using Visits = std::map<std::pair<int, int>, float>;

// Every pixel of the image within r of the segment, by the same distance rule.
Visits brute_force(Point a, Point b, float r, int width, int height) {
    Visits all;
    // A dab has a == b, so ff is 0 and along is 0 for each pixel. The along <= 0 branch then takes
    // them all, and the division by ff below is not reached.
    const double fx = b.x - a.x, fy = b.y - a.y, ff = fx * fx + fy * fy;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // along is the projection onto the segment times its length. At or below 0 the nearest
            // point is a, at or above ff it is b, and in between the cross product squared over ff
            // gives the squared distance to the line.
            const double ex = x - a.x, ey = y - a.y, along = ex * fx + ey * fy;
            double d2;
            if (along <= 0)
                d2 = ex * ex + ey * ey;
            else if (along >= ff)
                d2 = (x - b.x) * (x - b.x) + (y - b.y) * (y - b.y);
            else
                d2 = (ex * fy - ey * fx) * (ex * fy - ey * fx) / ff;
            // The rim counts as inside. The root is taken in double and then narrowed, and the
            // test compares the maps with plain equality, so the walk has to arrive at the very
            // same float.
            if (d2 <= static_cast<double>(r) * r)
                all[{x, y}] = static_cast<float>(std::sqrt(d2));
        }
    return all;
}

TEST(PainterCapsule, VisitsExactlyThePixelsWithinTheRadiusOnce) {
    constexpr int width = 64, height = 40;
    // The fixed seed gives the same segments on each run with the same library, so the number n in
    // a failure message is enough to find the segment again.
    std::mt19937 random(20261220);
    // Ends reach 30 pixels past each side of the image, more than the largest radius, so some
    // capsules are cut by the edges and some may miss the image altogether.
    std::uniform_int_distribution<int> xs(-30, width + 30), ys(-30, height + 30), dir(-3, 3);
    std::uniform_real_distribution<float> radii(0.5f, 20.0f);
    for (int n = 0; n < 300; ++n) {
        const Point a{xs(random), ys(random)};
        // Every fifth a horizontal, a vertical, a dab or a near-flat one.
        Point b{xs(random), ys(random)};
        // The remainder 0 keeps the free segment. Case 4 may draw a dir of 0 and become a
        // horizontal one, which does no harm.
        switch (n % 5) {
        case 1:
            b.y = a.y;
            break;
        case 2:
            b.x = a.x;
            break;
        case 3:
            b = a;
            break;
        case 4:
            b.y = a.y + dir(random);
            break;
        default:
            break;
        }
        // Whole radii put pixels exactly on the rim of dabs and straight segments, where <= and <
        // differ. std::round takes halves away from zero, so the smallest radius, 0.5, becomes 1
        // and not 0.
        const float r = n % 7 == 0 ? std::round(radii(random)) : radii(random);
        Visits walked;
        int twice = 0;
        gui::painter::for_each_capsule_pixel(a, b, r, width, height, [&](int x, int y, float d) {
            // The lookup has to come before the store on the next line, which would make each
            // pixel look visited already. The map keeps one entry a pixel, so a repeat would not
            // show in the comparison with brute_force.
            twice += walked.count({x, y}) != 0;
            walked[{x, y}] = d;
        });
        ASSERT_EQ(twice, 0) << n;
        ASSERT_EQ(walked, brute_force(a, b, r, width, height))
            << "segment " << n << ": (" << a.x << ", " << a.y << ") to (" << b.x << ", " << b.y
            << "), radius " << r;
    }
}

TEST(PainterCapsule, ARadiusNotAboveZeroVisitsNothing) {
    // NaN compares false with everything, so a guard written as r <= 0 would let it through. The
    // walk needs one that asks for r > 0.
    for (const float r : {0.0f, -3.0f, std::nanf("")}) {
        int visited = 0;
        gui::painter::for_each_capsule_pixel({10, 10}, {20, 12}, r, 64, 40,
                                             [&](int, int, float) { ++visited; });
        EXPECT_EQ(visited, 0) << r;
    }
}

// --- The test board: 64 × 40 at (700, 100), clear of the menu's buttons; its mask is light but
// for a dark band over the columns 30 to 33. The brush is 16 across with a flat core of 200 out
// to 4 and a soft rim (150 at 6, 87 at 7, nothing at 8); the eraser 12 across, 100 out to 2,
// 93 at 3, 75 at 4, 43 at 5 and nothing at 6.

constexpr int k_left = 700, k_top = 100, k_width = 64, k_height = 40;
// Both columns belong to the band, so it is four pixels wide.
constexpr int k_band_first = 30, k_band_last = 33;
// Each board's name serves twice: without "menu/" it is the node in the common skin, and in full
// it is the resource id and the name given to the Painter.
const std::string k_board = "menu/test_painter";
const std::string k_board_without_tubes = "menu/test_painter_no_tubes";
const std::string k_board_without_sizes = "menu/test_painter_no_sizes";
// The colours of tubes 0 and 1 in board_node, as hex: 220, 40, 40 is DC 28 28 and 40, 80, 220 is
// 28 50 DC. Change them together.
constexpr std::uint32_t k_red = 0xDC2828, k_blue = 0x2850DC;

// The position and dimensions repeat k_left, k_top, k_width and k_height as text. If they drift
// apart, the strokes land elsewhere and the check of board.board() fails.
std::string board_node(const std::string& name, bool tubes, bool sizes) {
    std::string node = "<" + name + " position=\"700; 100\" dimensions=\"64; 40\" " +
                       "board_mask_fname=\"data/test_painter/mask\">";
    // The alphas the tests expect fit alpha_max * (1 - s * s), rounded down, where s runs from 0
    // to 1 over the outer smooth_len pixels of the radius. For the brush at distance 7: the radius
    // is 8, s = (7 - 4) / 4 = 0.75, and 200 * 0.4375 = 87.5 gives 87. For the eraser at distance
    // 3: s = 0.25, and 100 * 0.9375 gives 93.
    if (sizes)
        node += "<Brush_BrushParams size=\"16\" alpha_max=\"200\" smooth_len=\"4\"/>"
                "<Eraser_BrushParams size=\"12\" alpha_max=\"100\" smooth_len=\"4\"/>";
    // The index 3 is left out on purpose: reading stops at the gap, so ColourTube_4 does not join
    // the list and three tubes remain.
    if (tubes)
        node += "<ColoursTubes><ColourTube_0 position=\"0; 0\" color=\"220; 40; 40\"/>"
                "<ColourTube_1 position=\"0; 0\" color=\"40; 80; 220\"/>"
                "<ColourTube_2 position=\"0; 0\" color=\"0; 0; 0\" eraser=\"true\"/>"
                "<ColourTube_4 position=\"0; 0\" color=\"0; 0; 0\"/></ColoursTubes>";
    return node + "</" + name + ">";
}

// Drives a board through scripted mouse input. Tests either build their own board with
// test_board(), held in m_painter, or use the main menu's own board and leave m_painter null.
class PainterTest : public gui_test::MenusTest {
protected:
    void TearDown() override {
        // The board was built on the menu's control and set up with the menu, so it has to go
        // before the base class takes the screens down. This also covers a test that stopped early
        // at a failed ASSERT.
        m_painter.reset();
        MenusTest::TearDown();
    }
    // The test boards' nodes, their mask and their resource groups, before the start.
    void put_test_boards() const {
        add_to_common_skin(board_node("test_painter", true, true) +
                           board_node("test_painter_no_tubes", false, true) +
                           board_node("test_painter_no_sizes", true, false));
        // The band is grey 0x64 and the rest 0xF0, both opaque, so it is the brightness and not
        // the alpha that tells paintable pixels from the others.
        auto mask = ImageLib::Image::create(k_width, k_height);
        for (int y = 0; y < k_height; ++y)
            for (int x = 0; x < k_width; ++x)
                mask->m_bits[static_cast<std::size_t>(y * k_width + x)] =
                    x >= k_band_first && x <= k_band_last ? 0xFF646464u : 0xFFF0F0F0u;
        fs::create_directories(program() / "data/test_painter");
        ASSERT_TRUE(
            ImageLib::write_png((program() / "data/test_painter/mask.png").string(), *mask));
        const std::string manifest = (program() / "data/resources.xml").string();
        std::string text = m_sandbox->read_file(manifest);
        // The new groups go in before the last closing tag, inside the root element. Without that
        // tag rfind gives npos and insert throws, so a changed manifest does not pass unnoticed.
        text.insert(text.rfind("</ResourceManifest>"),
                    "<Resources id=\"" + k_board + "\"/><Resources id=\"" + k_board_without_tubes +
                        "\"/><Resources id=\"" + k_board_without_sizes + "\"/>");
        m_sandbox->write_file(manifest, text);
    }
    // The demo's own board out of the common skin and the places: the menu builds none and
    // leaves the cursor alone.
    void remove_demo_board() const {
        for (const char* name : {"data/common_skin.xml", "data/properties_en.xml"}) {
            const std::string file = (program() / name).string();
            std::string text = m_sandbox->read_file(file);
            // If the opening tag is missing, begin is npos and the search for the end tag from
            // there gives npos as well, so the one assertion on end covers both.
            const std::size_t begin = text.find("<Painter");
            const std::string end_tag = "</Painter>";
            const std::size_t end = text.find(end_tag, begin);
            ASSERT_NE(end, std::string::npos) << name;
            text.erase(begin, end + end_tag.size() - begin);
            m_sandbox->write_file(file, text);
        }
    }
    gui::MainMenuScreen& menu() const {
        // Holds while the main menu is the top screen, so the tests ask for it before they open
        // another screen over it.
        auto* found = dynamic_cast<gui::MainMenuScreen*>(screens().top_screen());
        EXPECT_NE(found, nullptr);
        return *found;
    }
    // A board of the node set up on the main menu, which owns its input.
    gui::Painter& test_board(const std::string& node) {
        // The new board is built before the assignment destroys the old one. Reset m_painter first
        // where two boards must not be alive together.
        m_painter = std::make_unique<gui::Painter>(&menu().control(), node);
        m_painter->set_up(menu());
        return *m_painter;
    }

    // One step with the board's update after it, as the menu runs its own.
    void step_board() const {
        // The application's step comes first, so that the board's update sees this frame's mouse.
        // With m_painter null the menu's own board is updated within that step.
        run_one_step();
        if (m_painter)
            m_painter->update();
    }
    void move(Point at) const {
        input().move(at.x, at.y);
        step_board();
    }
    // A stroke along the board points: pressed at the first, moved through the rest, released.
    void stroke(Point origin, const std::vector<Point>& points, int held_frames = 0) const {
        // points must not be empty, as front() is read; a single point makes a dab. The mouse
        // moves to the first point a frame before the press, so the stroke does not begin with a
        // jump.
        const Point first{origin.x + points.front().x, origin.y + points.front().y};
        move(first);
        input().button_down(0, first.x, first.y);
        step_board();
        // Frames with the button down and the mouse still: they show whether paint piles up under
        // a brush at rest.
        for (int n = 0; n < held_frames; ++n)
            step_board();
        Point last = first;
        for (std::size_t i = 1; i < points.size(); ++i) {
            last = {origin.x + points[i].x, origin.y + points[i].y};
            move(last);
        }
        // Released at the last point reached, so the release adds no further segment.
        input().button_up(0, last.x, last.y);
        step_board();
    }
    win::testing::ScriptedInput& input() const {
        // Built at the first call from the application's window handle, so that call belongs after
        // start(). m_input is mutable because the const helpers above go through here.
        if (!m_input)
            m_input = std::make_unique<win::testing::ScriptedInput>(m_app->m_hwnd);
        return *m_input;
    }
    static std::uint32_t pixel(const Lumo::MemoryImage& image, int x, int y) {
        // The cast is there because GetBits() is called on a non-const image; the pixel is just
        // read. Pixels lie row by row with alpha in the top byte, and x and y are not checked
        // against the size.
        return const_cast<Lumo::MemoryImage&>(image)
            .GetBits()[static_cast<std::size_t>(y * image.get_width() + x)];
    }
    static int opaque_pixels(const Lumo::MemoryImage& image) {
        int count = 0;
        // Counts each pixel whose alpha is not 0, so the half-transparent rim of a stroke counts
        // too.
        for (int y = 0; y < image.get_height(); ++y)
            for (int x = 0; x < image.get_width(); ++x)
                count += (pixel(image, x, y) >> 24) != 0;
        return count;
    }
    // The tests look at the board and the log right after this call, so they rely on the action
    // being handled before send_packet returns.
    void send(int kind) const {
        logic::GameAction action(kind);
        session().packet_sender().send_packet(action);
    }

    std::unique_ptr<gui::Painter> m_painter;
    mutable std::unique_ptr<win::testing::ScriptedInput> m_input;
};

// One stroke of a tube over board points, held a number of frames after the press.
struct Stroke {
    // An index into the board's tubes(). It may lie past the end, as one of the cases does.
    unsigned tube;
    std::vector<Point> points;
    int held_frames = 0;
};
// A canvas pixel after the strokes: its alpha exactly and, when painted, its colour.
struct Expected {
    Point at;
    std::uint32_t alpha;
    // 0 means the colour is not compared, as for the pixel where blue lies over red and just the
    // mixed alpha is worked out.
    std::uint32_t rgb = 0;
};
// An empty list of pixels is itself a check: the whole canvas must then stay without paint.
struct StrokeCase {
    const char* what;
    std::string board;
    std::vector<Stroke> strokes;
    std::vector<Expected> pixels;
};

// Within one stroke a pixel takes the largest alpha the stroke reaches there and not the sum;
// separate strokes build on each other.
TEST_F(PainterTest, StrokesLayPaintOnlyWhereTheyMayAndTheEraserOnlyLowersIt) {
    put_test_boards();
    start();
    // The eraser at (20, 30) passes at distance 5 (43) and later at 4 (75): the larger counts, so
    // 200 - 75 = 125, not 200 - 118. Two eraser strokes do add up: at (15, 27), distance 3, 200 -
    // 93 - 93 = 14. Paint laid over paint fills part of what is still clear: 100 is left after the
    // eraser, and the brush adds 155 * 200 / 255 = 121, which makes 221.
    const std::vector<StrokeCase> cases = {
        {"a dab held for ten frames keeps the first frame's alpha",
         k_board,
         {{0, {{10, 20}}, 10}},
         {{{10, 20}, 200, k_red},
          {{14, 20}, 200, k_red},
          {{16, 20}, 150, k_red},
          {{17, 20}, 87, k_red},
          {{18, 20}, 0}}},
        {"a stroke turning back beside its own paint keeps the larger alpha",
         k_board,
         {{0, {{10, 20}, {40, 20}, {40, 26}}}},
         {{{34, 20}, 200, k_red}, {{35, 26}, 187, k_red}, {{46, 26}, 150, k_red}}},
        {"a stroke across the dark band leaves the band untouched",
         k_board,
         {{1, {{20, 20}, {44, 20}}}},
         {{{25, 20}, 200, k_blue},
          {{29, 20}, 200, k_blue},
          {{30, 20}, 0},
          {{33, 26}, 0},
          {{34, 20}, 200, k_blue},
          {{44, 26}, 150, k_blue}}},
        {"a stroke leaving the board is clipped to it",
         k_board,
         {{0, {{56, 2}, {90, 2}, {90, -20}}}},
         {{{63, 2}, 200, k_red},
          {{63, 0}, 200, k_red},
          {{50, 2}, 150, k_red},
          {{60, 9}, 87, k_red}}},
        {"the eraser lowers alpha at most by its profile within one stroke, never raising it",
         k_board,
         {{0, {{5, 30}, {25, 30}}}, {2, {{15, 30}, {5, 30}, {5, 34}, {25, 34}}}},
         {{{15, 30}, 100, k_red},
          {{15, 34}, 100, k_red},
          {{20, 30}, 125, k_red},
          {{15, 24}, 150, k_red}}},
        {"a second eraser stroke lowers from where the first left it",
         k_board,
         {{0, {{5, 30}, {25, 30}}}, {2, {{15, 30}}}, {2, {{15, 30}}}},
         {{{15, 30}, 0}, {{15, 27}, 14, k_red}, {{22, 30}, 200, k_red}}},
        {"a brush after the eraser paints over what it rubbed",
         k_board,
         {{0, {{5, 10}, {25, 10}}}, {2, {{15, 10}}}, {1, {{15, 10}}}},
         {{{15, 10}, (255 - 100) * 200 / 255 + 100}, {{5, 10}, 200, k_red}}},
        {"a tube past the list paints nothing", k_board, {{3, {{10, 10}, {40, 10}}}}, {}},
        {"with no tube nodes nothing paints",
         k_board_without_tubes,
         {{0, {{10, 10}, {40, 10}}}},
         {}},
        {"brushes of no size paint nothing",
         k_board_without_sizes,
         {{0, {{10, 10}, {40, 10}}}, {2, {{10, 10}}}},
         {}},
    };
    for (const StrokeCase& c : cases) {
        SCOPED_TRACE(c.what);
        gui::Painter& board = test_board(c.board);
        // The points of the strokes are offset by k_left and k_top, while the canvas is read in
        // board pixels. Both agree as long as the board's box is this one.
        ASSERT_EQ(board.board(),
                  zorva::math::Box2<int>(k_left, k_top, k_left + k_width, k_top + k_height));
        for (const Stroke& s : c.strokes) {
            board.select_tube(s.tube);
            stroke({k_left, k_top}, s.points, s.held_frames);
        }
        if (c.board == k_board) {
            EXPECT_EQ(board.tubes().size(), 3u) << "the list ends at the first missing index";
        }
        const Lumo::MemoryImage& canvas = *board.canvas();
        if (c.pixels.empty()) {
            EXPECT_EQ(opaque_pixels(canvas), 0);
        }
        for (const Expected& e : c.pixels) {
            // Alpha is compared exactly, the colour within a small tolerance and not at all where
            // nothing was painted, since a clear pixel's colour says nothing.
            const std::uint32_t got = pixel(canvas, e.at.x, e.at.y);
            EXPECT_EQ(got >> 24, e.alpha) << "at (" << e.at.x << ", " << e.at.y << ")";
            if (e.alpha != 0 && e.rgb != 0) {
                EXPECT_PRED3(lumo_test::near_pixel, got & 0xFFFFFFu, e.rgb, 2)
                    << "at (" << e.at.x << ", " << e.at.y << ")";
            }
        }
        // Holds for every case, as the three boards share one mask: neither a stroke's core nor
        // its soft rim may reach into the band.
        for (int y = 0; y < k_height; ++y)
            for (int x = k_band_first; x <= k_band_last; ++x)
                ASSERT_EQ(pixel(canvas, x, y) >> 24, 0u)
                    << "the band at (" << x << ", " << y << ")";
        // With the eraser chosen the layer holds the copy of the canvas that the next rub starts
        // from, so it has paint exactly when the canvas has. The size check comes first because
        // the chosen tube may lie past the list.
        EXPECT_EQ(opaque_pixels(*board.stroke_layer()) != 0,
                  board.current_tube() < board.tubes().size() &&
                      board.tubes()[board.current_tube()].eraser && opaque_pixels(canvas) != 0)
            << "between strokes the layer is empty for a brush, the canvas for the eraser";
        // Frees this case's board before the next test_board() call builds another, so two boards
        // do not answer the same mouse.
        m_painter.reset();
    }
}

TEST_F(PainterTest, TheBrushStrokeShowsWhileHeldAndJoinsTheCanvasOnRelease) {
    put_test_boards();
    start();
    gui::Painter& board = test_board(k_board);
    move({k_left + 10, k_top + 10});
    input().button_down(0, k_left + 10, k_top + 10);
    step_board();
    move({k_left + 20, k_top + 10});
    EXPECT_TRUE(board.painting());
    // (15, 10) lies on the line from (10, 10) to (20, 10), so it has the core's 200. Until the
    // release that paint is in the stroke layer alone.
    EXPECT_EQ(pixel(*board.stroke_layer(), 15, 10) >> 24, 200u);
    EXPECT_EQ(opaque_pixels(*board.canvas()), 0);
    input().button_up(0, k_left + 20, k_top + 10);
    step_board();
    EXPECT_FALSE(board.painting());
    EXPECT_EQ(opaque_pixels(*board.stroke_layer()), 0);
    EXPECT_EQ(pixel(*board.canvas(), 15, 10) >> 24, 200u);
    board.clear();
    EXPECT_EQ(opaque_pixels(*board.canvas()), 0);
}

TEST_F(PainterTest, APressThatCameWithAJumpStartsItsStrokeWhereItWentDown) {
    put_test_boards();
    start();
    gui::Painter& board = test_board(k_board);
    move({k_left + 5, k_top + 5});
    // The move and the press reach the board in the same step, while the frame before still had
    // the mouse at (5, 5).
    input().move(k_left + 20, k_top + 30);
    input().button_down(0, k_left + 20, k_top + 30);
    step_board();
    move({k_left + 24, k_top + 30});
    input().button_up(0, k_left + 24, k_top + 30);
    step_board();
    // Between the press at (20, 30) and the release at (24, 30), so the real stroke covers it
    // fully.
    EXPECT_EQ(pixel(*board.canvas(), 22, 30) >> 24, 200u);
    // A line from (5, 5) to (20, 30) would pass within a fifth of a pixel of (12, 17), which the
    // real stroke, 15 pixels away, cannot touch.
    EXPECT_EQ(pixel(*board.canvas(), 12, 17) >> 24, 0u)
        << "no line from where the mouse was a frame before the press";
    EXPECT_EQ(pixel(*board.canvas(), 5, 5) >> 24, 0u);
}

TEST_F(PainterTest, AMissingMaskIsToldOnceAndLeavesTheCursorAlone) {
    // This node names no mask, and put_test_boards() is not called, so no mask picture is written
    // either.
    add_to_common_skin("<test_painter position=\"700; 100\" dimensions=\"64; 40\">"
                       "<Brush_BrushParams size=\"16\"/><ColoursTubes><ColourTube_0 "
                       "position=\"0; 0\" color=\"220; 40; 40\"/></ColoursTubes></test_painter>");
    // The menu's own board would change the cursor by itself and blur what the test board does to
    // it.
    remove_demo_board();
    start();
    ASSERT_EQ(menu().painter(), nullptr) << "no \"/Painter\" position, no board";
    // The capture has to be in place before test_board(), because the message comes while the
    // board is set up.
    zorva::testing::LogCapture log;
    gui::Painter& board = test_board(k_board);
    EXPECT_EQ(log.count("Painter: no board mask"), 1u) << log.messages();
    zorva::game::CursorManager& cursors = screens().cursor_manager();
    // Hidden by the test, so a board that gives the pointer back without having taken it would be
    // caught below.
    cursors.hide();
    stroke({k_left, k_top}, {{10, 10}, {40, 10}});
    m_app->draw_dirty();
    EXPECT_EQ(opaque_pixels(*board.canvas()), 0);
    EXPECT_FALSE(cursors.is_visible()) << "the board left the cursor as it was";
    cursors.show();
}

// --- The player's picture.

TEST(PainterFolderName, IsTheNameWithWhatAFolderCannotHoldReplaced) {
    // Each forbidden character becomes one underscore, so the length stays the same. Dots are
    // replaced where the name is nothing but dots, which would otherwise point at a folder up the
    // tree; "a..b" keeps its own.
    const struct {
        const char* name;
        const char* folder;
    } cases[] = {
        {"Anna Lee", "Anna Lee"}, {"Tester 2", "Tester 2"},
        {"a/b", "a_b"},           {"..", "__"},
        {"...", "___"},           {"a\\b:c", "a_b_c"},
        {"a..b", "a..b"},         {"x<y>?*|\"", "x_y_____"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gui::painter_folder_name(c.name), c.folder) << c.name;
}

// These tests work on the board the main menu builds itself. m_painter stays null, and the menu
// does the updating.
class PainterSavesTest : public PainterTest {
protected:
    fs::path picture_of(const std::string& player) const {
        // Backslashes become slashes, so that parent_path() splits the path the same way on a
        // system where a backslash is an ordinary character.
        std::string path = gui::painter_image_path(player);
        std::replace(path.begin(), path.end(), '\\', '/');
        return path;
    }
    gui::Painter& menu_board() const {
        gui::Painter* board = menu().painter();
        EXPECT_NE(board, nullptr) << "the demo's menu has a painting board";
        return *board;
    }
    // A red stroke over the demo board's inside.
    void paint_demo_board() const {
        const zorva::math::Box2<int>& box = menu_board().board();
        // The points are relative to the board's corner. The stroke uses whichever tube is chosen
        // at the time, so select another one after this call.
        stroke(box.position(), {{40, 40}, {200, 60}});
        ASSERT_GT(opaque_pixels(*menu_board().canvas()), 0);
    }
};

TEST_F(PainterSavesTest, LeavingWritesThePictureAndBecomingCurrentLoadsItBack) {
    start();
    const fs::path file = picture_of("Tester");
    ASSERT_EQ(file.parent_path().parent_path().filename(), "Painter");
    // rfind with position 0 finds a match at the very start or none, so this asks whether the path
    // begins with the sandbox's folder.
    ASSERT_EQ(file.string().rfind(m_sandbox->app_data_folder(), 0), 0u)
        << file << " lies in the sandbox's user data";
    paint_demo_board();
    // A copy, since leaving clears the canvas that the picture is to be compared with.
    const std::vector<std::uint32_t> painted(menu_board().canvas()->GetBits(),
                                             menu_board().canvas()->GetBits() +
                                                 menu_board().canvas()->pixel_count());
    zorva::testing::LogCapture log;
    send(logic::k_player_leaves);
    EXPECT_EQ(log.count("Painter::save_image()"), 1u);
    EXPECT_EQ(log.count("saved = 1"), 1u) << log.messages();
    EXPECT_EQ(opaque_pixels(*menu_board().canvas()), 0) << "cleared after the save";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
    send(logic::k_player_set);
    const Lumo::MemoryImage& loaded = *menu_board().canvas();
    // The sizes come first: std::equal below reads as many pixels from the loaded canvas as were
    // copied.
    ASSERT_EQ(loaded.pixel_count(), painted.size());
    EXPECT_TRUE(std::equal(painted.begin(), painted.end(),
                           const_cast<Lumo::MemoryImage&>(loaded).GetBits()))
        << "pixel for pixel";
}

// The eraser lowers the canvas from the copy of it taken as its stroke began: a picture loaded
// while the eraser is chosen is that copy too, or the first rub would wipe it to nothing.
TEST_F(PainterSavesTest, ThePictureLoadedUnderTheEraserIsTheEraserStartingCopy) {
    start();
    paint_demo_board();
    const std::vector<gui::ColourTube>& tubes = menu_board().tubes();
    const auto eraser = std::find_if(tubes.begin(), tubes.end(),
                                     [](const gui::ColourTube& tube) { return tube.eraser; });
    ASSERT_NE(eraser, tubes.end()) << "the demo's board has an eraser";
    // Chosen before the player leaves, so the picture is loaded with the eraser already in hand.
    menu_board().select_tube(static_cast<unsigned>(eraser - tubes.begin()));
    send(logic::k_player_leaves);
    send(logic::k_player_set);
    Lumo::MemoryImage& canvas = *menu_board().canvas();
    Lumo::MemoryImage& copy = *menu_board().stroke_layer();
    // Without this check two empty images would compare equal and the test would prove nothing.
    ASSERT_GT(opaque_pixels(canvas), 0) << "the picture came back";
    ASSERT_EQ(copy.pixel_count(), canvas.pixel_count());
    EXPECT_TRUE(
        std::equal(canvas.GetBits(), canvas.GetBits() + canvas.pixel_count(), copy.GetBits()));
}

TEST_F(PainterSavesTest, AFailedWriteKeepsTheOldPictureWhole) {
    start();
    paint_demo_board();
    // Writes a good picture first, the one that the failed write further down has to leave alone.
    send(logic::k_application_exit);
    const fs::path file = picture_of("Tester");
    const std::string before = m_sandbox->read_file(file.string());
    // The folder holds another one, so a plain remove of the temporary name fails as well.
    ASSERT_FALSE(before.empty());
    // The temporary file cannot be made: a folder stands in its place.
    fs::create_directories(file.string() + ".tmp/blocked");
    // The canvas now differs from the saved picture, so a write that got through after all would
    // change the file's bytes.
    menu_board().clear();
    zorva::testing::LogCapture log;
    send(logic::k_application_exit);
    EXPECT_EQ(log.count("saved = 0"), 1u) << log.messages();
    EXPECT_EQ(m_sandbox->read_file(file.string()), before);
}

TEST_F(PainterSavesTest, WithNoPlayerTheExitWritesNothing) {
    start();
    paint_demo_board();
    session().reset_player();
    // Removes the whole Painter folder, above the player's own, so the last check catches a
    // picture written under any folder name.
    fs::remove_all(picture_of("Tester").parent_path().parent_path());
    zorva::testing::LogCapture log;
    send(logic::k_application_exit);
    EXPECT_EQ(log.count("Painter::save_image()"), 1u);
    // The save is entered, as the line above shows, but ends before it reports a result, because
    // there is no player to save for.
    EXPECT_EQ(log.count("saved = "), 0u);
    EXPECT_FALSE(fs::exists(picture_of("Tester").parent_path().parent_path()));
}

TEST_F(PainterSavesTest, APictureOfAnotherSizeIsIgnored) {
    start();
    ASSERT_TRUE(gui_test::write_solid_picture(picture_of("Tester"), 32, 20, 0xFF10A010u));
    // Paint is laid first, so an empty canvas afterwards shows two things: the old paint went, and
    // the 32 by 20 picture did not take its place.
    paint_demo_board();
    send(logic::k_player_set);
    EXPECT_EQ(opaque_pixels(*menu_board().canvas()), 0);
}

// --- Drawing.

// The drawn frame's red, green and blue.
std::uint32_t frame_at(const win::PresentedFrame& frame, int x, int y) {
    return frame.pixels[static_cast<std::size_t>(y * frame.width + x)] & 0xFFFFFFu;
}

std::uint32_t multiplied(std::uint32_t colour, int grey) {
    std::uint32_t out = 0;
    // Each channel is scaled by grey / 255 and rounded down: 220 under a grey of 128 gives 28160 /
    // 255 = 110. The shift binds tighter than the &, so the byte is moved down before it is cut
    // out.
    for (const int shift : {16, 8, 0})
        out |= ((colour >> shift & 0xFFu) * static_cast<std::uint32_t>(grey) / 255) << shift;
    return out;
}

// The parameter is true for the 3-D path and false for DirectDraw.
class PainterDrawTest : public PainterSavesTest, public ::testing::WithParamInterface<bool> {
protected:
    // The frame drawn with the mouse off the board, written for a look.
    win::PresentedFrame drawn(const std::string& picture) const {
        // Off the board the tube cursor is not drawn, so it cannot cover the pixels compared.
        move({900, 40});
        m_app->draw_dirty();
        win::PresentedFrame frame = win::presented_frame();
        EXPECT_TRUE(
            gui_test::write_look_picture(picture, frame.pixels.data(), frame.width, frame.height));
        return frame;
    }
    // The lighting's grey at the board pixel.
    int lighting_at(int x, int y) const {
        const auto lighting =
            ImageLib::read_png((program() / "data/Gui/Painter/surface_lighting.png").string());
        EXPECT_TRUE(lighting);
        // The low byte stands for all three channels, which holds for a grey picture. If the
        // picture cannot be read, the failure is noted above and 0 returned instead of following a
        // null pointer.
        return lighting
                   ? static_cast<int>(
                         lighting->m_bits[static_cast<std::size_t>(y * lighting->m_width + x)] &
                         0xFF)
                   : 0;
    }
};

TEST_P(PainterDrawTest, TheStrokesShowWithTheLightingMultipliedOverThem) {
    const bool accelerated = GetParam();
    // The path is set before start(), so that the application comes up on it.
    seed_display_path(accelerated);
    start();
    const zorva::math::Box2<int> box = menu_board().board();
    const win::PresentedFrame bare =
        drawn(accelerated ? "painter_3d_bare.png" : "painter_software_bare.png");
    // A red stroke made opaque: the drawn colour is the paint's, not the ground's.
    paint_demo_board();
    const win::PresentedFrame painted =
        drawn(accelerated ? "painter_3d_painted.png" : "painter_software_painted.png");
    // The stroke runs from (40, 40) to (200, 60), so 60 columns in it is 60 * 20 / 160 = 7.5 rows
    // down: this pixel is half a row from its middle.
    const Point on_paint{40 + 60, 40 + 7}; // on the stroke's core
    const Point off_paint{200, 150};       // inside the frame, clear of the stroke
    // At full alpha nothing of the ground shows through, so the expected colour needs just the
    // paint and the lighting.
    ASSERT_EQ(pixel(*menu_board().canvas(), on_paint.x, on_paint.y) >> 24, 255u);
    const std::uint32_t red = pixel(*menu_board().canvas(), on_paint.x, on_paint.y) & 0xFFFFFFu;
    const int light_on = lighting_at(on_paint.x, on_paint.y);
    const std::uint32_t drawn_on = frame_at(painted, box.left + on_paint.x, box.top + on_paint.y);
    const std::uint32_t ground = frame_at(bare, box.left + off_paint.x, box.top + off_paint.y);
    EXPECT_EQ(frame_at(painted, box.left + off_paint.x, box.top + off_paint.y), ground)
        << "off the paint the frame is as it was";
    // The DirectDraw screen's plain blit multiplies in draw mode 2 as the renderer does.
    EXPECT_PRED3(lumo_test::near_pixel, drawn_on, multiplied(red, light_on), 1)
        << std::hex << drawn_on << " for the paint " << red << " under the grey " << std::dec
        << light_on;
}

INSTANTIATE_TEST_SUITE_P(BothPaths, PainterDrawTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // Becomes the last part of each test's name, so a failure tells which
                             // display path it was on.
                             return info.param ? std::string("Direct3D")
                                               : std::string("DirectDraw");
                         });

TEST_F(PainterSavesTest, OverPaintableBoardPixelsTheTubeCursorTakesThePointersPlace) {
    start();
    zorva::game::CursorManager& cursors = screens().cursor_manager();
    // A copy, so it stays good after the options screen has covered the menu.
    const zorva::math::Box2<int> box = menu_board().board();
    // A cursor another screen hid is none of the board's to show.
    move({box.left - 20, box.top});
    cursors.hide();
    m_app->draw_dirty();
    EXPECT_FALSE(cursors.is_visible()) << "off the board, hidden by another";
    // Undoes the test's own hide, so that from here on a hidden cursor is the board's doing.
    cursors.show();
    move({box.left + 100, box.top + 100});
    m_app->draw_dirty();
    EXPECT_FALSE(cursors.is_visible()) << "inside the mask's light part";
    move({box.left + 2, box.top + 2});
    m_app->draw_dirty();
    EXPECT_TRUE(cursors.is_visible()) << "over the mask's dark frame";
    // Back over the light part, so the board holds the cursor hidden when the next screen opens.
    // The mouse then stays put, and the return of the pointer can come from the covering alone.
    move({box.left + 100, box.top + 100});
    m_app->draw_dirty();
    ASSERT_FALSE(cursors.is_visible());
    opened<gui::OptionsScreen>();
    EXPECT_TRUE(cursors.is_visible()) << "given back when the menu is covered";
}

} // namespace
} // namespace painter_test
