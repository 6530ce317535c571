// The gallery over the demo with a second chapter of its own: the catalogue of open pictures
// from the player's completed level actions, the chapters' choice, and a gallery's slides and
// zoom.
#include "gui/menus/menus_fixture.h"

#include "Core/campaign/CampaignBase.h"
#include "Core/campaign/campaign_xml.h"
#include "Core/profiles/CampaignPlayer.h"
#include "Core/progress/CampaignProgressBase.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/images/Image.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/app/game_functions.h"
#include "gui/menus/GalleriesManagerScreen.h"
#include "gui/menus/GalleryScreen.h"
#include "gui/menus/MainMenuScreen.h"
#include "gui/menus/gallery_pictures.h"
#include "logic/marking/LevelMarkingData.h"
#include "logic/objects/placement/Place.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/spots/AnimationSpot.h"
#include "lumo/spots/TextSpot.h"
#include "platform/testing/ScriptedInput.h"
#include "platform/win32/input/key_layout.h"
#include "zorva/io/files/safe_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace core = zorva::game::core;
namespace logic = zorva::game::logic;

// Chapter 1 of the test's campaign: a zoomed scene and the dark study in one level, a dialog in
// the next.
constexpr char k_second_chapter[] = R"(    <chapter1 background="map0">
      <level0 level_button_id="gallery_scenes">
        <action0 type="game" fname="zoomed"/>
        <action1 type="game" fname="demo01_dark"/>
      </level0>
      <level1 level_button_id="gallery_talk">
        <action0 type="dialog" id="demo_intro"/>
      </level1>
    </chapter1>
)";

// The backgrounds' colours at their left and right ends.
constexpr std::uint32_t k_all_left = 0xFF46783Cu;
// The left-edge probe reads this colour once a slide has mirrored the background, which is how a
// test tells the two orientations apart.
constexpr std::uint32_t k_all_right = 0xFF281E50u;
// Differs from k_all_left, so the same probe also tells chapter 0's own background from the one
// shared by every chapter's gallery.
constexpr std::uint32_t k_chapter0_left = 0xFF966032u;
// The frame the backgrounds draw under the picture box.
constexpr std::uint32_t k_box_frame = 0xFFD6BA78u;

