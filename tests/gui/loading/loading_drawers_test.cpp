// The two loading drawers over the started game's skins, on the headless clock the tests move:
// their entries read from the skin, the minimum time, the percentage and its split line, the
// depth order and the appearances as drawn, and the loading drawer's changed textures.
#include "gui/loading/loading_fixture.h"

#include "gui/loading/LoadingDrawer.h"
#include "gui/loading/VeilworkLoading.h"
#include "lib/random/choose_k_of_n.h"

#include "framework/display/directdraw/DDImage.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "lumo/a3d/Animation.h"
#include "lumo/a3d/animation_scenes.h"
#include "lumo/a3d/render/AnimationRender.h"
#include "lumo/picture.h"
#include "lumo/spots/AnimationSpot.h"
#include "platform/crt/stdlib.h"
#include "platform/sys/virtual_clock.h"
#include "zorva/io/files/FStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
using gui::LoadingDrawer;
using gui::VeilworkLoading;

constexpr std::uint32_t k_black = 0xFF000000;
constexpr std::uint32_t k_red = 0xFFE02020;
constexpr std::uint32_t k_green = 0xFF20C040;
constexpr std::uint32_t k_white = 0xFFFFFFFF;
const char k_pictures[] = "data/Gui/Screens/Loading/";
// The percentage line of both drawers: from (100, 700) to x = 900.
const char k_text_line[] = "<loading_progress_text position=\"100; 700\" x_max=\"900\"/>";

// What a frame shows at (20, 20) and at (120, 20), where the timeline tests put their two
// entries, at a time of the drawer's timeline.
struct TimelineRow {
    win::DWORD to_ms;
    std::uint32_t first;
    std::uint32_t second;
};

class DrawersTest : public gui_test::LoadingTest {
protected:
    // Two different fonts for each drawer's line, and its texts.
    void add_fonts_and_texts() const {
        std::string groups;
        for (const char* group : {"LoadingDrawer", "VeilworkLoading"})
            groups += std::string("<Resources id=\"") + group + "\"><Font path=\"data/fonts/" +
                      "dejavu_sans_16.txt\" id=\"" + group +
                      "/loading_progress_text_font0\"/><Font path=\"!sys:Tahoma\" size=\"28\" "
                      "bold=\"true\" id=\"" +
                      group + "/loading_progress_text_font1\"/></Resources>";
        add_to_manifest(groups);
        add_to_texts("<loading>Loading the game</loading><loading_value>%value% %</loading_value>");
    }
    // An animation of that length, its first mesh moving from 0 to the end, with one mesh per
    // texture name.
    void write_a3d(const std::string& relative, float length,
                   const std::vector<std::string>& textures) const {
        auto animation = a3d_test::animation_of_length(length);
        auto* position = new zorva::g::LinearVectorInterpolator;
        position->add_key({{0, 0, 0}, 0});
        position->add_key({{1, 0, 0}, length});
        animation->meshes().front().transformation.set_tracks(
            zorva::RefHandle<zorva::g::LinearVectorInterpolator>(position), {}, {});
        animation->meshes().front().material.diffuse_map().set_texture_name(textures.front());
        for (std::size_t i = 1; i < textures.size(); ++i) {
            auto& mesh = a3d_test::add_mesh(*animation, a3d_test::make_texture(2, 1));
            mesh.material.diffuse_map().set_texture_name(textures[i]);
            a3d_test::add_square(mesh, 0, 0, 10, -10);
        }
        std::filesystem::create_directories((program() / relative).parent_path());
        zorva::io::OFStream file;
        ASSERT_TRUE(file.open((program() / relative).string().c_str(), 0x12, 13));
        animation->write(file);
    }
    // Nodes under "menu/test" of the language skin.
    void add_test_skin(const std::string& nodes) const {
        add_to_skin("<test>" + nodes + "</test>");
    }

