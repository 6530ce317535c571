/*
 * Runs picture files through the builder that turns them into objects, presentations, shadows and
 * places, and checks the result as text lines. File names decide what belongs together: a
 * "_shadow" ending pairs a shadow with its picture, a "_state_N" ending makes a picture one state
 * of an object. The builder works in the code page 1251, so the helpers convert on the way in and
 * out. Building does not write the pictures; each image record does that in save(), which asks
 * through a scripted message box before it replaces a file. The screen size set in SetUp enters
 * the expected positions.
 */
#include "logic/logic_fixture.h"

#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "logic/objdata/objects/ObjData.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objdata/presentations/ShadowData.h"
#include "logic/objs_from_images/Builder.h"
#include "logic/objs_from_images/ImageData.h"
#include "logic/objs_from_images/file_name_rules.h"
#include "lumo/config/ConfigStore.h"
#include "zorva/io/paths/paths.h"

#include "platform/core/codepage.h"
#include "platform/fs/files.h"
#include "platform/win32/message_box.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace ofi = zorva::game::lib::objs_from_images;
using Lines = std::vector<std::string>;

// A picture to write: its size and the box of opaque pixels in it (width 0: none).
struct Picture {
    std::string path; // UTF-8, below the sandbox's current folder
    // A width of 0 tells the table test to put a text file there instead, one that cannot be
    // loaded as a picture. That is not the same as an empty box, which gives a real picture
    // without a visible pixel.
    int width, height;
    int x, y, box_width, box_height;
};

// The sources of these tests hold UTF-8 literals, while the builder's paths and the texts of the
// boxes are code page 1251. Without the conversion the Cyrillic names would not match.
std::string cp1251(const std::string& utf8) {
    return win::utf8_to_cp1251(utf8);
}

std::string utf8(const std::string& text) {
    return win::cp1251_to_utf8(text);
}

// Stream output drops trailing zeros, so whole coordinates read "422,354" in the expected lines
// and not "422.000000,354.000000".
std::string point(float x, float y) {
    std::ostringstream out;
    out << x << "," << y;
    return out.str();
}

class ObjsFromImagesTest : public logic_test::LogicTest {
protected:
    void SetUp() override {
        LogicTest::SetUp();
        zorva::lumo::ConfigStore& config = zorva::lumo::app_config();
        config.set<std::string>("data/@objects_images_folder", "data\\Gui\\Objects");
        // The expected places rest on this size: its middle is (512, 384), and another size would
        // shift them.
        config.set("screen/@lx", 1024);
        config.set("screen/@ly", 768);
        config.sync_values();
    }
    void TearDown() override {
        // Switches the simulated full disk off again even when a test stopped halfway, so that the
        // setting does not reach the next test.
        win::testing::set_disk_full(false);
        LogicTest::TearDown();
    }