// The fixture leaves start() to each test, so a test can still delete or rewrite data files before
// the application runs.
class GalleryTest : public gui_test::MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function; without this check
        // the edits below would go on with a half-made fixture.
        if (HasFatalFailure())
            return;
        const std::filesystem::path levels = program() / "data/logic/levels";
        std::string campaign = m_sandbox->read_file((levels / "campaign.xml").string());
        // The text includes the two-space indent and must match the file exactly. Inserting at its
        // start makes chapter 1 the campaign's last child, just before the closing tag.
        const std::size_t end = campaign.find("  </campaign>");
        ASSERT_NE(end, std::string::npos);
        campaign.insert(end, k_second_chapter);
        m_sandbox->write_file((levels / "campaign.xml").string(), campaign);
        // Has to come after the write, so that a campaign taken in earlier, without chapter 1,
        // does not stand in for the new text.
        core::testing::reset_campaign_xml();
        // The study once more, in a window smaller than the screen.
        std::string zoomed = m_sandbox->read_file((levels / "demo01.xml").string());
        // The line break and the start of plane0 pin the match to the dimensions right before the
        // first plane, so the same size written elsewhere in the level is not taken by mistake.
        const std::string full = "dimensions=\"1024; 768\"/>\n    <plane0";
        const std::size_t at = zoomed.find(full);
        ASSERT_NE(at, std::string::npos);
        // At 800 by 600 the level no longer fills the 1024 by 768 screen, which keeps it out of
        // the gallery's pictures even when completed.
        zoomed.replace(at, full.size(), "dimensions=\"800; 600\"/>\n    <plane0");
        m_sandbox->write_file((levels / "zoomed.xml").string(), zoomed);
        // Sizes are kept per level name for the run of the program, and the tests reuse names such
        // as zoomed and demo01_dark with other contents, so what an earlier test read has to go
        // first.
        gui::testing::forget_gallery_window_sizes();
    }
    void TearDown() override {
        MenusTest::TearDown();
        // The campaign and the sizes outlive the fixture, so both are dropped here too; a later
        // test of another fixture would otherwise meet this one's chapter 1.
        core::testing::reset_campaign_xml();
        gui::testing::forget_gallery_window_sizes();
    }

    // Numbers count from 0 as in the campaign file: key(1, 0, 1) is the second action of
    // chapter1's level0, the dark study.
    static core::LevelKey key(int chapter, int level, int action) {
        return {core::make_level_id2(chapter, level), action};
    }
    // The zoomed scene, a mini-game, a dialog, an action the level does not have, the dark
    // study and the study, completed in that order.
    static std::vector<core::LevelKey> mixed_progress() {
        // The order sets the indexes. Of the six, key(1, 0, 1) and key(0, 0, 0) are open pictures,
        // so over every chapter the dark study is 0 and the study 1, although chapter 0 comes
        // first in the campaign.
        return {key(1, 0, 0), key(0, 1, 0), key(1, 1, 0), key(0, 0, 5), key(1, 0, 1), key(0, 0, 0)};
    }
    // Replaces the whole list instead of adding to it, so a test can also take pictures away
    // again. The assertion needs a current player with progress, and when it fails it leaves this
    // helper while the calling test goes on.
    void set_completed(const std::vector<core::LevelKey>& keys) const {
        const std::shared_ptr<core::CampaignPlayer> player = zorva::game::current_campaign_player();
        ASSERT_TRUE(player && player->progress());
        player->progress()->set_completed_levels_actions(keys);
    }
    template <class S>
    S* top() const {
        // Null when the top screen is of another type, so the result doubles as a check of which
        // screen is open. The pointer does not own the screen.
        return dynamic_cast<S*>(screens().top_screen());
    }
    // The gallery of the chapter on top of the menu.
    std::shared_ptr<gui::GalleryScreen> gallery(int chapter) {
        // Chapter -1 stands for the pictures of every chapter. The push is settled before the
        // return, so a test can click at once.
        auto screen = std::make_shared<gui::GalleryScreen>(screens(), chapter);
        gui::push_screen(screen);
        settle();
        return screen;
    }
    // Steps until the gallery rests: no slide, no zoom.
    void run_until_still(const gui::GalleryScreen& screen) const {
        // The guard ends the wait after 600 steps, so an animation that does not finish fails the
        // caller's next expectation instead of hanging the run. The states k_in_box and
        // k_full_screen count as rest.
        for (int guard = 0;
             guard < 600 &&
             (screen.sliding() || screen.picture_state() == gui::GalleryScreen::k_growing ||
              screen.picture_state() == gui::GalleryScreen::k_shrinking);
             ++guard)
            run_one_step();
    }
    static std::uint32_t pixel(Lumo::MemoryImage& image, int x, int y) {
        // Rows lie one after another, so in an image 1024 wide the point (2, 300) is entry 300 *
        // 1024 + 2 = 307202. The point has to lie inside the image.
        return image.GetBits()[y * image.get_width() + x];
    }
    void key_press(int key_number) const {
        win::testing::ScriptedInput input(m_app->m_hwnd);
        input.key(key_number);
        // The step lets the application handle the key before the test looks at the screen.
        run_one_step();
    }
};

// Checks the catalogue by asking for each index up to the first one past the end, where the level
// file and the key's level id are both empty.
TEST_F(GalleryTest, OnlyFullScreenGameLevelsOfTheChapterAreOpenPicturesInCompletionOrder) {
    start();
    set_completed(mixed_progress());
    struct Case {
        int chapter;
        int index;
        const char* level_file; // empty for no picture
    } const cases[] = {
        // Every chapter: the zoomed scene takes no index, the dialog and mini-game never count.
        {-1, 0, "demo01_dark"}, {-1, 1, "demo01"}, {-1, 2, ""}, {0, 0, "demo01"}, {0, 1, ""},
        {1, 0, "demo01_dark"},  {1, 1, ""},        {2, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.chapter) + "/" + std::to_string(c.index));
        // Indexes count within the chapter asked for: the study is 1 over every chapter but 0 in
        // chapter 0, where the completed action 5, which the level lacks, takes no index before
        // it.
        EXPECT_EQ(gui::picture_level_file(c.chapter, c.index), c.level_file);
        // The right side is true when the expected name is the empty string, so a key has a level
        // id exactly where a picture is expected.
        EXPECT_EQ(gui::picture_key(c.chapter, c.index).level_id().empty(), *c.level_file == 0);
    }
    EXPECT_EQ(gui::picture_key(-1, 0).level_id(), core::make_level_id2(1, 0));
    // The picture's key keeps the action's place in the level: the dark study stays action 1
    // although the zoomed action 0 before it is left out.
    EXPECT_EQ(gui::picture_key(-1, 0).level_action_index(), 1u);
    EXPECT_FALSE(gui::chapter_has_no_pictures(0));
    // The campaign has no chapter 2; asking for it gives the same answer as a chapter without
    // pictures.
    EXPECT_TRUE(gui::chapter_has_no_pictures(2));
    EXPECT_TRUE(gui::gallery_has_open_pictures());

    // Without a completed game level nothing is open, not even with every other kind done.
    set_completed({key(1, 0, 0), key(0, 1, 0), key(1, 1, 0)});
    EXPECT_FALSE(gui::gallery_has_open_pictures());
    EXPECT_TRUE(gui::chapter_has_no_pictures(-1));
}

