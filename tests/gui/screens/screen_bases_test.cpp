// The game screen bases: a screen's music, the dialog laid out from its template, the dialog
// with buttons, and the full-screen picture.
#include "gui/screens/screens_fixture.h"

#include "gui/screens/ModalScreenWithText.h"
#include "gui/screens/ScreenWithImage.h"
#include "gui/screens/ScreenWithTextAndButtons.h"

#include "framework/display/directdraw/DDImage.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/controls/ScreenControl.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/spots/StringSpot.h"
#include "lumo/spots/TextSpotProp.h"
#include "platform/win32/window.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
namespace gui = zorva::game::gui;
using gui_test::Log;
using gui_test::NotedScreen;
using gui_test::ScreensTest;

// Packs a point as mouse messages carry it, x in the low 16 bits and y in the high ones: (500,
// 400) gives 0x019001F4. The mask keeps the sign bits of a negative x from overwriting y.
std::int32_t point_lparam(int x, int y) {
    return static_cast<std::int32_t>((y << 16) | (x & 0xFFFF));
}

class ScreenBases : public ScreensTest {
protected:
    // Draws the screen's own part of a frame, as its control does.
    static void draw(gui::BasicScreen& screen) {
        // A step alone does not start a screen's music in these tests, so they call this wherever
        // a first or repeated draw matters.
        Lumo::Graphics g;
        screen.on_screen_control_draw(g);
    }
    // The text stops at the bracket, so calls for every playlist are counted, whatever the name.
    static std::size_t music_calls(const zorva::testing::LogCapture& log) {
        return log.count("GameApp::play_music(");
    }
    // The path is relative to the program folder, and missing folders are created. All pixels get
    // one value because the tests use only the size. A failed assertion leaves this helper, not
    // the calling test.
    void write_png(const std::string& relative, int width, int height) const {
        const fs::path file = program() / relative;
        fs::create_directories(file.parent_path());
        auto image = ImageLib::Image::create(width, height);
        for (std::int64_t i = 0; i < image->pixel_count(); ++i)
            image->m_bits[static_cast<std::size_t>(i)] = 0xFF336699;
        ASSERT_TRUE(ImageLib::write_png(file.string(), *image));
    }
    // Over a plain screen, then back: the screen is activated again.
    void cover_and_uncover() {
        // A push or pop takes effect at the next step, so each one gets its own; without the step
        // between them the cover would never be on top.
        controller().push_screen(noted("cover"));
        step();
        controller().pop_screen();
        step();
    }
};

TEST_F(ScreenBases, AScreenWithoutAPlaylistNeverCallsTheMusic) {
    at_main_menu();
    // Captured from here on, so music started on the way to the main menu is not counted.
    zorva::testing::LogCapture log;
    auto screen = noted("plain", "menu/plain");
    // The push takes the owning pointer, so the raw one is kept for drawing; it is valid while the
    // screen stays on the stack.
    NotedScreen* plain = screen.get();
    controller().push_screen(std::move(screen));
    step();
    draw(*plain);
    cover_and_uncover();
    draw(*plain);
    EXPECT_EQ(music_calls(log), 0u);
}

TEST_F(ScreenBases, APlaylistStartsAtTheFirstDrawAfterEachActivation) {
    add_to_common_skin("<themed playlist=\"menu_theme\" playlist_random=\"true\"/>");
    at_main_menu();
    auto screen = noted("themed", "menu/themed");
    NotedScreen* themed = screen.get();
    EXPECT_EQ(themed->playlist(), "menu_theme");
    zorva::testing::LogCapture log;
    controller().push_screen(std::move(screen));
    step();
    EXPECT_EQ(music_calls(log), 0u) << "not before the draw";
    draw(*themed);
    // A second draw in the same activation must not start the playlist again, so the count stays
    // at 1 until the screen is covered and uncovered.
    draw(*themed);
    EXPECT_EQ(log.count("GameApp::play_music(menu_theme)"), 1u);
    cover_and_uncover();
    draw(*themed);
    draw(*themed);
    EXPECT_EQ(log.count("GameApp::play_music(menu_theme)"), 2u);
    // One activation comes from the push and one from the return after the cover, which matches
    // the two music calls.
    EXPECT_EQ(log.count("BasicScreen::on_activated(), skin_path = \"menu/themed\"\n"), 2u);
}

