// The demo-level tool's outputs: the committed data is what the tool writes, on every run, and
// the scene holds together: seven places, each an object of Static.xml standing on a solid pixel
// of its picture, every box inside window 0, the six to find apart from each other and from the
// decoys, and the holes where the places list says. A picture of the scene is written for a look.
#include "logic/demo_level/demo_level_fixture.h"

#include "framework/graphics/imagefiles/png_file.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "make_demo_level/demo_level.h"
#include "make_demo_level/demo_sounds.h"
#include "make_demo_level/marking_places.h"
#include "make_demo_level/scene_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using demo_level_test::DemoLevelTest;
using demo_level_test::k_data;

// Reads size bytes, at most 4, from the highest down to the lowest. The bytes 22 56 00 00 (hex)
// become 0, 0, 0x56 and then 0x5622, which is 22050. Without the cast to unsigned char, a byte of
// 0x80 or more could be sign-extended and overwrite the bits already read. at() throws when the
// text is too short.
std::uint32_t little_endian(const std::string& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
    return value;
}

// The alpha sits in the top byte of a pixel. Coordinates outside the picture answer 0, the same as
// a clear pixel, so a caller that must tell the two apart has to check the bounds itself.
std::uint32_t alpha_at(const ImageLib::Image& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.m_width || y >= image.m_height)
        return 0;
    return image.m_bits[static_cast<std::size_t>(y) * image.m_width + x] >> 24;
}

// The transparent pixels that the outside cannot reach without crossing a visible one.
int hole_pixels(const ImageLib::Image& image) {
    // Floods the clear pixels inward from the border and counts the clear ones it did not reach.
    // In a 3 by 3 picture with a visible rim and a clear centre nothing is reached from the
    // border, so the result is 1.
    const int width = image.m_width, height = image.m_height;
    std::vector<char> outside(static_cast<std::size_t>(width) * height, 0);
    std::vector<std::pair<int, int>> open;
    // Marks a pixel before queueing it, so each one enters the list at most once and the flood
    // ends. Coordinates outside the picture are refused here, which lets the callers step over the
    // edge freely.
    auto reach = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= width || y >= height || alpha_at(image, x, y) != 0)
            return;
        char& seen = outside[static_cast<std::size_t>(y) * width + x];
        if (!seen) {
            seen = 1;
            open.emplace_back(x, y);
        }
    };
    // The flood can start from any clear border pixel. Corners are offered twice, and the mark
    // makes the second time harmless.
    for (int x = 0; x < width; ++x) {
        reach(x, 0);
        reach(x, height - 1);
    }
    for (int y = 0; y < height; ++y) {
        reach(0, y);
        reach(width - 1, y);
    }
    while (!open.empty()) {
        const auto [x, y] = open.back();
        open.pop_back();
        // Spreads to the four direct neighbours and not diagonally, so a hole that touches the
        // outside just at a corner still counts as a hole.
        reach(x + 1, y);
        reach(x - 1, y);
        reach(x, y + 1);
        reach(x, y - 1);
    }
    int holes = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            holes +=
                alpha_at(image, x, y) == 0 && !outside[static_cast<std::size_t>(y) * width + x];
    return holes;
}

// The position is in scene coordinates, not relative to the object's picture; the object's box has
// to be subtracted before a pixel is looked up.
struct Hole {
    std::string name;
    int x, y;
};

// The "# hole object x y" lines of the places list.
std::vector<Hole> holes_listed(const std::string& places) {
    std::vector<Hole> holes;
    std::istringstream lines(places);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string mark, kind;
        Hole hole;
        // A line with too few words, or without numbers in the last two positions, fails the
        // extraction and is skipped. "# hole key 120 80" gives the hole of "key" at 120, 80.
        if (words >> mark >> kind >> hole.name >> hole.x >> hole.y && mark == "#" && kind == "hole")
            holes.push_back(hole);
    }
    return holes;
}

class DemoLevelDataTest : public DemoLevelTest {
protected:
    // An object as it stands in the scene. The box is in scene coordinates and its right and
    // bottom edges lie one past the last pixel. The background is an entry too, the one with
    // takeable false.
    struct Placed {
        std::string name;
        bool takeable = false;
        demo_level::Box box{};
        std::shared_ptr<ImageLib::Image> picture;
    };