    // A frame of white, so that the drawer's black shows.
    static void clear_white(Lumo::MemoryImage& frame) {
        frame.Create(1024, 768);
        std::fill(frame.GetBits(), frame.GetBits() + 1024 * 768, k_white);
        frame.bits_changed();
    }
    template <class Drawer>
    static void draw(Drawer& drawer, Lumo::MemoryImage& frame) {
        clear_white(frame);
        {
            Lumo::Graphics g(&frame);
            drawer.draw(g);
        }
        frame.bits_changed();
    }
    // Each row's frame drawn at its time, counted from the drawer's construction.
    template <class Drawer, std::size_t N>
    static void expect_timeline(Drawer& drawer, const TimelineRow (&rows)[N]) {
        win::DWORD now = 0;
        Lumo::MemoryImage frame;
        for (const TimelineRow& row : rows) {
            SCOPED_TRACE(row.to_ms);
            advance_ms(row.to_ms - now);
            now = row.to_ms;
            draw(drawer, frame);
            EXPECT_TRUE(lumo_test::near_pixel(at(frame, 20, 20), row.first, 3))
                << std::hex << at(frame, 20, 20);
            EXPECT_TRUE(lumo_test::near_pixel(at(frame, 120, 20), row.second, 3))
                << std::hex << at(frame, 120, 20);
        }
    }
    static void advance_ms(win::DWORD ms) { win::headless::advance_virtual_time_ms(ms); }
    static std::uint32_t at(Lumo::MemoryImage& frame, int x, int y) {
        return lumo_test::pixel_at(frame, x, y) | 0xFF000000u;
    }
};

// Without entries only the black and the two texts are drawn, and the minimum time is over at
// the first progress.
TEST_F(DrawersTest, WithoutEntriesOnlyTheBlackAndTheTextsAreDrawn) {
    add_fonts_and_texts();
    add_test_skin(std::string("<LoadingDrawer>") + k_text_line + "</LoadingDrawer>" +
                  "<VeilworkLoading>" + k_text_line + "</VeilworkLoading>");
    started();
    auto loading = std::make_unique<LoadingDrawer>("menu/test/LoadingDrawer");
    auto veilwork = std::make_unique<VeilworkLoading>("menu/test/VeilworkLoading");
    Lumo::MemoryImage frame;
    auto check = [&](auto& drawer, const char* picture) {
        SCOPED_TRACE(picture);
        EXPECT_TRUE(drawer.entries().empty());
        EXPECT_FLOAT_EQ(drawer.minimum_time(), 0.0f);
        EXPECT_FALSE(drawer.minimum_time_passed());
        drawer.set_progress(0.25f);
        EXPECT_TRUE(drawer.minimum_time_passed());
        EXPECT_EQ(drawer.percentage(), 25);
        draw(drawer, frame);
        ASSERT_TRUE(lumo_test::write_picture(picture, frame));
        EXPECT_EQ(drawer.split_x(), 300);
        // The label's second font is cut at the line; its first is too short to reach it.
        EXPECT_GT(lumo_test::count_near(frame, 280, 660, 20, 50, k_white, 40), 0);
        EXPECT_EQ(lumo_test::count_near(frame, 300, 660, 400, 50, k_white, 40), 0);
        EXPECT_EQ(lumo_test::count_near(frame, 0, 0, 1024, 660, k_black, 0), 1024 * 660);
        EXPECT_EQ(lumo_test::count_near(frame, 0, 710, 1024, 58, k_black, 0), 1024 * 58);
        EXPECT_GT(lumo_test::count_near(frame, 100, 660, 300, 50, k_white, 40), 100) << "label";
        EXPECT_GT(lumo_test::count_near(frame, 700, 660, 200, 50, k_white, 40), 20) << "value";
        EXPECT_EQ(lumo_test::count_near(frame, 901, 660, 123, 50, k_white, 40), 0);
    };
    check(*loading, "loading_drawer_empty.png");
    check(*veilwork, "veilwork_loading_empty.png");
    // Each drawer holds its group of the common skin while it lives.
    EXPECT_TRUE(resources().is_group_loaded("LoadingDrawer"));
    EXPECT_TRUE(resources().is_group_loaded("VeilworkLoading"));
    loading.reset();
    veilwork.reset();
    EXPECT_FALSE(resources().is_group_loaded("LoadingDrawer"));
    EXPECT_FALSE(resources().is_group_loaded("VeilworkLoading"));
}