TEST_F(ScreenBases, SetPlaylistChangesNothingForTheStoredNameAndPlaysANewOneAtOnce) {
    add_to_common_skin("<themed playlist=\"menu_theme\"/>");
    at_main_menu();
    auto screen = noted("themed", "menu/themed");
    // The playlist from the skin is waiting before the screen is ever pushed. The checks below
    // rely on this to see that a repeated name leaves it waiting.
    ASSERT_TRUE(screen->is_playlist_pending());
    zorva::testing::LogCapture log;
    screen->set_playlist("menu_theme", false);
    EXPECT_TRUE(screen->is_playlist_pending()) << "unchanged";
    // Even with true, the stored name is not played; it still waits for the first draw.
    screen->set_playlist("menu_theme", true);
    EXPECT_TRUE(screen->is_playlist_pending());
    EXPECT_EQ(music_calls(log), 0u);
    screen->set_playlist("level_theme", true);
    EXPECT_EQ(log.count("GameApp::play_music(level_theme)"), 1u);
    EXPECT_EQ(screen->playlist(), "level_theme");
    // With false a new name is neither played at once nor left waiting for a draw, so the total
    // stays at the one call for level_theme.
    screen->set_playlist("quiet", false);
    EXPECT_FALSE(screen->is_playlist_pending());
    EXPECT_EQ(music_calls(log), 1u);
}

class Dialogs : public ScreenBases {
protected:
    // The data is spread as the game reads it: fonts, colours and playlist with the template,
    // sizes in the properties, words and pictures under the dialog's own path. It has to be
    // written before a test goes to the main menu.
    void SetUp() override {
        ScreenBases::SetUp();
        add_to_skin("<dialogs><standard><title color=\"10; 20; 30\" position=\"0; 40\">"
                    "<font id=\"menu/main/title/font\"/></title>"
                    "<text color=\"40; 50; 60\"><font id=\"menu/main/name/font\"/></text>"
                    "</standard></dialogs>"
                    "<ask type=\"standard\"><ok type=\"default\" text_path=\"ok\"/></ask>"
                    "<plain_dialog/>");
        add_to_common_skin("<dialogs><standard playlist=\"dialog_theme\"/></dialogs>");
        // The rectangles of the template's control and of the dialog's button.
        add_before_("data/properties_en.xml", "</menu>",
                    "<dialogs><standard dimensions=\"400; 300\" position=\"0; 0\"/></dialogs>"
                    "<ask><ok position=\"10; 10\"/></ask>");
        add_to_texts("<ask title=\"Hello, a title of some width\" text=\"World\"/><plain_dialog "
                     "title=\"Unseen\"/>");
        add_to_resources(
            "<Resources id=\"menu/dialogs/standard\"><Image "
            "path=\"data/main/background.png\" id=\"template_picture\"/></Resources>"
            "<Resources id=\"menu/ask\"><Image path=\"data/buttons/default/normal.png\" "
            "id=\"ask_picture\"/></Resources>");
    }
    void add_to_texts(const std::string& nodes) const {
        add_before_("data/en.xml", "</menu>", nodes);
    }
    void add_to_resources(const std::string& nodes) const {
        add_before_("data/resources.xml", "</ResourceManifest>", nodes);
    }

private:
    // Inserts the nodes before the last occurrence of the end tag, so they become the last
    // children of that element. Repeated calls add up, each landing after the earlier ones. If the
    // tag is missing, the assertion returns before the file is written.
    void add_before_(const std::string& relative, const std::string& end_tag,
                     const std::string& nodes) const {
        const fs::path file = program() / relative;
        std::string text = m_sandbox->read_file(file.string());
        const std::size_t end = text.rfind(end_tag);
        ASSERT_NE(end, std::string::npos);
        text.insert(end, nodes);
        m_sandbox->write_file(file.string(), text);
    }
};

TEST_F(Dialogs, ATypedDialogTakesItsLayoutFromTheTemplateAndItsWordsFromItsPath) {
    at_main_menu();
    zorva::lumo::Skin& skin = zorva::lumo::skin();
    {
        // The inner block ends the dialog's life before the last two checks, which look for
        // pictures that should have gone with it.
        gui::ModalScreenWithText dialog(screens(), "menu/ask");
        // The type "standard" turns into the path menu/dialogs/standard, which becomes the skin
        // path, while menu/ask stays available as the given one.
        EXPECT_EQ(dialog.skin_path(), "menu/dialogs/standard");
        EXPECT_EQ(dialog.template_path(), "menu/dialogs/standard");
        EXPECT_EQ(dialog.given_skin_path(), "menu/ask");
        EXPECT_EQ(dialog.playlist(), "dialog_theme");
        EXPECT_NE(skin.find_image("template_picture"), nullptr);
        EXPECT_NE(skin.find_image("ask_picture"), nullptr) << "the dialog's own resources too";
        EXPECT_EQ(dialog.title_spot().font(), skin.font("menu/main/title/font"));
        EXPECT_EQ(dialog.text_spot().spot().font(), skin.font("menu/main/name/font"));
        EXPECT_EQ(dialog.title_spot().color(), Lumo::Color(10, 20, 30));
        EXPECT_EQ(dialog.text_spot().spot().color(), Lumo::Color(40, 50, 60));
        EXPECT_EQ(dialog.title_spot().text(), L"Hello, a title of some width");
        EXPECT_EQ(dialog.text_spot().spot().text(), L"World");
        // Only y is compared with the template's "0; 40", because x is worked out by centring the
        // title.
        EXPECT_EQ(dialog.title_spot().position().y, 40);
        EXPECT_EQ(dialog.text_spot().spot().align(), 1);
        dialog.set_text(L"Another");
        EXPECT_EQ(dialog.text_spot().spot().text(), L"Another");
    }
    EXPECT_EQ(skin.find_image("template_picture"), nullptr) << "released with the dialog";
    EXPECT_EQ(skin.find_image("ask_picture"), nullptr);
}

