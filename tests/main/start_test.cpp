// The program's first start: the run folder copied beside the sandbox's program, WinMain run
// in-process, the frame it presents read back.
#include "lumo/a3d/animation_scenes.h"
#include "lumo/app/app_fixture.h"
#include "lumo/picture.h"
#include "main/FirstScreen.h"
#include "main/FirstStartApp.h"

#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/rasterizer/rasterize_triangle_strip.h"
#include "framework/rasterizer/triangle_drawers.h"
#include "framework/services/archive/PakInterface.h"
#include "framework/services/sound/DSoundManager.h"
#include "lumo/controls/EditBox.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/controls/ListBox.h"
#include "lumo/controls/StaticControls.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/sound/sound_functions.h"
#include "make_demo_pictures/demo_pictures.h"
#include "platform/core/process.h"
#include "platform/ddraw/desktop.h"
#include "platform/dsound/dsound.h"
#include "platform/testing/ScriptedInput.h"
#include "platform/win32/input/key_layout.h"
#include "platform/win32/window.h"
#include "zorva/io/FStream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using zorva::game::FirstStartApp;

// The start button's place in the demo data, and a point on its plate away from the caption.
constexpr int k_button_x = 432, k_button_y = 400, k_button_height = 48;
constexpr int k_plate_x = 8;
// The title's rectangle.
constexpr int k_title_x = 100, k_title_y = 250, k_title_width = 824, k_title_height = 60;
constexpr int k_name_x = 312, k_name_y = 480, k_name_width = 400, k_name_height = 28;
constexpr int k_list_x = 312, k_list_y = 530, k_list_width = 400, k_list_height = 120;
constexpr int k_tick_limit = 300;
const char* const k_sound_states[] = {"activated", "deactivated", "selected", "deselected"};

std::string file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t png_pixel(const std::string& relative, int x, int y) {
    auto image = ImageLib::read_png(std::string(LUMO_DATA_DIR) + "/" + relative);
    EXPECT_NE(image, nullptr) << relative;
    return image ? image->m_bits[static_cast<std::size_t>(y * image->m_width + x)] : 0;
}

// What one run saw on the way.
struct Seen {
    int result = -1;
    bool screen_reached = false;
    bool ended_by_escape = false;
    win::PresentedFrame shown;   // the first frame presented with the screen on top
    win::PresentedFrame clicked; // after the click
    std::wstring title;
    std::wstring text_after_click;
    std::wstring name;          // in the edit box
    int players = 0;            // lines of the list
    bool scroll_bar = false;    // the list outgrew its box
    bool change_effect = false; // installed in the screen system
};

class FirstStartTest : public lumo_test::AppLayerTest {
protected:
    void SetUp() override {
        AppLayerTest::SetUp();
        zorva::lumo::testing::reset_skin_settings();
        zorva::lumo::testing::reset_sounds();
    }
    void TearDown() override {
        zorva::game::testing::set_tick_observer({});
        zorva::lumo::testing::reset_sounds();
        zorva::lumo::testing::reset_skin_settings();
        AppLayerTest::TearDown();
    }