    // Each place with its object's picture where the object's presentation puts it.
    std::vector<Placed> placed() {
        // An entry that cannot be completed is reported as a failure and left out, so the result
        // may be shorter than the places list; a caller that needs the full set has to check the
        // size.
        std::istringstream text(m_sandbox->read_file(demo_level_test::k_level + ".places"));
        std::ostringstream errors;
        const auto places = demo_level::read_places(text, errors);
        EXPECT_TRUE(places) << errors.str();
        std::vector<Placed> result;
        // A list that could not be read becomes an empty one here. The failure is already recorded
        // above, and reading the empty optional directly would be undefined.
        for (const zorva::game::logic::Place& place :
             places.value_or(std::list<zorva::game::logic::Place>{})) {
            Placed entry;
            entry.name = place.m_obj_creation_data.obj_name.str();
            const auto obj = m_manager->obj_data(place.m_obj_creation_data.obj_name);
            EXPECT_NE(obj, nullptr) << entry.name << " is no object of Static.xml";
            if (!obj || obj->states.empty())
                continue;
            // Looks at the first state alone, so pictures of later states are not covered.
            const auto presentation =
                m_manager->presentation_data(obj->states[0].presentation_name);
            EXPECT_NE(presentation, nullptr) << entry.name;
            if (!presentation)
                continue;
            entry.takeable = presentation->takeable;
            entry.picture = ImageLib::read_png(k_data + "/Gui/Objects/" + presentation->file_name);
            EXPECT_NE(entry.picture, nullptr) << presentation->file_name;
            if (!entry.picture)
                continue;
            const auto& point = place.m_obj_creation_data.positions.at(0).m_point;
            // The junction point is the pixel of the picture that lands on the place's point. With
            // the point at x 300 and the junction at x 20 the box starts at 280, and the alpha
            // check below reads column 300 - 280 = 20.
            const int left = static_cast<int>(point.x - presentation->junction_point.x);
            const int top = static_cast<int>(point.y - presentation->junction_point.y);
            entry.box = {left, top, left + entry.picture->m_width, top + entry.picture->m_height};
            // Demands full opacity, not mere visibility. A point outside the picture fails as
            // well, since alpha_at() answers 0 there.
            EXPECT_EQ(alpha_at(*entry.picture, static_cast<int>(point.x) - left,
                               static_cast<int>(point.y) - top),
                      255u)
                << entry.name << ": a click at its place would miss it";
            result.push_back(entry);
        }
        return result;
    }
};

TEST_F(DemoLevelDataTest, TheCommittedDataIsWhatTheToolWritesOnEveryRun) {
    // Handed to both runs, so that the files of the second can be held against those of the first.
    std::map<std::string, std::string> first;
    for (const char* run : {"first", "second"}) {
        SCOPED_TRACE(run);
        // Each run gets a new folder that holds just en.xml, so files left by the first run cannot
        // hide something the second fails to write.
        const fs::path folder = fs::path(m_sandbox->temp_folder()) / run;
        fs::create_directories(folder);
        fs::copy_file(k_data + "/en.xml", folder / "en.xml");
        std::ostringstream errors;
        ASSERT_TRUE(demo_level::write_demo_level(folder, errors)) << errors.str();
        // A run that succeeds but still writes a message counts as a failure too.
        EXPECT_EQ(errors.str(), "");
        demo_level_test::expect_written_as_committed(*m_sandbox, folder,
                                                     demo_level::demo_level_files(), first);
    }
}