    // Each opaque pixel's colour tells where it lies in the source picture.
    static void write(const Picture& picture) {
        // The pixel at (10, 20) gets 0xFF000A14: opaque alpha, x from bit 8 up, y in the low byte.
        // This holds for y below 256; a larger one would run into the bits of x. Outside the box
        // nothing is drawn.
        auto image = ImageLib::Image::create(picture.width, picture.height);
        for (int y = picture.y; y < picture.y + picture.box_height; ++y)
            for (int x = picture.x; x < picture.x + picture.box_width; ++x)
                image->m_bits[y * picture.width + x] = 0xFF000000u | std::uint32_t(x << 8) | y;
        const std::string path = cp1251(picture.path);
        ASSERT_TRUE(zorva::create_directories(path));
        ASSERT_TRUE(ImageLib::write_png(path, *image));
    }
    // The soft checks logged since the last call, their further lines unindented.
    std::string take_expects() {
        std::istringstream lines(m_log.messages());
        std::string out;
        // The continuation prefix is compared without its first character because getline has
        // already split the log into lines. A line with that prefix counts only while it follows a
        // soft check; after another kind of message it is dropped.
        const std::string more = logic_test::k_more.substr(1);
        bool in_expect = false;
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("EXPECT: ", 0) == 0) {
                out += line.substr(8) + "\n";
                in_expect = true;
            } else if (in_expect && line.rfind(more, 0) == 0) {
                out += line.substr(more.size()) + "\n";
            } else {
                in_expect = false;
            }
        }
        // A fresh capture forgets what was read, so each call returns the checks since the one
        // before. Tests also call this just to discard messages of their preparation.
        m_log = zorva::testing::LogCapture();
        return out;
    }

    // What the builder made, one line per record, in UTF-8.
    static Lines describe(const ofi::Builder& builder) {
        // The order is fixed: objects, presentations, shadows, places, images, and within each the
        // builder's own order. The expected lists thus check the sorting as well.
        Lines out;
        for (const auto& obj : builder.objs()) {
            std::string line = "obj " + obj->name.str() + " in " + obj->group + ":";
            for (const auto& state : obj->states)
                line += " " + state.presentation_name.str();
            out.push_back(utf8(line));
        }
        for (const auto& presentation : builder.presentations())
            out.push_back(
                utf8("presentation " + presentation->id.str() + " file " + presentation->file_name +
                     " title " + presentation->title_key.str() + " junction " +
                     point(presentation->junction_point.x, presentation->junction_point.y)));
        for (const auto& shadow : builder.shadows())
            out.push_back(utf8("shadow " + shadow->file_name));
        for (const auto& info : builder.creation_infos()) {
            std::string line = "place " + info.obj_name.str() + " at " +
                               point(float(info.position.x), float(info.position.y));
            // A place without a shadow has an empty shadow name and gets the short line. Otherwise
            // the offset follows the name, then the four rect values in pairs.
            if (!info.shadow.name.empty())
                line += " shadow " + info.shadow.name.str() + " " +
                        point(info.shadow.offset.x, info.shadow.offset.y) + " size " +
                        point(info.shadow.rect[0], info.shadow.rect[1]) + " " +
                        point(info.shadow.rect[2], info.shadow.rect[3]);
            out.push_back(utf8(line));
        }
        // Image records of another class, such as the copied animation files, give no line here;
        // the animation test looks at them through images() instead.
        for (const auto& image : builder.images())
            if (const auto* cut = dynamic_cast<const ofi::ImageTruncatedData*>(image.get()))
                out.push_back(utf8("image " + cut->path + " " +
                                   std::to_string(cut->image->m_width) + "x" +
                                   std::to_string(cut->image->m_height)));
        return out;
    }

    static std::vector<std::string> paths_of(const std::vector<Picture>& pictures) {
        std::vector<std::string> paths;
        for (const Picture& picture : pictures)
            paths.push_back(cp1251(picture.path));
        return paths;
    }
    std::string objects_file(const std::string& relative) const {
        return get("data/Gui/Objects/" + relative);
    }
};