// The value shows the progress held back to the share of the minimum time; the split line
// follows the progress itself.
TEST_F(DrawersTest, TheValueFollowsTheTimeShareAndTheSplitLineTheProgress) {
    add_fonts_and_texts();
    add_test_skin(std::string("<LoadingDrawer loading_time_min=\"10\">") + k_text_line +
                  "</LoadingDrawer><VeilworkLoading loading_time_min=\"10\">" + k_text_line +
                  "</VeilworkLoading>");
    started();
    LoadingDrawer loading("menu/test/LoadingDrawer");
    VeilworkLoading veilwork("menu/test/VeilworkLoading");
    advance_ms(3000);
    Lumo::MemoryImage frame;
    auto check = [&](auto& drawer, const char* picture) {
        SCOPED_TRACE(picture);
        drawer.set_progress(0.8f);
        EXPECT_FLOAT_EQ(drawer.time_fraction(), 0.3f);
        EXPECT_FALSE(drawer.minimum_time_passed());
        EXPECT_EQ(drawer.percentage(), 30);
        draw(drawer, frame);
        ASSERT_TRUE(lumo_test::write_picture(picture, frame));
        EXPECT_EQ(drawer.split_x(), 740);
    };
    check(loading, "loading_drawer_progress.png");
    check(veilwork, "veilwork_loading_progress.png");
}

// The loading drawer reads no line without both of its fonts.
TEST_F(DrawersTest, WithoutItsFontsTheLoadingDrawerDrawsNoLine) {
    add_test_skin(std::string("<LoadingDrawer>") + k_text_line + "</LoadingDrawer>");
    started();
    LoadingDrawer loading("menu/test/LoadingDrawer");
    loading.set_progress(0.5f);
    Lumo::MemoryImage frame;
    draw(loading, frame);
    EXPECT_EQ(loading.split_x(), -1);
    EXPECT_EQ(lumo_test::count_near(frame, 0, 0, 1024, 768, k_black, 0), 1024 * 768);
}

// A left-to-right entry appears until the minimum time; halfway, half the span from the line's
// start to the picture's right end is revealed and the line changes font there.
TEST_F(DrawersTest, TheVeilworkRevealRunsToTheMinimumTime) {
    add_fonts_and_texts();
    write_picture(std::string(k_pictures) + "animation0.png", 200, 50, k_red);
    add_test_skin(std::string("<VeilworkLoading loading_time_min=\"5\">") + k_text_line +
                  "<animation0 position=\"400; 300\" level=\"0\" start_time=\"1\" "
                  "appear_type=\"left_to_right\"/></VeilworkLoading>");
    started();
    VeilworkLoading veilwork("menu/test/VeilworkLoading");
    ASSERT_EQ(veilwork.entries().size(), 1u);
    EXPECT_FLOAT_EQ(veilwork.entries()[0].appear_time, 4.0f);
    Lumo::MemoryImage frame;
    advance_ms(500);
    draw(veilwork, frame);
    EXPECT_EQ(lumo_test::count_near(frame, 400, 300, 200, 50, k_black, 0), 200 * 50)
        << "before its start";
    advance_ms(2500);
    veilwork.set_progress(0.1f);
    draw(veilwork, frame);
    ASSERT_TRUE(lumo_test::write_picture("veilwork_loading_reveal.png", frame));
    // L = 100, R = 900: at t = 3 the line stands at 500.
    EXPECT_EQ(veilwork.split_x(), 500);
    EXPECT_EQ(lumo_test::count_near(frame, 400, 300, 100, 50, k_red, 4), 100 * 50);
    EXPECT_EQ(lumo_test::count_near(frame, 500, 300, 100, 50, k_black, 0), 100 * 50);
}