TEST_F(DemoLevelDataTest, SevenObjectsInsideTheWindowTheSixToFindApart) {
    zorva::game::logic::LevelMarkingData marking;
    load_marking(marking);
    ASSERT_FALSE(marking.windows().empty());
    const auto& window = marking.windows()[0];
    const std::vector<Placed> objects = placed();
    // placed() leaves out broken entries, so the count is checked before the loops, which would
    // otherwise pass on a shorter list.
    ASSERT_EQ(objects.size(), 7u);
    int findable = 0;
    for (const Placed& a : objects) {
        SCOPED_TRACE(a.name);
        EXPECT_GE(a.box.left, window.x);
        EXPECT_GE(a.box.top, window.y);
        // The right and bottom edges are exclusive, so a box may end exactly at the window's edge.
        EXPECT_LE(a.box.right, window.x + window.width);
        EXPECT_LE(a.box.bottom, window.y + window.height);
        // The background is checked against the window but not for overlaps, since it lies under
        // the whole scene.
        if (!a.takeable)
            continue;
        ++findable;
        // Comparing addresses keeps an object from being tested against itself, which works
        // because both loops walk the same vector by reference. Each pair is visited from both
        // sides.
        for (const Placed& b : objects)
            if (&a != &b && b.takeable) {
                EXPECT_FALSE(a.box.intersects(b.box)) << "over " << b.name;
            }
        for (const demo_level::Box& decoy : demo_level::decoy_boxes())
            EXPECT_FALSE(a.box.intersects(decoy))
                << "a decoy at " << decoy.left << ", " << decoy.top;
    }
    // Six of the seven are to be found, which leaves the background as the one that is not.
    EXPECT_EQ(findable, 6);
}

// The HUD's band covers the scene's bottom from the interface's top in the language skin; what
// the scene shows there (the task list's titles lie over it) would be hidden or read as clutter.
TEST_F(DemoLevelDataTest, NothingOfTheSceneLiesUnderTheHudBand) {
    const std::string skin = m_sandbox->read_file(k_data + "/skin_en.xml");
    std::smatch found;
    // Captures the second number of the position, the interface's top. For position="0; 500" the
    // band would start at 500.
    ASSERT_TRUE(
        std::regex_search(skin, found, std::regex(R"re(<interface position="0; (\d+)")re")));
    const int band_top = std::stoi(found[1]);
    // With a band that starts below the scene, the comparisons that follow would prove nothing.
    ASSERT_LT(band_top, demo_level::k_scene_height);
    for (const Placed& object : placed()) {
        if (!object.takeable)
            continue;
        // The bottom edge is exclusive, so an object may end exactly where the band begins.
        EXPECT_LE(object.box.bottom, band_top) << object.name;
    }
    for (const demo_level::SceneObject& object : demo_level::scene_objects()) {
        // Not every object needs to have a shadow; one without a box is passed over.
        if (const auto shadow = demo_level::shadow_box(object)) {
            EXPECT_LE(shadow->bottom, band_top) << object.name << "'s shadow";
        }
    }
    for (const demo_level::Box& decoy : demo_level::decoy_boxes())
        EXPECT_LE(decoy.bottom, band_top) << "the decoy at " << decoy.left << ", " << decoy.top;
}