TEST(ObjsFromImagesNames, ShadowsAndStatesReadFromLowerCasedStems) {
    struct Case {
        const char* path;
        const char* shadow_of;
        const char* name;
        unsigned state;
        const char* first_state_stem;
    };
    // The last "_state_" counts, so "a_state_1_state_3" is state 3 of "a_state_1". Digits are read
    // up to the first other character: "12b" gives 12, and no digits give 0. The first-state stem
    // is the one under which state 0 would be found, for example "door_state_0" for
    // "Door_State_12b"; a name without a state part keeps its own stem. A shadow of a state
    // answers to both rules, with the base "door_state_1" and the state 1.
    const Case cases[] = {
        {"pics/Apple_shadow.png", "apple", "apple_shadow", 0, "apple_shadow"},
        {"pics/_shadow.png", "", "_shadow", 0, "_shadow"}, // seven characters: no shadow
        {"pics/x_SHADOW.png", "x", "x_shadow", 0, "x_shadow"},
        {"pics/Door_State_12b.png", "", "door", 12, "door_state_0"},
        {"pics/a_state_1_state_3.png", "", "a_state_1", 3, "a_state_1_state_0"},
        {"pics/door_state_.png", "", "door", 0, "door_state_0"},
        {"pics/door_state_1_shadow.png", "door_state_1", "door", 1, "door_state_0"},
        {"ЁЛКА_Ђ.png", "", "ёлка_ђ", 0, "ёлка_ђ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string path = cp1251(c.path);
        EXPECT_EQ(utf8(ofi::shadow_base_name(path)), c.shadow_of);
        const ofi::StateFileName parsed = ofi::parse_state_file_name(path);
        EXPECT_EQ(utf8(parsed.name), c.name);
        EXPECT_EQ(parsed.state_index, c.state);
        EXPECT_EQ(utf8(parsed.first_state_stem), c.first_state_stem);
    }
    // Every capital of the code page folds onto its small letter, and nothing else changes.
    std::string all;
    // Byte 0 is left out, so position i in the strings belongs to byte i + 1, as the failure
    // message says.
    for (int byte = 1; byte < 256; ++byte)
        all += char(byte);
    const std::wstring lowered = win::cp1251_to_wide(ofi::lower_cp1251(all));
    const std::wstring original = win::cp1251_to_wide(all);
    // The expected folding is worked out in Unicode, apart from the byte-wise code under test.
    // Latin letters and U+0410 to U+042F move by 0x20, so U+0410 becomes U+0430; U+0400 to U+040F
    // move by 0x50, so U+0401 becomes U+0451. The last letter lies outside both ranges.
    auto small = [](wchar_t c) -> wchar_t {
        if ((c >= L'A' && c <= L'Z') || (c >= 0x410 && c <= 0x42F))
            return c + 0x20;
        if (c >= 0x400 && c <= 0x40F)
            return c + 0x50;
        return c == 0x490 ? 0x491 : c; // Ґ
    };
    for (std::size_t i = 0; i < original.size(); ++i)
        EXPECT_EQ(lowered[i], small(original[i])) << "byte " << i + 1;
}

// The whole canvas is centred on the screen, and the place is the corner of the visible box in it.
// Apple has a 200x100 canvas with its box at (10, 20): 512 - 100 + 10 = 422 and 384 - 50 + 20 =
// 354. A full 10x10 picture lands at 512 - 5 = 507 and 384 - 5 = 379.
TEST_F(ObjsFromImagesTest, ObjectsFromPictureFiles) {
    struct Case {
        const char* title;
        std::vector<Picture> pictures;
        // The soft checks in the order they are logged, without their "EXPECT: " prefix. An empty
        // string demands a silent build.
        std::string expects;
        // States of different sizes share one centre. Door's state 0 (100x100) starts at (462,
        // 334) and state 1 (80x60) at (472, 354), where their common area begins. That corner is
        // the place, and it lies at (10, 20) in state 0 and at (0, 0) in state 1: these are the
        // junction points.
        Lines made;
    };
    const std::string no_object = "Для тени (file name postfix = \"shadow\") с file_path = ";
    // A shadow's canvas is centred on that of its picture, and the offset runs from one visible
    // box to the other. In the first case the 100x60 canvas starts at (50, 20) within the 200x100
    // one, so the shadow's box starts at (55, 25); less Apple's own (10, 20) this gives 45,5.
    // Pairing needs the picture to come first in the sorted paths: "Apple.png" precedes
    // "Apple_shadow.png" because '.' sorts before '_', but "APPLE_shadow.png" precedes both, since
    // 'P' sorts before 'p', and becomes an object of its own.
    const Case cases[] = {
        {"a picture with its shadow, centred on the canvas",
         {{"pics/Apple.png", 200, 100, 10, 20, 50, 40},
          {"pics/Apple_shadow.png", 100, 60, 5, 5, 30, 20}},
         "",
         {"obj lvl/apple in lvl: lvl/Apple",
          "presentation lvl/Apple file lvl/Apple title lvl/Apple junction 0,0",
          "shadow ../lvl/Apple_shadow",
          "place lvl/apple at 422,354 shadow ../lvl/Apple_shadow 45,5 size 30,20 0,0",
          "image lvl/Apple 50x40", "image lvl/Apple_shadow 30x20"}},
        {"a state-1 picture alone",
         {{"pics/Door_state_1.png", 100, 100, 0, 0, 100, 100}},
         "Could not load image: \nimage_data\n!states_images_intersection.empty()\n"
         "!state_data.presentation_file_path.empty()\n",
         {"obj lvl/door in lvl: lvl/Door_state_1",
          "presentation lvl/Door_state_1 file lvl/Door_state_1 title lvl/Door_state_1 "
          "junction 0,0",
          "place lvl/door at 462,334", "image lvl/Door_state_1 100x100"}},
        {"a state-1 picture is no state of a picture without \"_state_0\"",
         {{"pics/Door.png", 10, 10, 0, 0, 10, 10}, {"pics/Door_state_1.png", 10, 10, 0, 0, 10, 10}},
         "Could not load image: \nimage_data\n!states_images_intersection.empty()\n"
         "!state_data.presentation_file_path.empty()\n",
         {"obj lvl/door in lvl: lvl/Door", "obj lvl/door in lvl: lvl/Door_state_1",
          "presentation lvl/Door file lvl/Door title lvl/Door junction 0,0",
          "presentation lvl/Door_state_1 file lvl/Door_state_1 title lvl/Door_state_1 "
          "junction 0,0",
          "place lvl/door at 507,379", "place lvl/door at 507,379", "image lvl/Door 10x10",
          "image lvl/Door_state_1 10x10"}},
        {"the picture sorted second replaces the first of the same stem",
         {{"pics/Door.png", 10, 10, 0, 0, 10, 10}, {"pics/Door.jpg", 0, 0, 0, 0, 0, 0}},
         "state_index == 0 && presentation_info_.state_index != state_index\n"
         "presentation_info_.state_index >= objs_data[obj_index].states.size() || "
         "objs_data[obj_index].states[presentation_info_.state_index]."
         "presentation_file_path.empty()\n",
         {"obj lvl/door in lvl: lvl/Door",
          "presentation lvl/Door file lvl/Door title lvl/Door junction 0,0",
          "place lvl/door at 507,379", "image lvl/Door 10x10"}},
        {"capitals sort first: the shadow comes before its picture",
         {{"pics/Apple.png", 10, 10, 0, 0, 10, 10},
          {"pics/APPLE_shadow.png", 10, 10, 0, 0, 10, 10}},
         no_object + "pics/APPLE_shadow.png не найден объект\n",
         {"obj lvl/apple_shadow in lvl: lvl/APPLE_shadow", "obj lvl/apple in lvl: lvl/Apple",
          "presentation lvl/APPLE_shadow file lvl/APPLE_shadow title lvl/APPLE_shadow "
          "junction 0,0",
          "presentation lvl/Apple file lvl/Apple title lvl/Apple junction 0,0",
          "place lvl/apple_shadow at 507,379", "place lvl/apple at 507,379",
          "image lvl/APPLE_shadow 10x10", "image lvl/Apple 10x10"}},
        {"states of two sizes line up; only the state-0 shadow is used",
         {{"pics/Door_state_1.png", 80, 60, 0, 0, 80, 60},
          {"pics/door_state_1_shadow.png", 10, 10, 0, 0, 10, 10},
          {"pics/Door_state_0.png", 100, 100, 0, 0, 100, 100},
          {"pics/Door_state_0_shadow.png", 50, 50, 0, 0, 50, 50}},
         "Не поддержано выставление тени каждому состоянию отдельно!!!!\n",
         {"obj lvl/door in lvl: lvl/Door_state_0 lvl/Door_state_1",
          "presentation lvl/Door_state_0 file lvl/Door_state_0 title lvl/Door_state_0 "
          "junction 10,20",
          "presentation lvl/Door_state_1 file lvl/Door_state_1 title lvl/Door_state_1 "
          "junction 0,0",
          "shadow ../lvl/Door_state_0_shadow",
          "place lvl/door at 472,354 shadow ../lvl/Door_state_0_shadow 25,25 size 50,50 0,0",
          "image lvl/Door_state_0 100x100", "image lvl/Door_state_1 80x60",
          "image lvl/Door_state_0_shadow 50x50"}},
        {"Cyrillic stems pair whatever their case",
         {{"pics/Яблоко.png", 10, 10, 0, 0, 10, 10},
          {"pics/яблоко_shadow.png", 10, 10, 0, 0, 10, 10}},
         "",
         {"obj lvl/яблоко in lvl: lvl/Яблоко",
          "presentation lvl/Яблоко file lvl/Яблоко title lvl/Яблоко junction 0,0",
          "shadow ../lvl/яблоко_shadow",
          "place lvl/яблоко at 507,379 shadow ../lvl/яблоко_shadow 0,0 size 10,10 0,0",
          "image lvl/Яблоко 10x10", "image lvl/яблоко_shadow 10x10"}},
        {"a picture without a visible pixel counts as not loaded",
         {{"pics/Apple.png", 20, 20, 0, 0, 0, 0}},
         "!box_is_empty\nimage_data\n!states_images_intersection.empty()\nimage_data\n",
         {"obj lvl/apple in lvl: lvl/Apple", "place lvl/apple at 0,0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Clears the pictures of the case before, since several cases use the same file names.
        std::filesystem::remove_all(native("pics"));
        for (const Picture& picture : c.pictures)
            if (picture.width > 0)
                write(picture);
            else
                put(picture.path, "not a picture");
        // Drops what was logged while the files were prepared, so the comparison sees the messages
        // of the build alone.
        take_expects();
        ofi::Builder builder;
        builder.build("lvl", paths_of(c.pictures));
        EXPECT_EQ(take_expects(), c.expects);
        EXPECT_EQ(describe(builder), c.made);
    }
}

TEST_F(ObjsFromImagesTest, SavedPicturesHoldTheKeptPixelsAndAskBeforeReplacing) {
    write({"pics/Apple.png", 200, 100, 10, 20, 50, 40});
    write({"pics/Apple_shadow.png", 100, 60, 5, 5, 30, 20});
    ofi::Builder builder;
    builder.build("lvl", {"pics/Apple.png", "pics/Apple_shadow.png"});
    ASSERT_EQ(builder.images().size(), 2u);
    for (const auto& image : builder.images())
        EXPECT_TRUE(image->save());
    EXPECT_TRUE(boxes().empty());
    auto kept = ImageLib::read_png("data/Gui/Objects/lvl/Apple.png");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->m_width, 50);
    EXPECT_EQ(kept->m_height, 40);
    // The corners of the visible box, where the source had them.
    EXPECT_EQ(kept->m_bits[0], 0xFF000000u | (10 << 8) | 20);
    EXPECT_EQ(kept->m_bits[50 * 40 - 1], 0xFF000000u | (59 << 8) | 59);
    ASSERT_TRUE(ImageLib::read_png("data/Gui/Objects/lvl/Apple_shadow.png"));

    struct Case {
        const char* title;
        int answer;
        bool disk_full;
        bool replaced;
    };
    // The order of the rows does not matter, because each round puts the old file back first. A
    // full disk is tried with the answer Yes, since after a No the write would not be reached.
    const Case cases[] = {
        {"No keeps the old file", win::IDNO, false, false},
        {"a failed write keeps the old file", win::IDYES, true, false},
        {"Yes replaces it", win::IDYES, false, true},
    };
    const std::string target = "data/Gui/Objects/lvl/Apple.png";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        put(target, "the old picture");
        // Forgets the boxes of the round before; otherwise the count of one box below would fail
        // from the second round on.
        m_box_script->clear();
        m_box_script->answer(c.answer);
        win::testing::set_disk_full(c.disk_full);
        EXPECT_EQ(builder.images()[0]->save(), c.replaced);
        win::testing::set_disk_full(false);
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(utf8(boxes()[0].text), "Перезаписать файл: data\\Gui\\Objects/lvl/Apple.png?");
        EXPECT_EQ(utf8(boxes()[0].caption), "Подтверждение");
        EXPECT_EQ(boxes()[0].type, win::MB_YESNO | win::MB_ICONQUESTION);
        EXPECT_EQ(get(target) == "the old picture", !c.replaced);
        // Neither a refusal nor a failed write may leave a temporary file next to the target.
        EXPECT_FALSE(has(target + ".tmp"));
    }
}

TEST_F(ObjsFromImagesTest, AnAnimationIsOneObjectWhoseFilesAreCopied) {
    put("anim/walk.a3d", "walk");
    put("anim/walk_texture.png", "texture");
    put("anim/run.A3D", "run");
    ofi::Builder builder;
    // Sets the group folder that the animation's names start with. Without pictures there is
    // nothing else to build, and messages from this call are dropped.
    builder.build("lvl", {});
    take_expects();
    builder.add_a3d_object("bear", {"anim/walk.a3d", "anim/walk_texture.png", "anim/run.A3D"});
    // Two of the files have the animation's extension, whatever its case. This is reported but not
    // refused: the later one, run.A3D, gives the presentation its file name.
    EXPECT_EQ(take_expects(), "Ошибка\nСреди выбранных файлов несколько с расширением a3d\n");
    EXPECT_EQ(describe(builder),
              (Lines{"obj lvl/Animations3D/bear in lvl: lvl/Animations3D/bear",
                     "presentation lvl/Animations3D/bear file lvl/Animations3D/bear/run title "
                     "lvl/Animations3D/bear junction 0,0",
                     "place lvl/Animations3D/bear at 0,0"}));
    auto presentation = builder.presentation_data(zorva::BasicStrDup("lvl/Animations3D/bear"));
    ASSERT_TRUE(presentation);
    EXPECT_EQ(presentation->out_type, zorva::game::logic::OutType::animation_3d);
    EXPECT_FALSE(builder.presentation_data(zorva::BasicStrDup("lvl/Animations3D/other")));

    // One image record stands for all three files, so a single save() copies the lot and its
    // result speaks for them together.
    ASSERT_EQ(builder.images().size(), 1u);
    ofi::ImageData& files = *builder.images()[0];
    EXPECT_TRUE(files.save());
    const std::string folder = "data/Gui/Objects/lvl/Animations3D/bear/";
    EXPECT_EQ(get(folder + "walk.a3d"), "walk");
    EXPECT_EQ(get(folder + "walk_texture.png"), "texture");
    EXPECT_EQ(get(folder + "run.A3D"), "run");
    EXPECT_TRUE(boxes().empty());

    // Saved again: each target asked for; the one refused stays, every other is replaced.
    put("anim/walk.a3d", "walk 2");
    put("anim/run.A3D", "run 2");
    // The answers are used up in the order of the files: No for walk.a3d, Yes for the texture and
    // for run.A3D. One refusal makes the whole save return false, yet the files after it are still
    // copied.
    m_box_script->answer(win::IDNO);
    m_box_script->answer(win::IDYES);
    m_box_script->answer(win::IDYES);
    EXPECT_FALSE(files.save());
    EXPECT_EQ(boxes().size(), 3u);
    EXPECT_EQ(get(folder + "walk.a3d"), "walk");
    EXPECT_EQ(get(folder + "run.A3D"), "run 2");

    // A file that cannot be read is reported and the others still go.
    std::filesystem::remove(native("anim/walk_texture.png"));
    // With the target folder gone nothing is there to be replaced, so no box comes up and the
    // missing source is the one reason for failure.
    std::filesystem::remove_all(native(folder));
    take_expects();
    EXPECT_FALSE(files.save());
    EXPECT_EQ(take_expects(), "Не удалось скопировать файл:\nfile_path_src = "
                              "anim/walk_texture.png\nfile_path_dst = "
                              "data\\Gui\\Objects/lvl/Animations3D/bear/walk_texture.png\n");
    EXPECT_EQ(get(folder + "run.A3D"), "run 2");
}

TEST_F(ObjsFromImagesTest, AShadowFromOnePicture) {
    write({"pics/Shade.png", 200, 100, 10, 20, 50, 40});
    const ofi::ShadowFromImage made = ofi::Builder::shadow_from_image("lvl", "pics/Shade.png");
    ASSERT_TRUE(made.image && made.shadow_data);
    EXPECT_EQ(made.shadow.name.str(), "../lvl/Shade");
    EXPECT_EQ(made.shadow_data->file_name, "../lvl/Shade");
    // A single shadow has no picture to be measured against, so its offset is the corner of the
    // visible box in its own canvas. The rect starts with the size of that box.
    EXPECT_EQ(point(made.shadow.offset.x, made.shadow.offset.y), "10,20");
    EXPECT_EQ(made.shadow.rect, (std::array<float, 4>{50, 40, 0, 0}));
    EXPECT_TRUE(made.image->save());
    EXPECT_TRUE(has("data/Gui/Objects/lvl/Shade.png"));

    take_expects();
    // A picture that cannot be loaded leaves all parts of the result empty and one log line; the
    // caller has to test for that before use.
    const ofi::ShadowFromImage missing = ofi::Builder::shadow_from_image("lvl", "pics/None.png");
    EXPECT_FALSE(missing.image || missing.shadow_data || !missing.shadow.name.empty());
    EXPECT_EQ(take_expects(), "Could not load image: pics/None.png\n");
}

// The folder text and the names come from outside: none may lead out of the images folder.
TEST_F(ObjsFromImagesTest, NothingIsWrittenOutsideTheObjectsImagesFolder) {
    write({"pics/Apple.png", 10, 10, 0, 0, 10, 10});
    put("anim/walk.a3d", "walk");
    // The images folder lies three levels deep, so "../../.." leads back to the sandbox's current
    // folder, and "lvl/../../.." leads to "data". The last entry climbs the same way with
    // backslashes, which must count as separators too.
    const char* folders[] = {"../../..", "lvl/../../..", "..\\..\\.."};
    for (const char* folder : folders) {
        SCOPED_TRACE(folder);
        ofi::Builder builder;
        builder.build(folder, {"pics/Apple.png"});
        builder.add_a3d_object("..", {"anim/walk.a3d"});
        ASSERT_EQ(builder.images().size(), 2u);
        // Starts a new log for each round, so the count of two below is one refusal for the
        // picture and one for the animation.
        take_expects();
        for (const auto& image : builder.images())
            EXPECT_FALSE(image->save());
        EXPECT_EQ(m_log.count("the file would leave the objects images folder"), 2u);
    }
    ofi::Builder builder;
    builder.build("lvl", {});
    // Resolved, this path would end in lvl, still inside the images folder. It is refused all the
    // same: the name ".." may not step out of the Animations3D folder either.
    builder.add_a3d_object("..", {"anim/walk.a3d"});
    EXPECT_FALSE(builder.images()[0]->save());
    EXPECT_FALSE(has("data/Gui/Objects/lvl/walk.a3d"));
    EXPECT_FALSE(has("Apple.png") || has("../Apple.png") || has("data/Apple.png"));
    // The refusal comes before the question about replacing a file, so the user is not asked about
    // a path that is not going to be written.
    EXPECT_TRUE(boxes().empty());
}

} // namespace