// An entry that plays while loading plays until the minimum time the loading screen sets.
TEST_F(DrawersTest, AVeilworkEntryPlayingWhileLoadingEndsAtTheMinimumTime) {
    write_picture(std::string(k_pictures) + "animation0.png", 40, 40, k_red);
    write_picture(std::string(k_pictures) + "animation1.png", 40, 40, k_green);
    add_test_skin(std::string("<VeilworkLoading>") + k_text_line +
                  "<animation0 position=\"0; 0\" level=\"0\" start_time=\"0\" "
                  "play_time_type=\"play_while_loading\"/>"
                  "<animation1 position=\"50; 0\" level=\"0\" start_time=\"1\" appear_time=\"1\" "
                  "play_time=\"2\" alpha_dec_time=\"0.5\"/></VeilworkLoading>");
    started();
    VeilworkLoading veilwork("menu/test/VeilworkLoading");
    ASSERT_EQ(veilwork.entries().size(), 2u);
    EXPECT_FLOAT_EQ(veilwork.minimum_time(), 4.5f) << "the other entry's whole timeline";
    veilwork.set_minimum_time(6);
    EXPECT_FLOAT_EQ(veilwork.entries()[0].play_time, 6.0f);
    EXPECT_FLOAT_EQ(veilwork.entries()[0].spot->play_time(), 6.0f);
    EXPECT_FLOAT_EQ(veilwork.entries()[1].play_time, 2.0f);
}

// How each Veilwork entry shows along its timeline: a fade in by alpha, the play, the fade out,
// and the end.
TEST_F(DrawersTest, AVeilworkEntryFadesInPlaysAndFadesOut) {
    write_picture(std::string(k_pictures) + "animation0.png", 40, 40, k_red);
    write_picture(std::string(k_pictures) + "animation1.png", 40, 40, k_green);
    add_test_skin(std::string("<VeilworkLoading loading_time_min=\"1\">") + k_text_line +
                  "<animation0 position=\"0; 0\" level=\"0\" start_time=\"1\" appear_time=\"2\" "
                  "appear_type=\"by_alpha\" play_time=\"1\" alpha_dec_time=\"2\"/>"
                  "<animation1 position=\"100; 0\" level=\"0\" start_time=\"1\" play_time=\"2\" "
                  "hide_at_end=\"false\"/></VeilworkLoading>");
    started();
    VeilworkLoading veilwork("menu/test/VeilworkLoading");
    const TimelineRow rows[] = {
        {500, k_black, k_black},     // before the start
        {2000, 0xFF6F0F0F, k_green}, // half faded in; the second plays
        {3500, k_red, k_green},      // played through: its last frame; the second's too
        {4500, 0xFFA71717, k_green}, // a quarter of the fade out gone
        {6500, k_black, k_green},    // gone; the second stays
    };
    expect_timeline(veilwork, rows);
}

// A loading-drawer entry's appearance is a plain delay and its pause after the cycle shows
// nothing; a still picture, whose cycle is 0 and which counts as looping, then stays. The first
// entry was started at construction.
TEST_F(DrawersTest, ALoadingDrawerEntryWaitsOutItsDelayAndItsPause) {
    write_picture(std::string(k_pictures) + "animation_0.png", 40, 40, k_red);
    write_picture(std::string(k_pictures) + "animation_1.png", 40, 40, k_green);
    add_test_skin("<Timeline><animation_0 position=\"0; 0\" start_time=\"0.5\"/>"
                  "<animation_1 position=\"100; 0\" start_time=\"1\" appear_time=\"1\" "
                  "alpha_dec_time=\"1\"/></Timeline>");
    started();
    LoadingDrawer loading("menu/test/Timeline");
    ASSERT_EQ(loading.entries().size(), 2u);
    EXPECT_TRUE(loading.entries()[0].started);
    EXPECT_FALSE(loading.entries()[1].started);
    const TimelineRow rows[] = {
        {0, k_black, k_black},  // the first before its start
        {600, k_red, k_black},  // the first from its start; the second before its own
        {1500, k_red, k_black}, // halfway through the delay: nothing faded in
        {2500, k_red, k_black}, // the pause after its cycle of 0
        {3000, k_red, k_green}, // started again, as a looping content is
        {10000, k_red, k_green},
    };
    expect_timeline(loading, rows);
}