// A dialog answered with a button id, given its callback by the shared set_callback.
class AnsweredDialog : public gui::ModalScreenWithText, public gui::DialogCallback<void(int)> {
public:
    using ModalScreenWithText::ModalScreenWithText;
    // An unset callback is skipped, so a dialog may be answered before anyone has given it one.
    void answer(int id) const {
        if (callback())
            callback()(id);
    }
};

TEST_F(Dialogs, ADialogKeepsItsCallbackInItsOwnSignature) {
    at_main_menu();
    AnsweredDialog dialog(screens(), "menu/ask");
    dialog.answer(1); // none set yet
    int answered = -1;
    dialog.set_callback([&](int id) { answered = id; });
    dialog.answer(2);
    EXPECT_EQ(answered, 2);
}

TEST_F(Dialogs, WithoutATypeTheSpotsKeepTheirDefaultsAndNoTitleIsSet) {
    at_main_menu();
    gui::ModalScreenWithText dialog(screens(), "menu/plain_dialog");
    EXPECT_EQ(dialog.skin_path(), "menu/plain_dialog");
    EXPECT_EQ(dialog.template_path(), "");
    EXPECT_EQ(dialog.title_spot().font(), nullptr);
    EXPECT_EQ(dialog.text_spot().spot().font(), nullptr);
    // The text file does hold a title for this dialog, "Unseen", so an empty text shows that it is
    // left out and not merely missing.
    EXPECT_EQ(dialog.title_spot().text(), L"");
    EXPECT_EQ(dialog.playlist(), "");
}

// Asking the skin for a missing "type" must not make the path seem to name a template later.
TEST_F(Dialogs, APathWithoutATypeStaysItsOwnForEveryLaterDialog) {
    at_main_menu();
    // This screen looks up the same path first and stays alive through the loop, so both dialogs
    // come after an earlier lookup.
    auto screen = noted("plain", "menu/plain_dialog");
    // The second round catches anything that the first dialog itself leaves behind in the skin.
    for (int i = 0; i < 2; ++i) {
        gui::ModalScreenWithText dialog(screens(), "menu/plain_dialog");
        EXPECT_EQ(dialog.skin_path(), "menu/plain_dialog") << "dialog " << i;
        EXPECT_EQ(dialog.template_path(), "");
    }
}

TEST_F(Dialogs, TheTitleIsCentredOnTheControlAndMayStartLeftOfIt) {
    at_main_menu();
    gui::ModalScreenWithText dialog(screens(), "menu/ask");
    EXPECT_EQ(dialog.control().dimensions().width, 400) << "the template's";
    const int title_width = dialog.title_spot().text_size().width;
    // The narrower control below is 100 less than the title, so the title has to be wider than
    // that for the control to keep a positive width.
    ASSERT_GT(title_width, 100);
    // The widths are set relative to the measured title, so the expected x does not depend on the
    // font: 300 / 2 = 150 for the wider control and -100 / 2 = -50 for the narrower one.
    struct Case {
        int control_width;
        int x;
    };
    // A control 300 wider than the title, and one 100 narrower.
    for (const Case c : {Case{title_width + 300, 150}, Case{title_width - 100, -50}}) {
        dialog.control().set_dimensions({c.control_width, 200});
        // Changing the size does not count as placing the title; layout() is called so that x is
        // worked out from the new width.
        dialog.layout();
        EXPECT_EQ(dialog.title_spot().position().x, c.x) << c.control_width;
        EXPECT_EQ(dialog.title_spot().dimensions(), dialog.title_spot().text_size());
    }
}

TEST_F(Dialogs, ABackgroundPictureSizesTheControl) {
    // The picture has to be on disk before the dialog is made. No dimensions are given for this
    // path, so 300 by 200 can come only from the picture.
    write_png("data/dialog_back.png", 300, 200);
    add_to_skin("<pictured background=\"data/dialog_back.png\"/>");
    at_main_menu();
    gui::ModalScreenWithText dialog(screens(), "menu/pictured");
    ASSERT_NE(dialog.background(), nullptr);
    EXPECT_EQ(dialog.control().dimensions(), zorva::math::Dimensions2<int>(300, 200));
    auto* root = dynamic_cast<zorva::lumo::ScreenControl*>(&dialog.control());
    ASSERT_NE(root, nullptr);
    // The control draws the same image object that the dialog holds, not another one loaded from
    // the same file.
    EXPECT_EQ(root->background_image(), dialog.background().get());
}