TEST_F(DemoLevelDataTest, ThePicturesCarryTheirHitMasks) {
    // Solid inside, clear at the corners, holes only where the objects have them.
    const std::map<std::string, bool> has_hole = {{"key", true},   {"cup", true},
                                                  {"gear", true},  {"ring", true},
                                                  {"book", false}, {"clock", false}};
    const std::vector<Placed> objects = placed();
    for (const Placed& object : objects) {
        SCOPED_TRACE(object.name);
        const ImageLib::Image& picture = *object.picture;
        // The background has rules of its own: the exact size of the scene, and not one pixel that
        // is partly clear.
        if (!object.takeable) {
            EXPECT_EQ(picture.m_width, demo_level::k_scene_width);
            EXPECT_EQ(picture.m_height, demo_level::k_scene_height);
            EXPECT_EQ(hole_pixels(picture), 0);
            bool opaque = true;
            // Gathers the pixels into one flag, so a bad picture gives a single failure instead of
            // one for each pixel.
            for (std::int64_t i = 0; i < picture.pixel_count(); ++i)
                opaque &= picture.m_bits[static_cast<std::size_t>(i)] >> 24 == 255;
            EXPECT_TRUE(opaque);
            continue;
        }
        // The smaller side must be at least 48 and the larger at most 96, so both sides lie
        // between these limits.
        EXPECT_GE(std::min(picture.m_width, picture.m_height), 48);
        EXPECT_LE(std::max(picture.m_width, picture.m_height), 96);
        // Tests two opposite corners, top left and bottom right; the other two are not looked at.
        EXPECT_EQ(alpha_at(picture, 0, 0), 0u);
        EXPECT_EQ(alpha_at(picture, picture.m_width - 1, picture.m_height - 1), 0u);
        // An unknown name stops the test here with its trace; at() on the next line would throw
        // instead.
        ASSERT_TRUE(has_hole.count(object.name));
        EXPECT_EQ(hole_pixels(picture) > 0, has_hole.at(object.name));
    }
    // The holes the places list names are clear pixels of their objects, inside their boxes.
    const std::vector<Hole> holes =
        holes_listed(m_sandbox->read_file(demo_level_test::k_level + ".places"));
    // As many as the objects marked true in the table above. The lines are matched to objects by
    // name below.
    EXPECT_EQ(holes.size(), 4u);
    for (const Hole& hole : holes) {
        SCOPED_TRACE(hole.name);
        const auto object = std::find_if(objects.begin(), objects.end(),
                                         [&](const Placed& p) { return p.name == hole.name; });
        ASSERT_NE(object, objects.end());
        // Treats the hole as a box of one pixel. This check has to accompany the next one:
        // alpha_at() answers 0 outside the picture too, so a hole listed far from its object would
        // pass on the alpha alone.
        EXPECT_TRUE(object->box.intersects({hole.x, hole.y, hole.x + 1, hole.y + 1}));
        EXPECT_EQ(alpha_at(*object->picture, hole.x - object->box.left, hole.y - object->box.top),
                  0u);
    }

#ifdef LUMO_PICTURES_DIR
    // The scene as the level shows it: each object over the background at its box.
    ASSERT_FALSE(objects.empty());
    // The background has to come first in the places list. Its size becomes the canvas, and the
    // loops below index that canvas by each object's box without clipping.
    const ImageLib::Image& background = *objects.front().picture;
    auto scene = ImageLib::Image::create(background.m_width, background.m_height);
    std::copy(background.m_bits.get(), background.m_bits.get() + background.pixel_count(),
              scene->m_bits.get());
    for (const Placed& object : objects) {
        if (!object.takeable)
            continue;
        for (int y = 0; y < object.picture->m_height; ++y)
            for (int x = 0; x < object.picture->m_width; ++x) {
                // Rows are stored one after another, so the index is y times the picture's width
                // plus x. The canvas is indexed the same way, with its own width and the box's
                // corner added.
                const std::uint32_t over =
                    object.picture
                        ->m_bits[static_cast<std::size_t>(y) * object.picture->m_width + x];
                std::uint32_t& under =
                    scene->m_bits[static_cast<std::size_t>(object.box.top + y) * scene->m_width +
                                  object.box.left + x];
                const std::uint32_t a = over >> 24;
                std::uint32_t mixed = 0xFF000000u;
                // Blends the three colour channels and leaves the result opaque. With alpha 128, a
                // channel of 200 over 100 gives (200 * 128 + 100 * 127) / 255 = 150, rounded down.
                // Alpha 0 keeps the background and alpha 255 replaces it.
                for (int shift = 0; shift < 24; shift += 8)
                    mixed |=
                        (((over >> shift & 0xFF) * a + (under >> shift & 0xFF) * (255 - a)) / 255)
                        << shift;
                under = mixed;
            }
    }
    fs::create_directories(LUMO_PICTURES_DIR);
    EXPECT_TRUE(ImageLib::write_png(std::string(LUMO_PICTURES_DIR) + "/demo01_scene.png", *scene));
#endif
}