// Only the draw moves the entries: past an entry's start, a progress alone starts nothing.
TEST_F(DrawersTest, OnlyTheDrawStartsAnEntry) {
    write_a3d(std::string(k_pictures) + "animation_0.a3d", 2.0f, {"t"});
    write_a3d(std::string(k_pictures) + "animation_1.a3d", 2.0f, {"t"});
    write_picture(std::string(k_pictures) + "animation0.png", 40, 40, k_red);
    write_picture(std::string(k_pictures) + "animation1.png", 40, 40, k_green);
    add_test_skin(std::string("<Late><animation_0/><animation_1 start_time=\"1\"/></Late>") +
                  "<VeilworkLate>" + k_text_line +
                  "<animation0 position=\"0; 0\" level=\"0\" start_time=\"0\"/>"
                  "<animation1 position=\"50; 0\" level=\"0\" start_time=\"1\" "
                  "play_time=\"2\"/></VeilworkLate>");
    started();
    LoadingDrawer loading("menu/test/Late");
    VeilworkLoading veilwork("menu/test/VeilworkLate");
    advance_ms(1500);
    Lumo::MemoryImage frame;
    auto check = [&](auto& drawer, const char* name) {
        SCOPED_TRACE(name);
        ASSERT_EQ(drawer.entries().size(), 2u);
        drawer.set_progress(0.5f);
        EXPECT_FALSE(drawer.entries()[1].started);
        draw(drawer, frame);
        EXPECT_TRUE(drawer.entries()[1].started);
    };
    check(loading, "loading drawer");
    check(veilwork, "Veilwork");
}

// The default minimum time covers the whole cycle and pause of the entries that must play one,
// and nothing of those that may break off at any time.
TEST_F(DrawersTest, OnlyEntriesThatMustPlayACycleMakeTheDefaultMinimumTime) {
    write_a3d(std::string(k_pictures) + "animation_0.a3d", 2.0f, {"t"});
    struct Case {
        const char* breaking_type; // empty: the default
        bool counted;
    } const cases[] = {
        {"", true},
        {"break_avail_after_one_cycle", true},
        {"break_avail_any_time", false},
    };
    std::string nodes;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string node =
            "<LoadingDrawer" + std::to_string(i) +
            "><animation_0 start_time=\"1\" appear_time=\"0.5\" alpha_dec_time=\"0.25\"" +
            (*cases[i].breaking_type
                 ? std::string(" breaking_type=\"") + cases[i].breaking_type + "\""
                 : std::string()) +
            "/></LoadingDrawer" + std::to_string(i) + ">";
        nodes += node;
    }
    add_test_skin(nodes);
    started();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].breaking_type);
        LoadingDrawer drawer("menu/test/LoadingDrawer" + std::to_string(i));
        ASSERT_EQ(drawer.entries().size(), 1u);
        const float cycle = drawer.entries()[0].drawer.cycle_time();
        EXPECT_FLOAT_EQ(cycle, 2.0f);
        EXPECT_FLOAT_EQ(drawer.minimum_time(), cases[i].counted ? 1 + 0.5f + cycle + 0.25f : 0.0f);
    }
}