// A button that closes first queues the dialog's pop before its callback runs: a screen the
// callback pushes lands over the screen below the dialog.
TEST_F(Dialogs, AClosingButtonPopsTheDialogBeforeItsCallback) {
    at_main_menu();
    for (const bool close_first : {true, false}) {
        SCOPED_TRACE(close_first ? "closing first" : "not closing");
        auto dialog = std::make_shared<gui::ScreenWithTextAndButtons>(screens(), "menu/ask");
        // Kept because the push takes the owning pointer. After the step that closes the dialog it
        // serves only as an address to compare and must not be used to reach the dialog.
        gui::ScreenWithTextAndButtons* asking = dialog.get();
        bool dialog_leaving = false;
        NotedScreen* pushed = nullptr;
        asking->add_button(
            "ok",
            [&] {
                // The snapshot takes queued changes into account, so during the callback a dialog
                // that closes first is already absent from it, although no step has run since the
                // click.
                const auto coming = screens().screens_snapshot();
                dialog_leaving = std::find(coming.begin(), coming.end(), asking) == coming.end();
                auto next = noted("next");
                pushed = next.get();
                controller().push_screen(std::move(next));
            },
            close_first);
        ASSERT_EQ(asking->button_count(), 1u);
        EXPECT_EQ(asking->button(0).skin_path(), "menu/ask/ok");
        controller().push_modal_screen(std::move(dialog));
        // The dialog must be on the stack and in place before its button's position is read and
        // clicks are sent.
        step();
        // A click on the button, as the window gives it.
        const zorva::lumo::Control& button = asking->button(0);
        const auto at = button.screen_position();
        const auto size = button.dimensions();
        // The middle of the button, in screen coordinates, so the click hits it whatever its size.
        const std::int32_t point = point_lparam(at.x + size.width / 2, at.y + size.height / 2);
        // The mouse is moved over the button first, then pressed and released at the same point,
        // in the order in which a real click arrives.
        screens().translate(win::WM_MOUSEMOVE, 0, point);
        screens().translate(win::WM_LBUTTONDOWN, 1, point);
        screens().translate(win::WM_LBUTTONUP, 0, point);
        // The callback has run by the time the release is handled, without a step. The assertion
        // also guards the comparison with the top of the stack below.
        ASSERT_NE(pushed, nullptr) << "the click ran the callback";
        EXPECT_EQ(dialog_leaving, close_first);
        step();
        const std::vector<zorva::screens::Screen*>& stack = screens().screens();
        ASSERT_GE(stack.size(), 2u);
        EXPECT_EQ(stack.back(), pushed);
        // When the button closes first the stack ends with the menu and the new screen; otherwise
        // the dialog still lies between them.
        EXPECT_EQ(stack[stack.size() - 2] == asking, !close_first);
        // Back to the menu alone.
        controller().pop_screen();
        // The round that did not close the dialog has one screen more to remove. Both rounds must
        // leave the same stack, or the second would start over leftovers.
        if (!close_first)
            controller().pop_screen();
        step();
    }
}

TEST_F(ScreenBases, TheFullScreenPictureCoversTheScreenAndAnswersAnyInputOnce) {
    at_main_menu();
    int answers = 0;
    // No picture is given, and a screen is still made with a control that covers the full 1024 by
    // 768.
    std::shared_ptr<gui::ScreenWithImage> picture =
        gui::make_screen_with_image(nullptr, [&] { ++answers; });
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->control().position(), zorva::math::Point2<int>(0, 0));
    EXPECT_EQ(picture->control().dimensions(), zorva::math::Dimensions2<int>(1024, 768));
    // The pointer is copied into the push, so the test keeps its own share of the screen.
    controller().push_screen(picture);
    step();
    // The key press alone gives the answer; the release that follows must not add one.
    screens().translate(win::WM_KEYDOWN, 'A', 0);
    EXPECT_EQ(answers, 1) << "a key";
    screens().translate(win::WM_KEYUP, 'A', 0);
    screens().translate(win::WM_LBUTTONDOWN, 1, point_lparam(500, 400));
    screens().translate(win::WM_LBUTTONUP, 0, point_lparam(500, 400));
    // One answer came from the key and one from the whole click, so pressing and releasing the
    // button do not count separately.
    EXPECT_EQ(answers, 2) << "a click";
}

} // namespace