    fs::path program() const { return m_sandbox->program_folder(); }
    void copy_run_folder(const char* folder) const {
        fs::copy(folder, program(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        fs::remove(program() / "game");
    }

    // Runs WinMain: waits for the screen, clicks the button, then presses Escape. A run that
    // never reaches the screen is ended after the tick limit.
    Seen run_program() {
        // What a process keeps from an earlier application of the test: its sounds and paths.
        zorva::lumo::testing::reset_sounds();
        zorva::lumo::testing::reset_paths();
        PakInterface archive; // the process's archive interface, as the game makes it
        Seen seen;
        // Frames an earlier run presented do not count.
        const std::int32_t presented_before = win::presented_frame().count;
        int tick = 0;
        int reached_at = -1;
        int clicked_at = -1;
        zorva::game::testing::set_tick_observer([&](FirstStartApp& app) {
            ++tick;
            zorva::game::FirstScreen* screen = app.first_screen();
            const bool on_top =
                screen && app.screen_system() && app.screen_system()->top_screen() == screen;
            win::testing::ScriptedInput input(app.m_hwnd);
            const bool presented = win::presented_frame().count > presented_before;
            if (reached_at < 0 && on_top && presented) {
                reached_at = tick;
            } else if (reached_at > 0 && tick == reached_at + 5) {
                // A few frames on, so that the screen's first draw is surely presented.
                seen.screen_reached = true;
                seen.shown = win::presented_frame();
                seen.title = win::window_text(app.m_hwnd);
                seen.name = screen->name_box().text();
                seen.players = screen->players().get_line_count();
                seen.scroll_bar = screen->players().scroll_bar() != nullptr;
                seen.change_effect = app.screen_system()->change_screen_effect() != nullptr;
                input.move(k_button_x + 80, k_button_y + k_button_height / 2);
                input.click(0, k_button_x + 80, k_button_y + k_button_height / 2);
                clicked_at = tick;
            } else if (clicked_at > 0 && tick == clicked_at + 10) {
                // Off the button, so that its plate shows its normal state again.
                input.move(5, 5);
            } else if (clicked_at > 0 && tick == clicked_at + 20) {
                seen.clicked = win::presented_frame();
                seen.text_after_click = screen->title().text();
                seen.ended_by_escape = true;
                input.key(win::input::key::escape);
            } else if (tick > k_tick_limit) {
                seen.ended_by_escape = false;
                app.quit();
            }
        });
        seen.result = WinMain(win::GetModuleHandleA(nullptr), nullptr, nullptr, win::SW_SHOWNORMAL);
        zorva::game::testing::set_tick_observer({});
        return seen;
    }

    // How many pixels of the rectangle are near the colour.
    static int count_near(const win::PresentedFrame& frame, int x0, int y0, int width, int height,
                          std::uint32_t colour) {
        int count = 0;
        for (int y = y0; y < y0 + height; ++y)
            for (int x = x0; x < x0 + width; ++x)
                count += lumo_test::near_pixel(
                    frame.pixels[static_cast<std::size_t>(y * frame.width + x)] | 0xFF000000u,
                    colour | 0xFF000000u, 12);
        return count;
    }
    static std::uint32_t at(const win::PresentedFrame& frame, int x, int y) {
        return frame.pixels[static_cast<std::size_t>(y * frame.width + x)] | 0xFF000000u;
    }
    static void save(const win::PresentedFrame& frame, const std::string& name) {
        auto image = ImageLib::Image::create(frame.width, frame.height);
        ASSERT_NE(image, nullptr);
        for (std::size_t i = 0; i < frame.pixels.size(); ++i)
            image->m_bits[i] = frame.pixels[i] | 0xFF000000u;
        fs::create_directories(LUMO_PICTURES_DIR);
        ASSERT_TRUE(ImageLib::write_png(std::string(LUMO_PICTURES_DIR) + "/" + name, *image));
    }

    // The background, the captioned button and the title are on the frame.
    static void expect_first_screen(const win::PresentedFrame& frame) {
        ASSERT_EQ(frame.width, 1024);
        ASSERT_EQ(frame.height, 768);
        for (auto [x, y] : {std::pair{20, 20}, std::pair{300, 700}, std::pair{760, 500}})
            EXPECT_TRUE(
                lumo_test::near_pixel(at(frame, x, y), png_pixel("main/background.png", x, y), 8))
                << "background at " << x << "," << y;
        EXPECT_TRUE(lumo_test::near_pixel(
            at(frame, k_button_x + k_plate_x, k_button_y + k_button_height / 2),
            png_pixel("buttons/default/normal.png", k_plate_x, k_button_height / 2), 8))
            << "the button's plate";
        // The caption in the normal state's colour, the title in its own.
        EXPECT_GT(count_near(frame, k_button_x, k_button_y, 160, k_button_height, 0xFAFAFF), 40);
        EXPECT_GT(count_near(frame, k_title_x, k_title_y, k_title_width, k_title_height, 0xF0F0FA),
                  200);
        // The edit box and the list on their fills, each with its text in its own colour.
        EXPECT_GT(count_near(frame, k_name_x, k_name_y, k_name_width, k_name_height, 0x1E1E3C),
                  k_name_width * k_name_height / 2);
        EXPECT_GT(count_near(frame, k_name_x, k_name_y, k_name_width, k_name_height, 0xFAFAFF), 20);
        EXPECT_GT(count_near(frame, k_list_x, k_list_y, k_list_width, k_list_height, 0x143C28),
                  k_list_width * k_list_height / 2);
        EXPECT_GT(count_near(frame, k_list_x, k_list_y, k_list_width, k_list_height, 0xFAFAFF),
                  100);
    }
};

TEST_F(FirstStartTest, FirstStartShowsTheScreenRunsTheButtonAndEndsOnEscape) {
    copy_run_folder(LUMO_RUN_DIR);
    ASSERT_TRUE(fs::exists(program() / "main.pak"));
    ASSERT_FALSE(fs::exists(program() / "data/skin_en.xml")); // only in the archive
    const std::string texts = file_bytes(program() / "data/en.xml");

    Seen first = run_program();
    ASSERT_TRUE(first.screen_reached) << "the first screen was never shown";
    EXPECT_TRUE(first.ended_by_escape);
    EXPECT_EQ(first.result, 0);
    save(first.shown, "first_start.png");
    save(first.clicked, "first_start_clicked.png");
    expect_first_screen(first.shown);
    EXPECT_EQ(first.title, L"Zorvaline");
    EXPECT_EQ(first.name, L"Player");
    EXPECT_EQ(first.players, 7);
    EXPECT_TRUE(first.scroll_bar);
    EXPECT_FALSE(first.change_effect); // the demo has no change animation

    // The click ran the button's callback: the title tells it, and the frame shows the new text.
    EXPECT_EQ(first.text_after_click, L"The button was pressed. Press Escape to leave.");
    expect_first_screen(first.clicked);
    EXPECT_NE(first.shown.pixels, first.clicked.pixels);
    for (const char* state : k_sound_states)
        EXPECT_TRUE(
            fs::exists(program() / "data/sounds" / ("button_" + std::string(state) + ".wav")))
            << state;

    // Both configuration files are written; the language file is left alone.
    EXPECT_TRUE(fs::exists(program() / "config/config.cfg.xml"));
    EXPECT_TRUE(fs::exists(fs::path(m_sandbox->app_data_folder()) /
                           "Zorvaline/Zorvaline Demo/config/config_user.cfg.xml"));
    EXPECT_EQ(file_bytes(program() / "data/en.xml"), texts);
}

// Initialisation fills the software rasterizer's table and installs its front end.
TEST_F(FirstStartTest, InitialisationSetsUpTheTriangleRasterizer) {
    copy_run_folder(LUMO_RUN_DIR);
    for (auto& entry : Lumo::triangle_drawers)
        entry.store(nullptr);
    const Lumo::TriangleStripRasterizer previous = Lumo::set_triangle_strip_rasterizer(nullptr);
    zorva::lumo::testing::reset_sounds();
    zorva::lumo::testing::reset_paths();
    PakInterface archive;
    int ticks = 0;
    Lumo::TriangleDrawer copy = nullptr, none_16 = nullptr;
    std::vector<std::uint32_t> drawn(8 * 8, 0);
    zorva::game::testing::set_tick_observer([&](FirstStartApp& app) {
        if (++ticks > 1)
            return;
        copy = Lumo::triangle_drawers[16].load();
        none_16 = Lumo::triangle_drawers[96].load();
        Lumo::MemoryImage texture;
        const std::uint32_t texels[4] = {0xFF204060, 0xFF204060, 0xFF204060, 0xFF204060};
        texture.set_bits(texels, 2, 2, true);
        const Lumo::RasterVertex triangle[3] = {{0, 0, 0, 0, 0}, {8, 0, 1, 0, 0}, {0, 8, 0, 1, 0}};
        Lumo::rasterize_triangle_strip(triangle, 3, &texture, Lumo::Color(255, 255, 255, 255), 0,
                                       Lumo::Rect(0, 0, 8, 8), drawn.data(), 32, 0x8888, false,
                                       false);
        app.quit();
    });
    const int result =
        WinMain(win::GetModuleHandleA(nullptr), nullptr, nullptr, win::SW_SHOWNORMAL);
    zorva::game::testing::set_tick_observer({});
    Lumo::set_triangle_strip_rasterizer(previous);
    EXPECT_EQ(result, 0);
    ASSERT_GE(ticks, 1);
    EXPECT_EQ(copy, Lumo::draw_tri_32_tex);
    EXPECT_EQ(none_16, Lumo::draw_tri_16_none);
    EXPECT_EQ(drawn[0], 0xFF204060u);
    EXPECT_EQ(drawn[6], 0xFF204060u);
    EXPECT_EQ(drawn[7], 0u);
}

// Without its run folder the program cannot start: the error box says why, and the process ends
// with a failure status.
TEST_F(FirstStartTest, AStartUpFailureIsReportedAndEndsWithAFailureStatus) {
    zorva::lumo::testing::reset_sounds();
    zorva::lumo::testing::reset_paths();
    const int result =
        WinMain(win::GetModuleHandleA(nullptr), nullptr, nullptr, win::SW_SHOWNORMAL);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(boxes().size(), 1u);
}

TEST_F(FirstStartTest, TheChangeAnimationBesideTheDataInstallsTheScreenChangeEffect) {
    copy_run_folder(LUMO_RUN_DIR);
    const fs::path folder = program() / "data/Gui/Effects/ChangeScreenEffect";
    fs::create_directories(folder);
    {
        zorva::io::OFStream file;
        ASSERT_TRUE(file.open((folder / "animation.a3d").string().c_str(), 0x12, 13));
        a3d_test::animation_of_length(1.0f)->write(file);
    }
    const Seen seen = run_program();
    ASSERT_TRUE(seen.screen_reached);
    EXPECT_TRUE(seen.change_effect);
    EXPECT_TRUE(seen.ended_by_escape);
    EXPECT_EQ(seen.result, 0);
}

// A text the screen asked for and the language file lacked is written back at exit, where a
// translator finds it.
TEST_F(FirstStartTest, ATextCreatedWhileRunningIsSavedIntoTheLanguageFile) {
    copy_run_folder(LUMO_RUN_DIR);
    const fs::path texts = program() / "data/en.xml";
    std::string without = file_bytes(texts);
    const std::size_t pressed = without.find("    <pressed>");
    ASSERT_NE(pressed, std::string::npos);
    without.erase(pressed, without.find("\n", pressed) + 1 - pressed);
    m_sandbox->write_file(texts.string(), without);
    m_sandbox->write_file((program() / "config/config.cfg.xml").string(),
                          "<root><debug create_path_in_language_xml=\"true\"/></root>");
    const Seen seen = run_program();
    ASSERT_TRUE(seen.screen_reached);
    EXPECT_EQ(seen.text_after_click, L"");
    const std::string saved = file_bytes(texts);
    EXPECT_NE(saved, without);
    EXPECT_NE(saved.find("pressed"), std::string::npos);
    EXPECT_NE(saved.find("Welcome to the first screen."), std::string::npos);
}

TEST_F(FirstStartTest, PropertyFilesAreSavedOnlyWhenTheirManagerChanged) {
    copy_run_folder(LUMO_RUN_DIR);
    const fs::path common = program() / "data/properties.xml";
    const fs::path language = program() / "data/properties_en.xml";
    const std::string shipped_common = file_bytes(common);
    const std::string shipped_language = file_bytes(language);
    ASSERT_TRUE(run_program().screen_reached);
    // The first start registers the values the skin gave and writes both files, keeping the
    // shipped ones beside them.
    for (const auto& [file, shipped] :
         {std::pair{common, shipped_common}, std::pair{language, shipped_language}}) {
        fs::path backup = file;
        backup += ".bak";
        ASSERT_TRUE(fs::exists(backup)) << file;
        EXPECT_EQ(file_bytes(backup), shipped) << file;
        fs::remove(backup);
    }
    const std::string written_common = file_bytes(common);
    const std::string written_language = file_bytes(language);
    EXPECT_NE(written_language.find("position=\"432; 400\""), std::string::npos);

    // Nothing changed: nothing is saved.
    ASSERT_TRUE(run_program().screen_reached);
    EXPECT_FALSE(fs::exists(program() / "data/properties.xml.bak"));
    EXPECT_FALSE(fs::exists(program() / "data/properties_en.xml.bak"));
    EXPECT_EQ(file_bytes(common), written_common);
    EXPECT_EQ(file_bytes(language), written_language);

    // A file that lost the button's set: the manager registers it again and saves, leaving .bak.
    std::string without = written_language;
    const std::size_t start = without.find("<start");
    ASSERT_NE(start, std::string::npos);
    without.erase(start, without.find("/>", start) + 2 - start);
    m_sandbox->write_file(language.string(), without);
    ASSERT_TRUE(run_program().screen_reached);
    EXPECT_EQ(file_bytes(program() / "data/properties_en.xml.bak"), without);
    EXPECT_NE(file_bytes(language).find("<start"), std::string::npos);
}

TEST_F(FirstStartTest, ThePackedAndTheLooseRunFolderShowTheSameScreen) {
    copy_run_folder(LUMO_RUN_DIR);
    const Seen packed = run_program();
    ASSERT_TRUE(packed.screen_reached);

    fs::remove_all(program());
    fs::create_directories(program());
    copy_run_folder(LUMO_RUN_LOOSE_DIR);
    ASSERT_FALSE(fs::exists(program() / "main.pak"));
    ASSERT_TRUE(fs::exists(program() / "data/skin_en.xml"));
    const Seen loose = run_program();
    ASSERT_TRUE(loose.screen_reached) << "the loose run folder never showed the screen";
    save(loose.shown, "first_start_loose.png");
    EXPECT_EQ(loose.result, 0);
    expect_first_screen(loose.shown);
    EXPECT_EQ(loose.shown.pixels, packed.shown.pixels);
}

// The committed pictures are what the generator draws.
TEST_F(FirstStartTest, TheDemoPicturesAreRemadeUnchanged) {
    const fs::path remade = fs::path(m_sandbox->temp_folder()) / "data";
    ASSERT_TRUE(demo_pictures::write_pictures(remade));
    for (const std::string& file : demo_pictures::picture_files()) {
        const std::string committed = file_bytes(fs::path(LUMO_DATA_DIR) / file);
        ASSERT_FALSE(committed.empty()) << file;
        EXPECT_EQ(file_bytes(remade / file), committed) << file << " differs from what is drawn";
    }
}

} // namespace

namespace {

// "100 50" reads as (100, 0): every position, size, offset and colour of data/ is written with
// "; " between its numbers, as many as the kind has.
TEST(DemoData, EveryPointSizeAndColourIsWrittenWithSemicolons) {
    const std::regex attribute(R"re(\b(position|dimensions|offset|color)\s*=\s*"([^"]*)")re");
    const std::regex pair(R"(-?\d+; -?\d+)");
    const std::regex colour(R"(\d+; \d+; \d+(; \d+)?)");
    int values = 0;
    for (const auto& entry : fs::directory_iterator(LUMO_DATA_DIR)) {
        if (entry.path().extension() != ".xml")
            continue;
        const std::string text = file_bytes(entry.path());
        for (std::sregex_iterator it(text.begin(), text.end(), attribute), end; it != end; ++it) {
            const std::string kind = (*it)[1];
            const std::string value = (*it)[2];
            EXPECT_TRUE(std::regex_match(value, kind == "color" ? colour : pair))
                << entry.path().filename() << ": " << kind << "=\"" << value << "\"";
            ++values;
        }
    }
    EXPECT_GT(values, 0) << "no position or colour found in " << LUMO_DATA_DIR;
}

} // namespace