// Entries are drawn by ascending level, those of one level in the order of their numbers.
TEST_F(DrawersTest, EntriesOfOneLevelAreDrawnInTheirSkinOrder) {
    write_picture(std::string(k_pictures) + "animation_0.png", 60, 60, k_red);
    write_picture(std::string(k_pictures) + "animation_1.png", 60, 60, k_green);
    write_picture(std::string(k_pictures) + "animation0.png", 60, 60, k_red);
    write_picture(std::string(k_pictures) + "animation1.png", 60, 60, k_green);
    struct Case {
        const char* name;
        int first_level, second_level;
        std::uint32_t on_top;
    } const cases[] = {
        {"equal", 0, 0, k_green},
        {"the first lower", -1, 0, k_green},
        {"the first higher", 2, 1, k_red},
    };
    std::string skin;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string n = std::to_string(i);
        const std::string first = std::to_string(cases[i].first_level);
        const std::string second = std::to_string(cases[i].second_level);
        skin += "<LoadingDrawer" + n + "><animation_0 position=\"10; 10\" level=\"" + first +
                "\"/><animation_1 position=\"40; 40\" level=\"" + second + "\"/></LoadingDrawer" +
                n + ">";
        skin += "<VeilworkLoading" + n + ">" + k_text_line +
                "<animation0 position=\"10; 10\" start_time=\"0\" play_time=\"5\" level=\"" +
                first +
                "\"/><animation1 position=\"40; 40\" start_time=\"0\" play_time=\"5\" level=\"" +
                second + "\"/></VeilworkLoading" + n + ">";
    }
    add_test_skin(skin);
    started();
    Lumo::MemoryImage frame;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const std::string n = std::to_string(i);
        LoadingDrawer loading("menu/test/LoadingDrawer" + n);
        ASSERT_EQ(loading.entries().size(), 2u);
        draw(loading, frame);
        if (i == 0) {
            ASSERT_TRUE(lumo_test::write_picture("loading_drawer_levels.png", frame));
        }
        EXPECT_TRUE(lumo_test::near_pixel(at(frame, 20, 20), k_red, 3)) << "the first alone";
        EXPECT_TRUE(lumo_test::near_pixel(at(frame, 50, 50), cases[i].on_top, 3)) << "overlap";
        VeilworkLoading veilwork("menu/test/VeilworkLoading" + n);
        ASSERT_EQ(veilwork.entries().size(), 2u);
        draw(veilwork, frame);
        EXPECT_TRUE(lumo_test::near_pixel(at(frame, 20, 20), k_red, 3)) << "the first alone";
        EXPECT_TRUE(lumo_test::near_pixel(at(frame, 50, 50), cases[i].on_top, 3)) << "overlap";
    }
}

// Three texture names but two pictures: nothing is replaced. Two names and three pictures: two
// distinct pictures chosen at random take the textures' places.
TEST_F(DrawersTest, TheLoadingDrawerReplacesTexturesByChosenPictures) {
    write_a3d(std::string(k_pictures) + "animation_0.a3d", 1.0f, {"tex_a", "tex_b", "tex_c"});
    // Picture j is 2 (j + 1) wide, which tells it.
    for (int j = 0; j < 2; ++j)
        write_picture(std::string(k_pictures) + "set_image_" + std::to_string(j) + ".png",
                      2 * (j + 1), 2);
    add_test_skin("<Three><animation_0 change_image_0=\"tex_a\" change_image_1=\"tex_b\" "
                  "change_image_2=\"tex_c\"/></Three><Two><animation_0 change_image_0=\"tex_a\" "
                  "change_image_1=\"tex_c\"/></Two>");
    started();
    auto textures = [](LoadingDrawer& drawer) {
        std::vector<int> widths;
        const auto& render = drawer.entries().at(0).drawer.animation_render();
        for (const auto& mesh : render->animation()->meshes()) {
            const auto& texture = mesh.material.diffuse_map().current_texture();
            widths.push_back(texture ? texture->get_width() : 0);
        }
        return widths;
    };
    {
        LoadingDrawer three("menu/test/Three");
        ASSERT_EQ(three.entries().size(), 1u);
        EXPECT_EQ(textures(three), (std::vector<int>{0, 0, 0})) << "too few pictures";
    }
    write_picture(std::string(k_pictures) + "set_image_2.png", 6, 2);
    win::srand(7);
    const std::vector<unsigned> chosen = zorva::game::lib::choose_k_of_n(3, 2);
    ASSERT_EQ(chosen.size(), 2u);
    ASSERT_NE(chosen[0], chosen[1]);
    win::srand(7);
    LoadingDrawer two("menu/test/Two");
    EXPECT_EQ(textures(two), (std::vector<int>{2 * static_cast<int>(chosen[0] + 1), 0,
                                               2 * static_cast<int>(chosen[1] + 1)}));
}