// Separates two lifetimes: a level's window size is kept after its first reading, while the list
// of completed actions is looked up afresh, so the test changes each in turn.
TEST_F(GalleryTest, WindowSizesAreReadOncePerLevelWhileTheProgressIsReadAtEveryCall) {
    start();
    set_completed({key(1, 0, 0)});
    EXPECT_FALSE(gui::gallery_has_open_pictures());
    // The size already read stands for the run of the program.
    const std::filesystem::path levels = program() / "data/logic/levels";
    std::string dark = m_sandbox->read_file((levels / "demo01_dark.xml").string());
    EXPECT_EQ(gui::picture_level_file(-1, 0), "");
    set_completed({key(1, 0, 1)});
    // This call needs the dark study's size, so from here on 1024 by 768 is the size kept for it.
    EXPECT_EQ(gui::picture_level_file(-1, 0), "demo01_dark");
    const std::size_t at = dark.find("dimensions=\"1024; 768\"");
    ASSERT_NE(at, std::string::npos);
    // 22 is the length of the searched text, quotes included, so the whole attribute is swapped.
    dark.replace(at, 22, "dimensions=\"800; 600\"");
    m_sandbox->write_file((levels / "demo01_dark.xml").string(), dark);
    // The file now says 800 by 600; reading it again would drop the picture and give an empty
    // name.
    EXPECT_EQ(gui::picture_level_file(-1, 0), "demo01_dark");
    // A new completion shows at the next call.
    set_completed({key(1, 0, 1), key(0, 0, 0)});
    EXPECT_EQ(gui::picture_level_file(-1, 1), "demo01");
}

// Covers three cases: the lowest place can be shown, the level has no marking, and the lowest
// place has to be passed over.
TEST_F(GalleryTest, ALevelsPictureIsItsLowestPlacesObject) {
    start();
    const std::shared_ptr<Lumo::Image> picture = gui::picture_image_of_level("demo01");
    ASSERT_TRUE(picture);
    // The study's lowest place holds its background.
    const std::unique_ptr<ImageLib::Image> background =
        ImageLib::read_png((program() / "data/Gui/Objects/demo01_background.png").string());
    ASSERT_TRUE(background);
    ASSERT_EQ(picture->get_width(), background->m_width);
    ASSERT_EQ(picture->get_height(), background->m_height);
    auto copy = std::make_unique<Lumo::MemoryImage>();
    copy->Create(picture->get_width(), picture->get_height());
    // Starting from a cleared image means that the pixels compared below come from the picture's
    // drawing alone.
    copy->clear();
    {
        // The inner scope ends the Graphics before the pixels are read.
        Lumo::Graphics g(copy.get());
        g.draw_image(picture.get(), 0, 0);
    }
    // Points near two opposite corners and in the middle would show a shifted, flipped or scaled
    // picture, which the size checks alone would miss.
    for (const auto& [x, y] : {std::pair{10, 10}, std::pair{512, 384}, std::pair{1000, 700}})
        EXPECT_TRUE(gui_test::near_colour(
            pixel(*copy, x, y),
            background->m_bits[static_cast<std::size_t>(y * background->m_width + x)]))
            << x << ", " << y;

    // No marking file: no picture.
    const std::filesystem::path levels = program() / "data/logic/levels";
    // Copies the .xml without its .dat, so the level exists but has no marking.
    std::filesystem::copy_file(levels / "demo01.xml", levels / "unmarked.xml");
    EXPECT_FALSE(gui::picture_image_of_level("unmarked"));

    // A place without positions cannot be shown: the next lowest one is.
    std::filesystem::copy_file(levels / "demo01.xml", levels / "sparse.xml");
    std::list<logic::Place> places;
    logic::Place empty;
    // Id 0 makes this the lowest place, and it is given no position. It names the background, so
    // choosing it by mistake would show in the picture's size.
    empty.m_id = 0;
    empty.m_obj_creation_data.obj_name = zorva::BasicStrDup("demo01_background");
    places.push_back(empty);
    logic::Place cup(1, logic::Position(0, 0, {452.0f, 574.0f}, 3, true));
    cup.m_obj_creation_data.obj_name = zorva::BasicStrDup("cup");
    places.push_back(cup);
    logic::LevelMarkingData marking;
    marking.set_places(places);
    // One past the highest id in use, which is the cup's 1.
    marking.set_next_id(2);
    // The marking has to lie beside the level under the same base name, sparse.dat next to
    // sparse.xml, for the picture to be found.
    ASSERT_TRUE(zorva::io::save_object_file(
        (levels / "sparse.dat").string().c_str(),
        [&](zorva::io::OStream& stream) { marking.write_user_marking(stream); }));
    const std::shared_ptr<Lumo::Image> sparse = gui::picture_image_of_level("sparse");
    ASSERT_TRUE(sparse);
    const std::unique_ptr<ImageLib::Image> cup_picture =
        ImageLib::read_png((program() / "data/Gui/Objects/cup.png").string());
    ASSERT_TRUE(cup_picture);
    // These sizes show that place 1 was taken after place 0 was passed over.
    EXPECT_EQ(sparse->get_width(), cup_picture->m_width);
    EXPECT_EQ(sparse->get_height(), cup_picture->m_height);
}

