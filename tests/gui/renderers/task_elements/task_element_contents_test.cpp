// What a task-list slot shows: the titles of every list mode and element kind, the object
// pictures by image type with rotation, mirroring and the integer fit, the drawing contents of
// the group panels with their caches, and the designer's contour dump, over the field level.
#include "gui/level/desktop_fixture.h"

#include "framework/display/directdraw/DDImage.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/level/drawing/GameInterface.h"
#include "gui/renderers/task_elements/task_element_contents.h"
#include "logic/game/game/Game.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objects/placement/Place.h"
#include "logic/tasks/elements/TaskElementChangeObjState.h"
#include "logic/tasks/elements/TaskElementCompoundComplete.h"
#include "logic/tasks/elements/TaskElementObjByImage.h"
#include "logic/tasks/elements/TaskElementObjByTitle.h"
#include "logic/tasks/elements/TaskElementObjsByKeys.h"
#include "logic/tasks/elements/TaskElementPlaceObjects.h"
#include "logic/tasks/elements/TaskElementStatsBase.h"
#include "logic/tasks/lists/TaskListTitles.h"
#include "logic/tasks/lists/TasksListDifferences.h"
#include "logic/tasks/lists/TasksListGroups.h"
#include "logic/tasks/lists/TasksListImages.h"
#include "logic/tasks/lists/TasksListPairs.h"
#include "logic/tasks/managers/TaskElementManagerDummy.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Named, so that the unity build keeps these helpers apart from the folder's others.
namespace task_contents_test {
namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
using zorva::BasicStrDup;
using zorva::math::Dimensions2;

// Both colours are opaque, and red is the stronger channel in one and blue in the other. That is
// all colour_at compares, so pixels slightly changed by scaling or drawing still read as the right
// letter.
constexpr std::uint32_t k_red = 0xFFE02020u;
constexpr std::uint32_t k_blue = 0xFF2030E0u;
constexpr char k_font[] = "menu/buttons/default/font";

// Pixels lie row by row without padding, so (x, y) is at y * width + x. The reference cast throws
// std::bad_cast for an image that is not a MemoryImage, and the coordinates are not checked, so
// callers must stay inside the picture.
std::uint32_t pixel(Lumo::Image& image, int x, int y) {
    auto& memory = dynamic_cast<Lumo::MemoryImage&>(image);
    return memory.GetBits()[y * memory.get_width() + x];
}
// The highest byte of a pixel is its alpha: 0 is fully clear, 255 opaque.
std::uint32_t alpha(Lumo::Image& image, int x, int y) {
    return pixel(image, x, y) >> 24;
}
// Red or blue, by the stronger channel of an opaque pixel; '.' for a clear one.
char colour_at(Lumo::Image& image, int x, int y) {
    // Alpha below 128 counts as clear, so faint edge pixels left by rotation read as '.'. Equal
    // red and blue, as in a grey, gives 'b'.
    const std::uint32_t p = pixel(image, x, y);
    if ((p >> 24) < 128)
        return '.';
    return ((p >> 16) & 0xFF) > (p & 0xFF) ? 'r' : 'b';
}

class TaskElementContentsTest : public gui_test::DesktopTest {
protected:
    // The picture files are written before the start, and the presentations are added after the
    // level is pushed, because tables() reaches them through m_level. A failed ASSERT here ends
    // the set-up, and the test body is then skipped.
    void SetUp() override {
        DesktopTest::SetUp();
        // The flag: red in its top-left quarter, blue elsewhere, so mirroring shows.
        auto flag = ImageLib::Image::create(30, 20);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x)
                flag->m_bits[static_cast<std::size_t>(y * 30 + x)] =
                    x < 15 && y < 10 ? k_red : k_blue;
        ASSERT_TRUE(ImageLib::write_png((objects() / "flag.png").string(), *flag));
        // The two box pictures differ in size, 12 x 12 and 14 x 10, so a test can tell from the
        // size alone which folder a picture was read from.
        ASSERT_TRUE(gui_test::write_solid_picture(objects() / "Representations/Icons/box.png", 12,
                                                  12, k_blue));
        ASSERT_TRUE(gui_test::write_solid_picture(objects() / "Representations/Parts/box.png", 14,
                                                  10, k_red));
        // A file of zero bytes: it exists but holds no picture, unlike "missing", whose file is
        // not there at all.
        std::ofstream(objects() / "empty.png").flush();
        start();
        m_level = &pushed_level("0;0");
        add_presentation("flag", "flag.png");
        add_presentation("missing", "no_such_picture.png");
        add_presentation("empty", "empty.png");
        m_game = std::make_unique<gui::GameInterfaceByGameDesktop>(*m_level);
    }
    // The game interface was built on the level, so it is dropped before the base class takes its
    // own things down. The reset does no harm if the set-up stopped before creating it.
    void TearDown() override {
        m_game.reset();
        DesktopTest::TearDown();
    }
    std::filesystem::path objects() const { return program() / "data/Gui/Objects"; }
    // A reference to the data of the running level's game, not a copy, so what a test changes here
    // is what the code under test reads. It needs m_level to be set.
    logic::ObjsDataManager::Data& tables() const {
        return *m_level->game().objs_data_manager()->data();
    }
    // The table and the caller share the returned object, so fields set after this call still
    // count. An id already in the table gets its entry replaced.
    std::shared_ptr<logic::PresentationData> add_presentation(const std::string& id,
                                                              const std::string& file) const {
        auto data = std::make_shared<logic::PresentationData>();
        data->id = BasicStrDup(id);
        data->file_name = file;
        tables().presentations[data->id] = data;
        return data;
    }
    // A compound presentation of that many parts.
    void add_compound(const std::string& id, int parts) const {
        auto data = add_presentation(id, "flag.png");
        data->out_type = logic::OutType::compound;
        // The parts stay default-made, as the titles need just their number: three parts for the
        // lamp give the total in "3 of 3".
        data->compound_out_data.parts.resize(static_cast<std::size_t>(parts));
    }
    // Calls element_image with defaults that leave the picture unturned, unmirrored and, at 100 x
    // 100, larger than the small test pictures, so that each test names only what it varies.
    gui::TaskElementPicture picture(const std::string& id, std::int32_t type, float angle = 0.0f,
                                    bool flip_vertical = false, bool flip_horizontal = false,
                                    Dimensions2<int> max = {100, 100}, int contour_width = 3) {
        zorva::game::core::ContourParams contour;
        contour.width = contour_width;
        return gui::element_image(*m_game, id, type, angle, flip_vertical, flip_horizontal, max,
                                  contour);
    }
    // The contents hold their manager weakly, so a caller has to keep the returned pointer for as
    // long as the content should see its element.
    static std::shared_ptr<logic::TaskElementManagerBase>
    manager_of(const std::shared_ptr<logic::TaskElementBase>& element) {
        auto manager = std::make_shared<logic::TaskElementManagerDummy>();
        manager->set_task_element(element);
        return manager;
    }