// Short sounds, so that the level never plays a silent file made in the data folder.
TEST_F(DemoLevelDataTest, TheSoundsAreShortMonoWaves) {
    for (const demo_level::DemoSound& sound : demo_level::demo_sounds()) {
        SCOPED_TRACE(sound.name);
        const std::string bytes =
            m_sandbox->read_file(k_data + "/sound/game/" + sound.name + ".wav");
        // The header fields below reach up to byte 43, so a shorter file stops the test before
        // they are read.
        ASSERT_GE(bytes.size(), 44u);
        EXPECT_EQ(bytes.substr(0, 4), "RIFF");
        // The fixed offsets hold only if the format chunk follows directly and the data chunk
        // starts at byte 36; this check and the one for "data" confirm it.
        EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(little_endian(bytes, 20, 2), 1u); // PCM
        EXPECT_EQ(little_endian(bytes, 22, 2), 1u); // mono
        EXPECT_EQ(little_endian(bytes, 24, 4), 22050u);
        EXPECT_EQ(little_endian(bytes, 34, 2), 16u);
        EXPECT_EQ(bytes.substr(36, 4), "data");
        const std::uint32_t data = little_endian(bytes, 40, 4);
        // The size in the header must match the bytes that follow the 44 of the header, so neither
        // a cut file nor trailing chunks pass.
        EXPECT_EQ(data, bytes.size() - 44);
        // One second is 22050 samples of 2 bytes, or 44100 bytes. The data must therefore be
        // larger than 8820 bytes and smaller than 44100.
        EXPECT_GT(data, 22050u * 2 / 5); // at least 0.2 s
        EXPECT_LT(data, 22050u * 2 * 1); // under a second
    }
    const std::vector<std::string> files = demo_level::demo_level_files();
    // The loop above covers just the sounds the tool itself lists, so one missing from that list
    // would go unnoticed. These names are written out here for that reason, and a slash in a name
    // stands for a subfolder of sound/game.
    for (const char* name : {"start_level",
                             "game_level_complete",
                             "game_level_complete_0",
                             "game_level_failed",
                             "fairy_appear",
                             "take_obj",
                             "take_obj_0",
                             "take_obj_1",
                             "take_obj_to_inventory",
                             "bad_click_0",
                             "bad_click_1",
                             "foul",
                             "tip",
                             "dyn_obj_unlock",
                             "compound_obj_changed",
                             "light_source_changed",
                             "TrophyScreen/BuyInterface_start_appear",
                             "TrophyScreen/BuyInterface_start_disappear",
                             "TrophyScreen/trophy_by_cursor",
                             "TrophyScreen/trophy_appear_effect"})
        EXPECT_NE(std::find(files.begin(), files.end(), std::string("sound/game/") + name + ".wav"),
                  files.end())
            << name;
}

// Every object to find pays from the campaign's one score group, 10 to 29 coins.
TEST_F(DemoLevelDataTest, EveryObjectToFindPaysFromTheCampaignsScoreGroup) {
    // The folder setting comes first and the reset second, so that campaign_xml() answers from
    // this folder and not from what an earlier test used.
    demo_level_test::set_text_setting("levels/@dir", demo_level_test::k_levels);
    zorva::game::core::testing::reset_campaign_xml();
    const zorva::lumo::XmlAttributesReader& campaign = zorva::game::core::campaign_xml();
    EXPECT_EQ(campaign.value_or_empty("campaign/@score_group_0"), "10; 30");
    EXPECT_FALSE(campaign.exist("campaign/@score_group_1"));

    // The level's description names each of them by its title, so that each place gets it.
    const std::string description = m_sandbox->read_file(demo_level_test::k_level + ".xml");
    // Compares literal text, so the order of the attributes and the spacing in the description
    // matter as well as the values.
    for (const char* name : {"key", "cup", "gear", "book", "ring", "clock"})
        EXPECT_NE(
            description.find(std::string("<obj title_key=\"") + name + "\" score_group=\"0\"/>"),
            std::string::npos)
            << name;
    zorva::game::logic::LevelMarkingData marking;
    load_marking(marking);
    // Has to come after load_marking(), whose messages it looks through; a score_group message
    // there means that a title matched no place.
    EXPECT_EQ(m_log.text().find("score_group"), std::string::npos) << "every title found a place";
    // Seven places against the six names above: the background is among them, and the loop below
    // expects group 0 from it as well.
    EXPECT_EQ(marking.places().size(), 7u);
    for (const zorva::game::logic::Place& place : marking.places())
        EXPECT_EQ(place.score_group(), 0) << place.m_obj_creation_data.obj_name.str();
}

} // namespace