TEST_F(GalleryTest, TheManagerListsChaptersUpToTheFirstMissingButton) {
    // Chapters 0, 1 and 3 placed: 3 lies past the gap and is not listed.
    add_first_to_properties(R"(<GalleriesManagerScreen dimensions="1024; 768" position="0; 0">
      <back position="432; 680"/><chapter_0_button position="432; 300"/>
      <chapter_1_button position="432; 360" dimensions="160; 48"/>
      <chapter_3_button position="432; 480"/>
    </GalleriesManagerScreen>)");
    start();
    // The dark study is the single completed action, so chapter 1 has a picture and chapter 0 has
    // none.
    set_completed({key(1, 0, 1)});
    auto manager = std::make_shared<gui::GalleriesManagerScreen>(screens());
    gui::push_screen(manager);
    settle();
    // The row stops at the absent chapter_2_button, which leaves the buttons of chapters 0 and 1.
    ASSERT_EQ(manager->chapter_buttons().size(), 2u);
    EXPECT_FALSE(manager->chapter_buttons()[0]->enabled()) << "chapter 0 has no picture";
    EXPECT_TRUE(manager->chapter_buttons()[1]->enabled());

    click_on(*manager->chapter_buttons()[1]);
    settle();
    const gui::GalleryScreen* opened = top<gui::GalleryScreen>();
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->chapter(), 1);
    EXPECT_TRUE(opened->picture());

    // Back from the gallery, back from the manager.
    top<gui::GalleryScreen>()->on_back();
    settle();
    // Comparing the pointers shows that the gallery closed onto the same manager and that no
    // second one was opened.
    EXPECT_EQ(top<gui::GalleriesManagerScreen>(), manager.get());
    click_on(manager->back_button());
    settle();
    EXPECT_TRUE(top<gui::MainMenuScreen>());
}

TEST_F(GalleryTest, TheMainMenusButtonOpensTheChaptersOnlyWithAPictureOpen) {
    start();
    // A mini-game is completed but is no picture, so the menu's button has to be off.
    set_completed({key(0, 1, 0)});
    gui::MainMenuScreen* menu = top<gui::MainMenuScreen>();
    ASSERT_TRUE(menu);
    // The activation asks again: push and pop a gallery over the menu.
    gallery(-1);
    // This gallery has nothing to show; it is opened so that closing it activates the menu again,
    // which is when the button's state is refreshed.
    top<gui::GalleryScreen>()->on_back();
    settle();
    EXPECT_FALSE(menu->gallery_button().enabled());

    // The menu under test stays the same object; the second push and pop make it notice the new
    // picture.
    set_completed({key(0, 0, 0)});
    gallery(-1);
    top<gui::GalleryScreen>()->on_back();
    settle();
    ASSERT_TRUE(menu->gallery_button().enabled());
    click_on(menu->gallery_button());
    settle();
    EXPECT_TRUE(top<gui::GalleriesManagerScreen>()) << "the common skin enables the chapters";
}