    // Not owned: it points to the level that pushed_level returned during the set-up.
    gui::GameDesktop* m_level = nullptr;
    std::unique_ptr<gui::GameInterfaceByGameDesktop> m_game;
};

// --- Titles.

TEST_F(TaskElementContentsTest, TheTitleOfEveryListModeAndElementKind) {
    zorva::lumo::Skin& skin = zorva::lumo::skin();
    const std::string lists = "menu/game/interface/tasks_list/";
    skin.set_text("menu/objs/ring", L"A ring");
    skin.set_text("menu/actions/open_door", L"Open the door");
    skin.set_text("menu/groups/tools", L"Tools");
    skin.set_text("menu/groups/fruit", L"Fruit");
    // Both compound texts have the same wording, so the differing results "3 of 3" and "0 of 2"
    // can come only from the elements' own numbers.
    skin.set_text(lists + "TaskElementCompoundComplete/lamp",
                  L"%parts_installed% of %parts_total%");
    skin.set_text(lists + "TaskElementCompoundComplete/ring",
                  L"%parts_installed% of %parts_total%");
    skin.set_text(lists + "TaskElementPlaceObjects", L"Place %items_left% more");
    skin.set_text(lists + "pairs/left", L"Pairs left: ");
    skin.set_text("menu/objs/ring/pair", L"Two rings");
    skin.set_text(lists + "differences/left", L"Differences: ");
    add_compound("lamp", 3);
    // The field's ring, shown as compound: its total from its presentation, none installed.
    tables().presentations[BasicStrDup("ring")]->out_type = logic::OutType::compound;
    tables().presentations[BasicStrDup("ring")]->compound_out_data.parts.resize(2);

    // Wraps one element in a new list, where it has index 0. The element is taken by value, so the
    // caller's pointer stays valid and can be used for a second list, as by_title is.
    auto titles = [](std::shared_ptr<logic::TaskElementBase> element) {
        auto list = std::make_shared<logic::TaskListTitles>();
        list->add_element(std::move(element));
        return std::shared_ptr<logic::TaskList>(list);
    };
    auto by_title = std::make_shared<logic::TaskElementObjByTitle>();
    by_title->title_key = "ring";
    // No text is set for "menu/objs/missing", so the expected title is the path itself.
    auto untitled = std::make_shared<logic::TaskElementObjByTitle>();
    untitled->title_key = "missing";
    auto by_keys = std::make_shared<logic::TaskElementObjsByKeys>();
    by_keys->title_skin_path = "tools";
    by_keys->num = 3;
    auto lamp = std::make_shared<logic::TaskElementCompoundComplete>();
    lamp->presentation_data_id = BasicStrDup("lamp");
    // Recording the lamp as finished with progress 1 is what makes its title show the total for
    // both numbers. The ring below gets no such record and so counts as under way, with none of
    // its 2 parts installed.
    auto stats = std::make_shared<logic::TaskElementStatsBase>(*lamp);
    stats->progress = 1.0f;
    m_level->game().add_finished_element({lamp, stats});
    auto ring = std::make_shared<logic::TaskElementCompoundComplete>();
    ring->presentation_data_id = BasicStrDup("ring");
    auto place = std::make_shared<logic::TaskElementPlaceObjects>();
    place->items.resize(2);
    auto change = std::make_shared<logic::TaskElementChangeObjState>();
    // This field takes a whole skin path, while title_key above takes only the last part: "ring"
    // there is looked up as "menu/objs/ring".
    change->title_skin_path = "menu/objs/ring";
    auto action_list = titles(by_title);
    // The action belongs to the list and not to an element, so the table asks for it with index
    // -1.
    action_list->set_necessary_action("open_door", "door");
    // Two lists with the same three pairs but different modes: one shows how many are left, the
    // other the title of the pair at the index.
    auto counting = std::make_shared<logic::TasksListPairs>(logic::TasksListPairs::num);
    auto pair_titles = std::make_shared<logic::TasksListPairs>(logic::TasksListPairs::titles);
    // The order matters for the list by title: "ring" is added first, so index 0 gives the text of
    // "menu/objs/ring/pair".
    for (const char* title : {"ring", "box", "bar"}) {
        counting->add_pair_title(title);
        pair_titles->add_pair_title(title);
    }
    auto groups = std::make_shared<logic::TasksListGroups>();
    // The keys are left empty because the title takes its number from the last argument, giving
    // "Fruit 5".
    groups->add_group("fruit", logic::KeysHolder(), 5);
    auto images = std::make_shared<logic::TasksListImages>();
    images->add_image({BasicStrDup("box")});

    struct Case {
        const char* what;
        std::shared_ptr<logic::TaskList> list;
        std::int32_t index;
        std::wstring title;
    } const cases[] = {
        {"by title", titles(by_title), 0, L"A ring"},
        {"by title without text: the text lookup's own answer", titles(untitled), 0,
         L"menu/objs/missing"},
        {"the list's action", action_list, -1, L"Open the door"},
        {"change of state: its title path", titles(change), 0, L"A ring"},
        {"by keys: the group, a blank, the count", titles(by_keys), 0, L"Tools 3"},
        {"compound complete at progress 1: the total twice", titles(lamp), 0, L"3 of 3"},
        {"compound under way: installed of the object's total", titles(ring), 0, L"0 of 2"},
        {"place objects: the items left", titles(place), 0, L"Place 2 more"},
        {"past the end of the list", titles(by_title), 1, L""},
        {"pairs counted: the text and the count", counting, 0, L"Pairs left: 3"},
        {"pairs by title", pair_titles, 0, L"Two rings"},
        {"differences", std::make_shared<logic::TasksListDifferences>(4), 0, L"Differences: 4"},
        {"groups: the group, a blank, the count", groups, 0, L"Fruit 5"},
        {"pictures have no title", images, 0, L""},
        {"no list", nullptr, 0, L""},
    };
    // The list is handed over as a raw pointer, so the last case passes null and expects an empty
    // title, just like an index past the end.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(gui::element_title_text(m_level->game(), c.list.get(), c.index), c.title);
    }
    // The key is the full skin path. A title put together from a group and a count has no single
    // path, so its key is empty, both for the element and when asked through the list.
    EXPECT_EQ(gui::title_key_of(*by_title), "menu/objs/ring");
    EXPECT_EQ(gui::title_key_of(*by_keys), "");
    EXPECT_EQ(gui::element_title_key(*titles(by_keys), 0), "") << "its title is made, not keyed";
}