// Where each drawer's list of entries ends, and what a missing required value does.
TEST_F(DrawersTest, WhereTheEntryListsEnd) {
    write_picture(std::string(k_pictures) + "animation_0.png", 4, 4);
    write_picture(std::string(k_pictures) + "animation_2.png", 4, 4);
    write_picture(std::string(k_pictures) + "animation1.png", 4, 4);
    add_test_skin(std::string("<Loading/><Veilwork>") + k_text_line +
                  "<animation0 position=\"0; 0\"/><animation1 position=\"10; 0\" level=\"1\" "
                  "start_time=\"0\"/><animation3 position=\"0; 0\"/></Veilwork>"
                  "<NoLevel><animation0 position=\"0; 0\"/><animation1 position=\"0; 0\" "
                  "start_time=\"0\"/></NoLevel>");
    started();
    LoadingDrawer loading("menu/test/Loading");
    EXPECT_EQ(loading.entries().size(), 1u) << "the first missing picture ends the list";
    VeilworkLoading veilwork("menu/test/Veilwork");
    ASSERT_EQ(veilwork.entries().size(), 2u) << "the first node without a position ends it";
    EXPECT_FALSE(veilwork.entries()[0].spot->has_animation()) << "kept without a picture";
    EXPECT_FALSE(veilwork.entries()[0].started);
    EXPECT_TRUE(veilwork.entries()[1].spot->has_animation());
    EXPECT_EQ(veilwork.entries()[1].level, 1);
    Lumo::MemoryImage frame;
    draw(veilwork, frame);
    // Its second entry has a picture but no level.
    EXPECT_THROW(VeilworkLoading("menu/test/NoLevel"), std::runtime_error);
}

// A Veilwork entry with a text shows the text rendered in its font and colour; each rendered
// text keeps its own picture.
TEST_F(DrawersTest, VeilworkTextEntriesKeepTheirOwnPictures) {
    add_to_texts("<test><Texts><animation0>First</animation0><animation1>Second</animation1>"
                 "</Texts></test>");
    add_test_skin(std::string("<Texts>") + k_text_line +
                  "<animation0 position=\"100; 100\" level=\"0\" start_time=\"0\" "
                  "play_time=\"9\" color=\"255; 255; 0\"><font id=\"menu/buttons/default/font\"/>"
                  "</animation0><animation1 position=\"100; 200\" level=\"0\" start_time=\"0\" "
                  "play_time=\"9\" color=\"0; 255; 255\"><font id=\"menu/buttons/default/font\"/>"
                  "</animation1></Texts>");
    started();
    VeilworkLoading veilwork("menu/test/Texts");
    ASSERT_EQ(veilwork.entries().size(), 2u);
    Lumo::MemoryImage frame;
    draw(veilwork, frame);
    ASSERT_TRUE(lumo_test::write_picture("veilwork_loading_texts.png", frame));
    EXPECT_GT(lumo_test::count_near(frame, 100, 100, 100, 30, 0xFFFFFF00, 40), 20) << "First";
    EXPECT_GT(lumo_test::count_near(frame, 100, 200, 100, 30, 0xFF00FFFF, 40), 20) << "Second";
}

} // namespace