TEST_F(GalleryTest, NextAndPrevSlideBetweenPicturesOverTheMirroredBackground) {
    start();
    set_completed(mixed_progress());
    auto screen = gallery(-1);
    ASSERT_TRUE(screen->background()) << "every chapter's gallery uses background_image";
    EXPECT_FALSE(screen->prev_button().enabled()) << "the first picture";
    EXPECT_TRUE(screen->next_button().enabled());
    std::unique_ptr<Lumo::MemoryImage> image = gui_test::drawn_screen(*screen);
    EXPECT_TRUE(gui_test::near_colour(pixel(*image, 2, 300), k_all_left));
    EXPECT_TRUE(gui_test::write_look_picture("gallery_first.png", image->GetBits(), 1024, 768));

    click_on(screen->next_button());
    EXPECT_TRUE(screen->sliding());
    // The index moves on as the slide starts, not when it ends, while the buttons stay off until
    // the end.
    EXPECT_EQ(screen->picture_index(), 1);
    EXPECT_FALSE(screen->next_button().enabled());
    EXPECT_FALSE(screen->prev_button().enabled()) << "both wait for the slide's end";
    run_until_still(*screen);
    EXPECT_FALSE(screen->sliding());
    EXPECT_TRUE(screen->prev_button().enabled());
    EXPECT_FALSE(screen->next_button().enabled()) << "the last picture";
    // The caption belongs to index 1, the study, which was completed after the dark study.
    EXPECT_EQ(screen->caption().text(), L"The study at dusk");
    image = gui_test::drawn_screen(*screen);
    // The probe is at the left edge as before, but now finds the colour of the background's right
    // end.
    EXPECT_TRUE(gui_test::near_colour(pixel(*image, 2, 300), k_all_right)) << "mirrored";
    EXPECT_TRUE(gui_test::write_look_picture("gallery_second.png", image->GetBits(), 1024, 768));

    // The mirrored background stays under the zoom.
    click_at(screen->picture_box().left + 20, screen->picture_box().top + 20);
    ASSERT_EQ(screen->picture_state(), gui::GalleryScreen::k_growing);
    run_one_step();
    image = gui_test::drawn_screen(*screen);
    EXPECT_TRUE(gui_test::near_colour(pixel(*image, 2, 300), k_all_right));
}

TEST_F(GalleryTest, APictureThatCannotBeMadeLeavesTheBoxEmptyAndDoesNotZoom) {
    // Removes the marking but leaves demo01_dark.xml, so the level still counts as a picture with
    // index 1 while its image cannot be made.
    std::filesystem::remove(program() / "data/logic/levels/demo01_dark.dat");
    start();
    set_completed({key(0, 0, 0), key(1, 0, 1)});
    auto screen = gallery(-1);
    ASSERT_TRUE(screen->picture());
    click_on(screen->next_button());
    run_until_still(*screen);
    ASSERT_EQ(screen->picture_index(), 1);
    EXPECT_FALSE(screen->picture());
    // The background's frame shows through where the study lay.
    const zorva::math::Point2<int> middle = screen->picture_box().center();
    // The drawn image is a temporary that lives to the end of the whole expression, long enough
    // for the pixel to be read.
    EXPECT_TRUE(gui_test::near_colour(pixel(*gui_test::drawn_screen(*screen), middle.x, middle.y),
                                      k_box_frame));
    click_at(middle.x, middle.y);
    // The click lands inside the box, so it is the absent picture that keeps the state from
    // changing.
    EXPECT_EQ(screen->picture_state(), gui::GalleryScreen::k_in_box);
}