TEST_F(TaskElementContentsTest, AGroupWithoutTextShowsTheStandInAndTheSkinGainsNothing) {
    auto by_keys = std::make_shared<logic::TaskElementObjsByKeys>();
    by_keys->title_skin_path = "no_such_group";
    by_keys->num = 3;
    EXPECT_EQ(gui::objs_by_keys_title(*by_keys), L"TaskElementObjsByKeys::title 3");
    EXPECT_FALSE(zorva::lumo::skin().has_text("menu/groups/no_such_group"))
        << "a read must not write the language files";
    // The second read has to give the same answer: had the first stored something for the group,
    // it would show here.
    EXPECT_EQ(gui::objs_by_keys_title(*by_keys), L"TaskElementObjsByKeys::title 3");
}

// --- Pictures.

TEST_F(TaskElementContentsTest, EachImageTypeHasItsOwnPicture) {
    // The outline has to fit 40 x 40 with a band of 4 on each side, so the ring itself gets 40 - 2
    // * 4 = 32 pixels and is drawn at (4, 4) inside the outline.
    const gui::TaskElementPicture contour =
        picture("ring", gui::k_element_image_contour, 0.0f, false, false, {40, 40}, 4);
    ASSERT_TRUE(contour.image && contour.plain_image);
    EXPECT_EQ(contour.plain_image->get_width(), 32) << "the fit less twice the band";
    EXPECT_EQ(contour.plain_image->get_height(), 32);
    EXPECT_EQ(contour.image->get_width(), 40) << "the outline fits the asked size";
    EXPECT_EQ(contour.image->get_height(), 40);
    EXPECT_EQ(contour.offset, (zorva::math::Point2<int>{4, 4}));
    // Column 2 lies in the left band, columns 0 to 3, and row 20 is half way down, where the ring
    // comes closest to that side.
    EXPECT_GT(alpha(*contour.image, 2, 20), 0u) << "the band left of the ring";

    struct Case {
        const char* what;
        std::int32_t type;
        int width;
        int height;
        bool plain;
    } const cases[] = {
        {"icon", gui::k_element_image_icon, 12, 12, false},
        {"part", gui::k_element_image_part, 14, 10, false},
        {"plain", gui::k_element_image_plain, 30, 30, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The default limit of 100 x 100 is larger than all three pictures, so the sizes are those
        // of the sources, unscaled.
        const gui::TaskElementPicture shown = picture("box", c.type);
        ASSERT_TRUE(shown.image);
        EXPECT_EQ(shown.image->get_width(), c.width);
        EXPECT_EQ(shown.image->get_height(), c.height);
        // For the plain type both pointers name the same picture. For an icon or a part they must
        // differ, which is how a caller knows there is no separate plain picture to draw on top.
        EXPECT_EQ(shown.plain_image == shown.image, c.plain);
        EXPECT_EQ(shown.offset, (zorva::math::Point2<int>{0, 0}));
    }
}

TEST_F(TaskElementContentsTest, PicturesAreMirroredRotatedAndFittedDownInWholePixels) {
    struct Case {
        const char* what;
        float angle;
        bool flip_vertical;
        bool flip_horizontal;
        // The tighter side sets one scale for both. A limit of 15 x 100 halves 30 x 20 to 15 x 10;
        // a limit of 100 x 5 scales by a quarter, and the width 7.5 is cut to 7.
        Dimensions2<int> max;
        int width;
        int height;
        const char* corners; // top-left, top-right, bottom-left, bottom-right
    } const cases[] = {
        {"as it is", 0.0f, false, false, {100, 100}, 30, 20, "rbbb"},
        {"mirrored left to right", 0.0f, false, true, {100, 100}, 30, 20, "brbb"},
        {"mirrored top to bottom", 0.0f, true, false, {100, 100}, 30, 20, "bbrb"},
        {"both", 0.0f, true, true, {100, 100}, 30, 20, "bbbr"},
        // trunc(|30 cos 0.5| + |20 sin 0.5|) + 1 by trunc(|30 sin 0.5| + |20 cos 0.5|) + 1
        {"rotated by 0.5", 0.5f, false, false, {100, 100}, 36, 32, "...."},
        {"too wide: the width decides", 0.0f, false, false, {15, 100}, 15, 10, "rbbb"},
        {"too high: the height decides", 0.0f, false, false, {100, 5}, 7, 5, "rbbb"},
        {"never enlarged", 0.0f, false, false, {300, 300}, 30, 20, "rbbb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const gui::TaskElementPicture shown = picture("flag", gui::k_element_image_plain, c.angle,
                                                      c.flip_vertical, c.flip_horizontal, c.max);
        ASSERT_TRUE(shown.image);
        Lumo::Image& image = *shown.image;
        // For the angle 0.5 the sides come to 26.33 + 9.59 = 35.92 and 14.38 + 17.55 = 31.93, cut
        // and raised by one to 36 x 32. The turned flag does not reach the corners of that larger
        // picture, so all four are clear.
        ASSERT_EQ(image.get_width(), c.width);
        ASSERT_EQ(image.get_height(), c.height);
        // Last column and last row. The sizes were asserted just before, so the corner reads stay
        // inside the picture.
        const int r = c.width - 1;
        const int b = c.height - 1;
        const std::string corners{colour_at(image, 0, 0), colour_at(image, r, 0),
                                  colour_at(image, 0, b), colour_at(image, r, b)};
        // Only one quarter of the flag is red, so the place of the 'r' tells the mirroring: "brbb"
        // has it at the top right, "bbrb" at the bottom left.
        EXPECT_EQ(corners, c.corners);
    }
    // Turned about its centre: the middle of the new picture is the flag's middle.
    const gui::TaskElementPicture turned = picture("flag", gui::k_element_image_plain, 0.5f);
    ASSERT_TRUE(turned.image);
    // The turned picture is 36 x 32, so (18, 16) is its middle. A turn about a corner could move
    // the flag away from there and leave it clear.
    EXPECT_NE(colour_at(*turned.image, 18, 16), '.');
}

TEST_F(TaskElementContentsTest, AMissingOrEmptyPictureGivesNoPicture) {
    // Three ways to have no picture: a presentation whose file is not there, one whose file is
    // empty, and an id without a presentation.
    for (const char* id : {"missing", "empty", "no_such_presentation"})
        for (std::int32_t type : {gui::k_element_image_contour, gui::k_element_image_plain}) {
            SCOPED_TRACE(std::string(id) + " " + std::to_string(type));
            const gui::TaskElementPicture shown = picture(id, type);
            EXPECT_FALSE(shown.image);
            EXPECT_FALSE(shown.plain_image);
        }
    EXPECT_FALSE(picture("bar", gui::k_element_image_icon).image) << "the bar has no icon";
    // A band of 3 on both sides uses up the whole limit: 6 - 2 * 3 = 0 pixels remain for the box.
    EXPECT_FALSE(picture("box", gui::k_element_image_contour, 0.0f, false, false, {6, 6}, 3).image)
        << "no room inside the band";
    // An unknown type gives an empty result and does not fall back to another picture.
    EXPECT_FALSE(picture("box", 7).image) << "no such image type";
}

// The pictures side by side for a look: each image type, turned and mirrored.
TEST_F(TaskElementContentsTest, TheElementPicturesForALook) {
    struct Cell {
        const char* id;
        std::int32_t type;
        float angle;
        bool flip_horizontal;
    } const cells[] = {
        {"flag", gui::k_element_image_plain, 0.0f, false},
        {"flag", gui::k_element_image_plain, 0.0f, true},
        {"flag", gui::k_element_image_plain, 0.5f, false},
        {"flag", gui::k_element_image_contour, 0.0f, false},
        {"ring", gui::k_element_image_contour, 0.5f, true},
        {"box", gui::k_element_image_icon, 0.0f, false},
        {"box", gui::k_element_image_part, 0.0f, false},
    };
    // The cell size is also the limit passed to picture(), so no picture runs over into the next
    // cell.
    constexpr int k_cell = 64;
    auto sheet = std::make_shared<Lumo::MemoryImage>();
    sheet->Create(k_cell * static_cast<int>(std::size(cells)), k_cell);
    std::uint32_t* bits = sheet->GetBits();
    // An opaque grey with equal red and blue, which colour_at reads as 'b'. The checks for 'r'
    // below therefore fail if nothing was drawn.
    for (int i = 0; i < sheet->get_width() * k_cell; ++i)
        bits[i] = 0xFF404040u;
    Lumo::Graphics g(sheet.get());
    int x = 0;
    for (const Cell& cell : cells) {
        const gui::TaskElementPicture shown =
            picture(cell.id, cell.type, cell.angle, false, cell.flip_horizontal, {k_cell, k_cell});
        ASSERT_TRUE(shown.image) << cell.id;
        g.draw_image(shown.image.get(), x, 0);
        // The outline is drawn first and the plain picture over it at its offset. When both
        // pointers are the same picture, or there is no plain one, the first drawing is all there
        // is.
        if (shown.plain_image && shown.plain_image != shown.image)
            g.draw_image(shown.plain_image.get(), x + shown.offset.x, shown.offset.y);
        x += k_cell;
    }
    // Written before the colours are checked, so the sheet is there to look at even when a check
    // below fails.
    ASSERT_TRUE(gui_test::write_look_picture("task_element_pictures.png", bits, sheet->get_width(),
                                             k_cell));
    EXPECT_EQ(colour_at(*sheet, 2, 2), 'r') << "the plain flag's red corner";
    // The mirrored flag covers columns 0 to 29 of its cell with red in 15 to 29, so column 27 is
    // red only if the mirroring took place.
    EXPECT_EQ(colour_at(*sheet, k_cell + 27, 2), 'r') << "mirrored: red at the right";
    // With a band of 3 the flag starts at (3, 3) of its cell, so (4, 4) is in its red quarter,
    // while column 1, checked next, is still in the band.
    EXPECT_EQ(colour_at(*sheet, 3 * k_cell + 4, 4), 'r') << "the plain flag inside its outline";
    // The mask keeps the upper four bits of each channel, so a white that is slightly darkened by
    // blending still passes.
    EXPECT_EQ(pixel(*sheet, 3 * k_cell + 1, 10) & 0xFFF0F0F0u, 0xFFF0F0F0u)
        << "the white outline around it";
}

// --- Drawing contents.

// A content whose source the test sets.
class SetSourceContent : public gui::TaskElementDrawingContent {
public:
    // The base class gets null as its first argument. The override below supplies the picture, so
    // the fitting can be tested without a level.
    SetSourceContent(std::weak_ptr<logic::TaskElementManagerBase> manager,
                     const gui::DrawingContentParams& params)
        : TaskElementDrawingContent(nullptr, std::move(manager), params) {}
    std::shared_ptr<Lumo::Image> source_image() override { return source; }
    // Public, so that a test can swap it between two calls of image() and see whether the content
    // notices.
    std::shared_ptr<Lumo::Image> source;
};
// A text content whose title the test sets.
class SetTitleContent : public gui::TaskElementDrawingContentText {
public:
    SetTitleContent(std::weak_ptr<logic::TaskElementManagerBase> manager,
                    const gui::DrawingContentParams& params)
        : TaskElementDrawingContentText(nullptr, std::move(manager), params) {}
    // Takes the place of the title lookup, so a test controls exactly when the text changes and
    // the drawn picture has to be made again.
    std::wstring title_text() override { return title; }
    std::wstring title;
};

// An opaque red picture: any clear pixel in a fitted result is margin and not part of the source.
// A size of 0 x 0 passes the loop without writing.
std::shared_ptr<Lumo::MemoryImage> solid(int width, int height) {
    auto image = std::make_shared<Lumo::MemoryImage>();
    image->Create(width, height);
    std::uint32_t* bits = image->GetBits();
    for (int i = 0; i < width * height; ++i)
        bits[i] = k_red;
    return image;
}

TEST_F(TaskElementContentsTest, TheContentPictureIsFittedIntoTheBoxAndKeptAfterTheElement) {
    // This local is the manager's only owner. The content refers to it weakly, which lets the
    // reset further down end the element's life.
    auto manager = manager_of(std::make_shared<logic::TaskElementObjByTitle>());
    SetSourceContent content(manager, gui::DrawingContentParams{});
    // Each side is fitted by itself, not in proportion. A 20 x 10 source keeps its size and starts
    // at (64 - 20) / 2 = 22 and (64 - 10) / 2 = 27. A 100 x 20 source is narrowed to 64 but stays
    // 20 high, from row 22 to 42.
    struct Case {
        const char* what;
        int width;
        int height;
        int left; // of the drawn source in the 64 x 64 picture
        int top;
        int right; // exclusive
        int bottom;
    } const cases[] = {
        {"smaller: centred, unscaled", 20, 10, 22, 27, 42, 37},
        {"too wide only: squeezed across", 100, 20, 0, 22, 64, 42},
        {"too high only: squeezed down", 10, 90, 27, 0, 37, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One content serves all cases, so each new source also has to replace the picture fitted
        // for the case before.
        content.source = solid(c.width, c.height);
        const std::shared_ptr<Lumo::Image> fitted = content.image();
        ASSERT_TRUE(fitted);
        ASSERT_EQ(fitted->get_width(), 64);
        ASSERT_EQ(fitted->get_height(), 64);
        EXPECT_GT(alpha(*fitted, c.left, c.top), 0u);
        EXPECT_GT(alpha(*fitted, c.right - 1, c.bottom - 1), 0u);
        // The pixel just outside is read only where there is a margin. With left at 0, the index
        // left - 1 would fall outside the row.
        if (c.left > 0) {
            EXPECT_EQ(alpha(*fitted, c.left - 1, c.top), 0u);
        }
        if (c.bottom < 64) {
            EXPECT_EQ(alpha(*fitted, c.left, c.bottom), 0u);
        }
        EXPECT_EQ(content.image(), fitted) << "the same source is not fitted again";
    }
    content.source = solid(64, 64);
    EXPECT_EQ(content.image(), content.source) << "a source of the box's size is used as it is";
    const std::shared_ptr<Lumo::Image> kept = content.image();
    // With the only owner gone the content's weak pointer expires. The new source set next must
    // then be ignored and the last picture returned.
    manager.reset();
    content.source = solid(5, 5);
    EXPECT_EQ(content.image(), kept) << "after the element, the last picture stays";
    // A second manager that stays alive, because the first content no longer takes up changes.
    // Here a null source has to clear the picture, and the check before it makes sure there was
    // one to clear.
    auto other = manager_of(std::make_shared<logic::TaskElementObjByTitle>());
    SetSourceContent cleared(other, gui::DrawingContentParams{});
    cleared.source = solid(5, 5);
    ASSERT_TRUE(cleared.image());
    cleared.source.reset();
    EXPECT_FALSE(cleared.image()) << "no source clears the picture";
}

TEST_F(TaskElementContentsTest, ABoxWithoutPixelsFitsNoPicture) {
    const std::shared_ptr<Lumo::Image> source = solid(10, 10);
    // One side of zero or less is enough to give no picture, whatever the other side is.
    const Dimensions2<int> boxes[] = {{0, 64}, {64, 0}, {-4, 10}, {0, 0}};
    for (const Dimensions2<int>& box : boxes) {
        SCOPED_TRACE(::testing::Message() << box.width << " by " << box.height);
        EXPECT_FALSE(gui::fit_image_to_box(source, box));
    }
    // Source and box have the same size here, the case in which a source is otherwise handed back
    // as it is. The check for an empty box has to come first.
    EXPECT_FALSE(gui::fit_image_to_box(solid(0, 0), {0, 0})) << "not even a picture of that size";
}

TEST_F(TaskElementContentsTest, TheDisplayImageOfAPictureIsItselfOrACopyOfItsPixels) {
    EXPECT_FALSE(gui::display_image_of(nullptr));
    const std::shared_ptr<Lumo::MemoryImage> memory = solid(3, 2);
    // Index 4 is the middle pixel of the second row. Its alpha of one half shows that the copy
    // takes all four channels as they are, without blending or multiplying the colour by the
    // alpha.
    memory->GetBits()[4] = 0x80102030u;
    const std::shared_ptr<Lumo::DDImage> copy = gui::display_image_of(memory);
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->get_width(), 3);
    ASSERT_EQ(copy->get_height(), 2);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(copy->GetBits()[i], memory->GetBits()[i]) << i;
    // Compared by pointer: a picture that already is a display image is not copied a second time.
    EXPECT_EQ(gui::display_image_of(copy), copy) << "a display image is used as it is";
}

TEST_F(TaskElementContentsTest, ATextContentIsDrawnAgainOnlyWhenItsTextChanges) {
    auto manager = manager_of(std::make_shared<logic::TaskElementObjByTitle>());
    gui::DrawingContentParams params;
    params.text_params.set_font_and_color(k_font, Lumo::Color(255, 255, 255, 255));
    SetTitleContent content(manager, params);
    EXPECT_FALSE(content.source_image()) << "no text, no picture";
    content.title = L"Ring";
    const std::shared_ptr<Lumo::Image> first = content.source_image();
    ASSERT_TRUE(first);
    EXPECT_EQ(content.text_lines().size(), 1u);
    // The same pointer comes back, so asking again with an unchanged title does not draw the text
    // again.
    EXPECT_EQ(content.source_image(), first);
    const std::shared_ptr<Lumo::Image> fitted = content.image();
    ASSERT_TRUE(fitted);
    EXPECT_EQ(content.image(), fitted) << "the same text is not fitted again";
    content.title = L"Ring box";
    const std::shared_ptr<Lumo::Image> second = content.source_image();
    ASSERT_TRUE(second);
    // The old picture is still held by first, so the new one cannot reuse its address and the
    // comparison of pointers is reliable. The same goes for fitted below.
    EXPECT_NE(second, first);
    EXPECT_NE(content.image(), fitted) << "a new text is fitted anew";
    EXPECT_GT(second->get_height(), first->get_height()) << "wrapped at the box's width";
    EXPECT_EQ(content.text_lines().size(), 2u);
    content.title.clear();
    // An emptied title drops both the picture and the lines, so nothing of "Ring box" is left
    // over.
    EXPECT_FALSE(content.source_image());
    EXPECT_TRUE(content.text_lines().empty());
}

TEST_F(TaskElementContentsTest, ContentsAreMadeForTheFirstThreeKindsOnly) {
    zorva::lumo::skin().set_text("menu/objs/ring", L"A ring");
    gui::DrawingContentParams params;
    params.text_params.set_font_and_color(k_font, Lumo::Color(255, 255, 255, 255));
    auto by_title = std::make_shared<logic::TaskElementObjByTitle>();
    by_title->title_key = "ring";
    auto by_keys = std::make_shared<logic::TaskElementObjsByKeys>();
    by_keys->title_skin_path = "tools";
    by_keys->num = 2;
    auto by_image = std::make_shared<logic::TaskElementObjByImage>();
    by_image->presentation_data_id = BasicStrDup("box");
    by_image->representation_type = gui::k_element_image_plain;

    // The managers are kept in named locals because the contents hold them weakly. A temporary
    // would be gone before the title or picture is asked for.
    const auto title_manager = manager_of(by_title);
    auto title = gui::TaskElementDrawingContent::create(m_level, title_manager, params);
    // create() chooses the class by the kind of the manager's element. The cast checks that
    // choice, and a null result would fail here too.
    ASSERT_TRUE(dynamic_cast<gui::TaskElementObjByTitleDrawingContent*>(title.get()));
    EXPECT_EQ(title->title_key(), "menu/objs/ring");
    EXPECT_EQ(title->title_text(), L"A ring");
    const auto keys_manager = manager_of(by_keys);
    auto keys = gui::TaskElementDrawingContent::create(m_level, keys_manager, params);
    ASSERT_TRUE(dynamic_cast<gui::TaskElementObjsByKeysDrawingContent*>(keys.get()));
    EXPECT_EQ(keys->title_text(), L"TaskElementObjsByKeys::title 2");
    EXPECT_EQ(keys->title_key(), "");

    const auto image_manager = manager_of(by_image);
    auto image = gui::TaskElementDrawingContent::create(m_level, image_manager, params);
    ASSERT_TRUE(dynamic_cast<gui::TaskElementObjByImageDrawingContent*>(image.get()));
    EXPECT_EQ(image->title_text(), L"");
    const std::shared_ptr<Lumo::Image> box = image->source_image();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->get_width(), 30);
    // The element now names another presentation, yet the same picture comes back: this content
    // reads its element's picture once and keeps it.
    by_image->presentation_data_id = BasicStrDup("bar");
    EXPECT_EQ(image->source_image(), box) << "made once";
    const std::shared_ptr<Lumo::Image> fitted = image->image();
    ASSERT_TRUE(fitted);
    EXPECT_EQ(fitted->get_width(), 64);

    auto compound = std::make_shared<logic::TaskElementCompoundComplete>();
    // The temporary manager lives until the end of the whole expression, so the null result comes
    // from the kind of element and not from an expired pointer.
    EXPECT_FALSE(gui::TaskElementDrawingContent::create(m_level, manager_of(compound), params));
    EXPECT_FALSE(gui::TaskElementDrawingContent::create(
        m_level, std::make_shared<logic::TaskElementManagerDummy>(), params))
        << "a manager without element";
    // The only owning pointer is a temporary that ends with this line, so create() is given an
    // expired manager and has to answer null.
    std::weak_ptr<logic::TaskElementManagerBase> gone = manager_of(by_title);
    EXPECT_FALSE(gui::TaskElementDrawingContent::create(m_level, gone, params));
}