TEST_F(GalleryTest, AClickOnTheBoxZoomsToTheFullScreenAndBackWithTheFourSounds) {
    start();
    set_completed({key(0, 0, 0)});
    gui_test::RecordedSounds sounds;
    auto screen = gallery(0);
    EXPECT_TRUE(
        gui_test::near_colour(pixel(*gui_test::drawn_screen(*screen), 2, 300), k_chapter0_left))
        << "the chapter's own background";
    // Gives the counts so far in the order of a full round: leaving the box, filling the screen,
    // leaving the screen, back in the box. Each step of a round should raise one entry by one.
    const auto played = [&] {
        return std::vector<int>{sounds.played("picture_state__from_box_to_screen"),
                                sounds.played("picture_state__by_screen"),
                                sounds.played("picture_state__from_screen_to_box"),
                                sounds.played("picture_state__by_box")};
    };
    const zorva::math::Point2<int> box = screen->picture_box().position();
    click_at(box.x - 10, box.y - 10);
    EXPECT_EQ(screen->picture_state(), gui::GalleryScreen::k_in_box) << "outside the box";

    // Kept before the zoom, because the buttons glide away with it and have to return to this
    // exact spot.
    const zorva::math::Point2<int> next_at = screen->next_button().position();
    click_at(box.x + 10, box.y + 10);
    EXPECT_EQ(screen->picture_state(), gui::GalleryScreen::k_growing);
    EXPECT_EQ(played(), (std::vector<int>{1, 0, 0, 0}));
    EXPECT_FALSE(screen->next_button().visible()) << "it glides";
    run_until_still(*screen);
    EXPECT_EQ(screen->picture_state(), gui::GalleryScreen::k_full_screen);
    EXPECT_EQ(played(), (std::vector<int>{1, 1, 0, 0}));
    EXPECT_NE(screen->next_button().position(), next_at);
    std::unique_ptr<Lumo::MemoryImage> image = gui_test::drawn_screen(*screen);
    EXPECT_TRUE(gui_test::write_look_picture("gallery_full.png", image->GetBits(), 1024, 768));

    // This point lies outside the box, so the click is taken by the picture on the full screen.
    click_at(5, 5);
    EXPECT_EQ(screen->picture_state(), gui::GalleryScreen::k_shrinking);
    EXPECT_EQ(played(), (std::vector<int>{1, 1, 1, 0}));
    run_until_still(*screen);
    EXPECT_EQ(screen->picture_state(), gui::GalleryScreen::k_in_box);
    EXPECT_EQ(played(), (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(screen->next_button().position(), next_at);
    EXPECT_TRUE(screen->next_button().visible());

    // A key while it grows puts it on the full screen at once.
    click_at(box.x + 10, box.y + 10);
    ASSERT_EQ(screen->picture_state(), gui::GalleryScreen::k_growing);
    key_press(win::input::key::enter);
    EXPECT_EQ(screen->picture_state(), gui::GalleryScreen::k_full_screen);
    // The second zoom adds one to the first two counts. Cutting the growth short still plays the
    // arrival sound, and plays it once.
    EXPECT_EQ(played(), (std::vector<int>{2, 2, 1, 1}));
}

// With box and screen almost equal there is next to no way to travel, so the test checks that the
// zoom still passes through its states, plays both sounds and keeps a usable scale.
TEST_F(GalleryTest, ABoxOfThePicturesOwnSizeShowsTheFullScreenAtOnce) {
    const std::filesystem::path common = program() / "data/common_skin.xml";
    std::string skin = m_sandbox->read_file(common.string());
    const std::string box = R"(<picture_box_dst position="262; 150" dimensions="500; 375"/>)";
    const std::size_t at = skin.find(box);
    ASSERT_NE(at, std::string::npos);
    // The box starts at the screen's corner and has its full height, with the width one pixel
    // short of 1024. The skin must be rewritten before start().
    skin.replace(at, box.size(), R"(<picture_box_dst position="0; 0" dimensions="1023; 768"/>)");
    m_sandbox->write_file(common.string(), skin);
    start();
    set_completed({key(0, 0, 0)});
    auto screen = gallery(0);
    gui_test::RecordedSounds sounds;
    // The click's own step ends the zoom.
    click_at(500, 400);
    EXPECT_EQ(screen->picture_state(), gui::GalleryScreen::k_full_screen);
    EXPECT_EQ(sounds.played("picture_state__from_box_to_screen"), 1);
    // Both sounds have played after a single click, so the growing state began and ended within
    // that one step.
    EXPECT_EQ(sounds.played("picture_state__by_screen"), 1);
    // Rejects infinity and NaN, which a division by a zero distance between box and screen would
    // leave in the scale.
    EXPECT_TRUE(std::isfinite(screen->zoom_spot().scale()));
}

} // namespace