TEST_F(TaskElementContentsTest, ContentParametersAreReadFromBothSkins) {
    gui::DrawingContentParams params;
    // Even when the contour parameters are not found and the result is false, the parameters hold
    // usable values: a box of 64 x 64 and opaque white text.
    EXPECT_FALSE(gui::read_content_params(params, "menu/no_such_panel"))
        << "no contour parameters there";
    EXPECT_EQ(params.size_fit, (Dimensions2<int>{64, 64}));
    EXPECT_EQ(params.text_params.color, Lumo::Color(255, 255, 255, 255));
}

// --- The contour dump.

TEST_F(TaskElementContentsTest, TheContourDumpWritesOnlyUnderItsFolder) {
    // The new name shares the ring's entry, so "key" has a picture to dump under a file name that
    // no other object uses.
    tables().objs[BasicStrDup("key")] = tables().objs[BasicStrDup("ring")];
    std::list<logic::Place> places;
    // Only "key" may lead to a file. The second name would climb out of the folder and the third
    // would need a folder inside it; these two are logged as no file names. "unknown" is passed
    // over without that message.
    for (const char* name : {"key", "..\\evil", "a/b", "unknown"}) {
        logic::Place place(0, logic::Position(0, 0, {0.0f, 0.0f}, 0, true));
        place.m_obj_creation_data.obj_name = BasicStrDup(name);
        places.push_back(place);
    }
    const std::filesystem::path root = program(); // the tests' current folder
    // Files left by an earlier run would show up in the list of written files below. Removing a
    // folder that does not exist is no error.
    std::filesystem::remove_all(root / "!contours");
    // The capture has to exist before the dump, or the messages counted below would be missed.
    zorva::testing::LogCapture log;
    // The dump leaves the making of each picture to this function, which asks for the outline type
    // within 64 x 64 and with default contour parameters.
    gui::dump_contour_images(places, *m_game, [this](const logic::ImageRepresentation& image) {
        return gui::element_image_of(*m_game, image, gui::k_element_image_contour, {64, 64},
                                     zorva::game::core::ContourParams());
    });
    std::vector<std::string> written;
    // Walks the folders below as well, so a file written into a subfolder would be found. The
    // paths are compared relative to the root and with forward slashes, the same on every
    // platform.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "!contours"))
        written.push_back(entry.path().lexically_relative(root).generic_string());
    EXPECT_EQ(written, std::vector<std::string>{"!contours/key.png"});
    // Going up one folder from "!contours" ends in the root, so this is where the name with the
    // two dots would have landed.
    EXPECT_FALSE(std::filesystem::exists(root / "evil.png"));
    EXPECT_FALSE(std::filesystem::exists(root / "!contours/a"));
    EXPECT_EQ(log.count("is not a file name"), 2u) << log.messages();
    auto sheet = ImageLib::read_png((root / "!contours/key.png").string());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->m_width, 46 + 40 + 50) << "the outline, the gap, the ring";
    std::filesystem::remove_all(root / "!contours");
}

// The designer's switch: the level's set-up writes the outline and picture of every marking
// object the task list could show.
using ContourDumpAtSetUpTest = gui_test::DesktopTest;

TEST_F(ContourDumpAtSetUpTest, TheLevelsSetUpDumpsTheContoursWhenAsked) {
    // The plain fixture without the set-up above: the pictures and presentations here are those of
    // the field level alone.
    start();
    const std::filesystem::path folder = program() / "!contours";
    pushed_level("0;0");
    EXPECT_FALSE(std::filesystem::exists(folder)) << "off by default";
    // The switch is set before the level is pushed, since the dump is part of the level's set-up.
    // It is turned off again straight after, so that it covers this one level.
    set_config("debug/@create_task_list_contours", "true");
    pushed_level("0;0");
    set_config("debug/@create_task_list_contours", "false");
    // One file for each object, named after it. A width above 50 shows that the sheet holds more
    // than a small single picture.
    for (const char* name : {"ring", "box", "bar"}) {
        SCOPED_TRACE(name);
        const auto sheet = ImageLib::read_png((folder / (std::string(name) + ".png")).string());
        ASSERT_TRUE(sheet);
        EXPECT_GT(sheet->m_width, 50);
    }
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace task_contents_test
