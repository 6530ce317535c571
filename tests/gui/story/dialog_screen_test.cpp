// The dialog screen over prepared dialog data: its ways out and what each reports, paging and its
// fades, the borders animation, questions, voices and the auto-advance, the preload, the texts
// and the debug overlay.
#include "gui/screen_data/level_fixture.h"
#include "gui/screen_data/screen_data_fixture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/app/GameApp.h"
#include "gui/app/game_functions.h"
#include "gui/dialogs/DialogsDescription.h"
#include "gui/screen_data/DialogScreenData.h"
#include "gui/screen_data/ScreenDataLoader.h"
#include "gui/screen_data/ScreenDataRequests.h"
#include "gui/story/DialogScreen.h"
#include "lib/images/ImagesCache.h"
#include "lumo/a3d/Animation.h"
#include "lumo/a3d/animation_scenes.h"
#include "lumo/a3d/render/AnimationRender.h"
#include "lumo/config/ConfigStore.h"
#include "lumo/controls/Buttons.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/quests/QuestDialog.h"
#include "lumo/quests/SubQuest.h"
#include "lumo/sound/sound_functions.h"
#include "lumo/spots/ImageSpot.h"
#include "lumo/spots/TextSpotProp.h"
#include "platform/sys/virtual_clock.h"
#include "zorva/io/files/FStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
using Page = gui::DialogScreen::DialogPage;

constexpr std::uint32_t k_keeper_colour = 0xFFC03020u;
constexpr std::uint32_t k_hero_colour = 0xFF2040D0u;

// 8 kHz, mono, 16 bits of silence.
std::string silent_wav(double seconds) {
    // The count is cut down to whole samples, and each takes two bytes: 3.0 s gives 24000 samples
    // and 48000 bytes, 0.005 s gives 40 samples and 80 bytes. The data size is thus even for any
    // length, so the chunk needs no padding byte.
    const auto samples = static_cast<std::uint32_t>(8000 * seconds);
    const std::uint32_t data = samples * 2;
    std::string out = "RIFF";
    // WAV numbers are little-endian, so the lowest byte goes out first whatever the byte order of
    // the machine: 8000 is written as 40 1F 00 00.
    auto u32 = [&out](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto u16 = [&out](std::uint16_t v) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>(v >> 8);
    };
    // The RIFF size leaves out its own eight-byte header: 4 bytes of WAVE, 24 of the fmt chunk and
    // 8 of the data chunk's header make 36. Three seconds give 48036.
    u32(36 + data);
    out += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    // Bytes per second have to agree with the fields around them: 8000 samples of 2 bytes. The
    // next two values are the bytes of one sample frame and the bits of one sample.
    u32(16000);
    u16(2);
    u16(16);
    out += "data";
    u32(data);
    out.append(data, '\0');
    return out;
}

// Every dialog here is opened through open(), which puts its screen over one map screen and notes
// each reported result in m_finished. Tests then move time with tick() and call the screen's
// handlers directly, so the limits they check are counted in steps of 32 ms. What lies below the
// dialog matters as much as the dialog: a pop too many would take the map away.
class DialogScreenTest : public gui_test::ScreenDataAppTest {
protected:
    void SetUp() override {
        ScreenDataAppTest::SetUp();
        // Each sub-quest is one situation, opened by its tag name. In "talk" the first page turn
        // keeps the talker and the second changes it, which the fade test needs; "voiced" has two
        // entries so that one voice ends on an entry that isn't the last.
        put("data/logic/levels/dialogs.xml", R"(<?xml version="1.0" encoding="windows-1251"?>
<quests><q><sub_quests>
  <talk><dialog>
    <phrase talker="keeper" text="First"/>
    <phrase talker="keeper" text="Second"/>
    <phrase talker="hero" text="Third"/>
  </dialog></talk>
  <one><dialog><phrase talker="keeper" text="Alone"/></dialog></one>
  <voiced><dialog>
    <phrase talker="keeper" text="Spoken" voice_file_path="data/voices/three.wav"/>
    <phrase talker="keeper" text="Last" voice_file_path="data/voices/three.wav"/>
  </dialog></voiced>
  <blip><dialog><phrase talker="keeper" text="Blip" voice_file_path="data/voices/blip.wav"/></dialog></blip>
  <mute><dialog><phrase talker="keeper" text="Lost" voice_file_path="data/voices/lost.wav"/></dialog></mute>
  <unvoiced><dialog><phrase talker="keeper" text="Plain"/><phrase talker="keeper" text="More"/></dialog></unvoiced>
  <asked><dialog>
    <phrase talker="keeper" text="Tell me"/>
    <question talker="hero" text="Which way?"><answer text="Left"/></question>
  </dialog></asked>
</sub_quests></q></quests>
)");
        // The old section goes first, so that the positions the tests compare with come from the
        // section added below.
        remove_from_skin("quest_dialog");
        add_to_skin(R"(<quest_dialog>
  <next type="default" position="700; 500" dimensions="40; 30"/>
  <prev type="default" position="600; 500" dimensions="40; 30"/>
  <skip_dialog type="default" position="500; 500" dimensions="60; 30"/>
  <ok type="default" position="400; 500" dimensions="60; 30"/>
  <talker_name position="100; 60" dimensions="300; 24" color="250; 220; 80"/>
  <text position="100; 150" dimensions="600; 200" color="240; 240; 250" paragraph_offset="12; 4"/>
  <talker position="20; 40"/>
  <talk_table position="300; 320"><row><cell cn="text"/></row></talk_table>
</quest_dialog>)");
        // Only the second phrase of "talk" gets a text here, and it differs from the one in
        // dialogs.xml. A test can so tell which source was used, while "Third" still has to come
        // from the dialog itself.
        add_first_to_texts(R"(<dialogs><talkers><keeper>Keeper</keeper></talkers>
<quests><q><sub_quests><talk><dialog><phrase_2 text="Second from the texts"/></dialog></talk></sub_quests></q></quests></dialogs>)");
        add_to_manifest_group(
            "menu/quest_dialog",
            R"(<Font path="data/fonts/dejavu_sans_16.txt" id="root/quests/font"/><Image path="data/Gui/talkers/hero.png" id="root/quests/talkers/hero"/>)");
        ASSERT_TRUE(gui_test::write_solid_picture(program() / "data/Gui/talkers/keeper.png", 8, 8,
                                                  k_keeper_colour));
        ASSERT_TRUE(gui_test::write_solid_picture(program() / "data/Gui/talkers/hero.png", 8, 8,
                                                  k_hero_colour));
        // The phrases name data/voices/..., but the files lie in the language's folder,
        // data/en/voices/. There is no lost.wav on purpose: the "mute" dialog needs a voice that
        // can't be found.
        put("data/en/voices/three.wav", silent_wav(3.0));
        put("data/en/voices/blip.wav", silent_wav(0.005));
        zorva::lumo::app_config().set<std::string>("debug/@cheating", "false");
        zorva::lumo::app_config().set<std::string>("debug/@debug_out", "false");
        zorva::lumo::app_config().set<std::string>("debug/@dialog_voice_file_path_default", "");
        zorva::lumo::app_config().sync_values();
    }
    // The settings are reached through a global function and not held by the fixture, so a value
    // that a test has changed is put back here, or it could reach the tests that run after it. The
    // base class is torn down last, in the reverse order of SetUp().
    void TearDown() override {
        zorva::lumo::app_config().set<std::string>("debug/@cheating", "false");
        zorva::lumo::app_config().set<std::string>("debug/@debug_out", "false");
        zorva::lumo::app_config().set<std::string>("debug/@dialog_voice_file_path_default", "");
        zorva::lumo::app_config().sync_values();
        ScreenDataAppTest::TearDown();
    }

    // An animation of half a second at the borders' path.
    void put_borders() const {
        zorva::io::OFStream file;
        // A failed ASSERT leaves only this helper, not the test that called it. Such a test goes
        // on without a borders animation.
        ASSERT_TRUE(file.open(
            native("data/Gui/Screens/Dialog/output_borders/animation.a3d").c_str(), 0x12, 13));
        // The length given is 0; the half second comes from the camera track, whose two keys show
        // the same camera at 0.0 and 0.5 s.
        auto animation = a3d_test::animation_of_length(0.0f);
        a3d_test::add_camera(*animation, 0, 100, 0);
        auto* track = new zorva::lumo::a3d::Animation::CameraTrack;
        track->add_key({"cam", 0.0f});
        track->add_key({"cam", 0.5f});
        // The handle takes over the track made with new above, so nothing here deletes it.
        animation->set_camera_track(
            zorva::RefHandle<zorva::lumo::a3d::Animation::CameraTrack>(track));
        animation->write(file);
    }

    // The pointer is dereferenced without a check, so the application has to be up first. The
    // tests see to that with at_main_menu() or start_().
    gui::ScreenDataRequests& requests() const { return *zorva::game::screen_data_requests(); }

    // The dialog's screen, pushed over a screen standing in for the map, one step run.
    // At the main menu with a screen standing in for the map on top.
    void start_() {
        // A test may open several dialogs, and each open() comes through here. Without this guard
        // a second map would be pushed and m_map would no longer be the screen under the first
        // dialog.
        if (m_started)
            return;
        at_main_menu();
        m_map = noted("map");
        controller().push_screen(m_map);
        step();
        m_started = true;
    }
    // The dialog's screen, pushed over the map, one step run.
    std::shared_ptr<gui::DialogScreen> open(const char* name, bool borders_closed = false) {
        start_();
        auto data = std::make_shared<gui::DialogScreenData>(
            &screens(), gui::DialogScreen::screen_skin_name(), name, borders_closed ? 1 : 0);
        // With false the data can be taken right on the next line. The preload test passes true
        // instead, starts the loader itself and has to wait for the prepared state.
        requests().request(data, false);
        auto screen = std::dynamic_pointer_cast<gui::DialogScreen>(requests().take(data));
        // An ASSERT can't be used in a function that returns a value, so the failure is recorded
        // here and the caller gets null.
        EXPECT_NE(screen, nullptr) << name;
        if (!screen)
            return nullptr;
        // Set before the push, so that no way out can come before the callback. The results of all
        // dialogs of a test gather in one list, in order, which is why later checks in a test
        // compare with two values.
        screen->set_on_finished([this](bool skipped) { m_finished.push_back(skipped); });
        controller().push_screen(screen);
        step();
        return screen;
    }
    // One fixed step of game time.
    void tick(int steps = 1) {
        for (int i = 0; i < steps; ++i) {
            // The clock moves before the step, so the step already sees the new time. After
            // tick(n) n * 32 ms have passed: 15 ticks are 480 ms, 16 are 512 ms and the first
            // beyond half a second.
            win::headless::advance_virtual_time_ms(32);
            step();
        }
    }
    // Counts the lines the map left in the log when it was popped. The tests expect 0: a dialog
    // that queued two pops would take the map with it.
    int map_pops() const {
        int pops = 0;
        for (const std::string& line : m_log)
            pops += line == "map popped";
        return pops;
    }

    bool m_started = false;
    std::shared_ptr<gui_test::NotedScreen> m_map;
    std::vector<bool> m_finished;
};

TEST_F(DialogScreenTest, OkOnAOneEntryDialogReportsWhetherItCameQuickly) {
    auto quick = open("one");
    ASSERT_NE(quick, nullptr);
    // All tick counts in these tests are worked out for steps of 32 ms. With another step length
    // they would fall on other sides of the time limits.
    ASSERT_EQ(screens().step_ms(), 32u);
    const Page& page = quick->page();
    EXPECT_TRUE(page.ok_button().visible());
    EXPECT_FALSE(page.next_button().visible());
    EXPECT_FALSE(page.prev_button().visible());
    EXPECT_FALSE(page.skip_button().visible());
    EXPECT_EQ(page.ok_button().text(), L"OK") << "the close of a talk, not the exit's Leave";
    tick();
    // One tick is 32 ms, well within half a second, so the report is true. It comes during the
    // call itself, while the map is looked for on top only after another step.
    quick->on_ok();
    EXPECT_EQ(m_finished, std::vector<bool>{true});
    tick();
    EXPECT_EQ(screens().top_screen(), m_map.get());

    auto slow = open("one");
    // 19 ticks are 608 ms, past the half second, so the same button now reports false.
    tick(19);
    slow->on_ok();
    EXPECT_EQ(m_finished, (std::vector<bool>{true, false}));
    tick();
    EXPECT_EQ(screens().top_screen(), m_map.get());
    EXPECT_EQ(map_pops(), 0);
}

TEST_F(DialogScreenTest, SkipReportsFalseOnlyOnTheLastEntryAfterHalfASecond) {
    auto first = open("talk");
    // 1280 ms is long enough, but the dialog is still on its first entry of three, so skipping
    // reports true all the same.
    tick(40);
    first->on_skip();
    tick();
    auto last = open("talk");
    // 640 ms keep the first press from counting as a quick one, which would close the dialog
    // instead of paging. The 30 ticks after each press, 960 ms, leave time for the fade to end
    // before the next step of the test.
    tick(20);
    last->page().on_next();
    tick(30);
    last->page().on_next();
    tick(30);
    ASSERT_EQ(last->page().index(), 2);
    ASSERT_EQ(last->page().change_state(), Page::k_steady);
    last->on_skip();
    tick();
    EXPECT_EQ(m_finished, (std::vector<bool>{true, false}));
    EXPECT_EQ(map_pops(), 0);
}

TEST_F(DialogScreenTest, NextPagesOnOrClosesWhenPressedQuickly) {
    auto screen = open("talk");
    Page& page = screen->page();
    // 64 ms after the start, next doesn't turn the page but closes the dialog and reports true.
    tick(2);
    page.on_next();
    EXPECT_EQ(m_finished, std::vector<bool>{true}) << "within half a second of the start";
    tick();
    EXPECT_EQ(screens().top_screen(), m_map.get());

    auto again = open("talk");
    Page& paging = again->page();
    paging.on_prev();
    EXPECT_EQ(paging.change_state(), Page::k_steady) << "prev on entry 0 does nothing";
    // 512 ms, the smallest number of whole ticks past the half second, so the two presses below
    // turn pages.
    tick(16);
    paging.on_next();
    // The index moves at the press and not at the end of the fade: it goes from 0 to 1 to 2 with
    // no tick between, and the one fade then ends on the third entry with its talker.
    paging.on_next();
    EXPECT_EQ(paging.index(), 2) << "two presses during one fade";
    EXPECT_EQ(paging.change_state(), Page::k_changing);
    tick(30);
    EXPECT_EQ(paging.change_state(), Page::k_steady);
    EXPECT_EQ(paging.talker_name(), "hero");
    paging.on_prev();
    EXPECT_EQ(paging.index(), 1) << "no time test";
    EXPECT_EQ(m_finished, std::vector<bool>{true});
}

TEST_F(DialogScreenTest, TheTalkerFadesOnlyWhenItChanges) {
    auto screen = open("talk");
    Page& page = screen->page();
    tick(20);
    page.on_next();
    EXPECT_FALSE(page.talker_changes());
    int steps = 0;
    // The limit of 40 steps ends the loop even if the fade never does, so the test fails on the
    // count instead of hanging.
    while (page.change_state() == Page::k_changing && steps < 40) {
        tick();
        ++steps;
        EXPECT_EQ(page.talker_picture().color().m_alpha, 255) << "step " << steps;
        EXPECT_EQ(page.talker_name_spot().spot().color().m_alpha, 255) << "step " << steps;
    }
    // The fade lasts 0.4 s: 12 steps are 384 ms, and the 13th, at 416 ms, is the first one past
    // it.
    EXPECT_EQ(steps, 13);
    EXPECT_EQ(page.text_spot().spot().text(), L"Second from the texts");
    EXPECT_EQ(screen->current_text_path(),
              "menu/dialogs/quests/q/sub_quests/talk/dialog/phrase_2/@text");
    tick(20);

    page.on_next();
    EXPECT_TRUE(page.talker_changes());
    steps = 0;
    while (page.change_state() == Page::k_changing && steps < 40) {
        tick();
        ++steps;
        // The step that ends the fade also brings in the new talker, so the old name and the
        // lowered alpha are checked only while the page is still changing, that is in the first 12
        // steps.
        if (page.change_state() == Page::k_changing) {
            EXPECT_EQ(page.talker_name(), "keeper") << "step " << steps;
            EXPECT_LT(page.talker_picture().color().m_alpha, 255);
        }
    }
    EXPECT_EQ(steps, 13) << "both alphas reach 0 with 0.4 s";
    EXPECT_EQ(page.talker_name(), "hero");
    EXPECT_EQ(page.text_spot().spot().text(), L"Third");
    EXPECT_EQ(page.talker_picture().image_size(), (zorva::math::Dimensions2<int>(8, 8)));
    EXPECT_EQ(page.talker_picture().position(), (zorva::math::Point2<int>(20, 40)));
    EXPECT_TRUE(page.ok_button().visible());
    EXPECT_FALSE(page.next_button().enabled());
}

TEST_F(DialogScreenTest, TheBordersAnimationHoldsThePageUntilItEndsOrAClick) {
    put_borders();
    auto screen = open("voiced");
    Page& page = screen->page();
    ASSERT_NE(page.borders_animation(), nullptr);
    // While the borders animate, the page holds everything back: no buttons and no voice, even
    // though the first phrase of "voiced" has one.
    EXPECT_FALSE(page.shown());
    EXPECT_FALSE(page.next_button().visible());
    EXPECT_EQ(page.voice_instance_id(), zorva::lumo::incorrect_sound_instance_id());
    // This click comes within the first half second, where a way out would report true. The empty
    // list shows that it was used up by the animation.
    screen->on_any_input();
    EXPECT_TRUE(m_finished.empty()) << "the click only ends the borders animation";
    tick();
    EXPECT_TRUE(page.shown());
    EXPECT_TRUE(page.next_button().visible());
    EXPECT_NE(page.voice_instance_id(), zorva::lumo::incorrect_sound_instance_id());
    EXPECT_FALSE(Page::borders_closed());
    tick();
    screen->on_skip();

    // The flag given here is read back through the page's static borders_closed(). The animation
    // file is still in place and lasts about 16 ticks, yet the page is shown after a single one.
    auto closed = open("talk", true);
    EXPECT_TRUE(Page::borders_closed());
    tick();
    EXPECT_TRUE(closed->page().shown()) << "at the first step";
    EXPECT_EQ(m_finished, std::vector<bool>{true});
}

TEST_F(DialogScreenTest, AQuestionKeepsThePhrasesTalkerAndPlacesItsTextByTheTable) {
    auto screen = open("asked");
    Page& page = screen->page();
    tick(20);
    page.on_next();
    tick(20);
    ASSERT_EQ(page.index(), 1);
    // The question names the hero as its talker, but name and label stay with the keeper of the
    // phrase before it. The text goes to 300; 320, the place of talk_table, and not to the 100;
    // 150 of ordinary phrases.
    EXPECT_EQ(page.talker_name(), "keeper");
    EXPECT_EQ(page.talker_name_spot().spot().text(), L"Keeper");
    EXPECT_EQ(page.text_spot().spot().text(), L"Which way?");
    EXPECT_EQ(page.text_spot().spot().position(), (zorva::math::Point2<int>(300, 320)));
    EXPECT_EQ(page.talker_picture().image_size(), (zorva::math::Dimensions2<int>(8, 8)))
        << "the skin's picture of the question's talker";
}

TEST_F(DialogScreenTest, AVoiceEndingMovesOnFiveSecondsLaterButNotOnTheLastEntry) {
    auto screen = open("voiced");
    Page& page = screen->page();
    EXPECT_EQ(page.talking(), Page::k_talking);
    // Copied before the loop, because the measurement has to run from the start of the first page
    // even after the page has turned.
    const float start = page.page_start();
    // The voice lasts 3 s and the wait after it 5 s, so the turn is due at 8 s. The limit of 9 s
    // ends the loop if no turn comes.
    while (page.index() == 0 && zorva::game::app()->time_seconds() - start < 9.0f)
        tick();
    // The time is seen only once per tick, so up to about two steps, 64 ms, are allowed as a
    // difference.
    EXPECT_NEAR(zorva::game::app()->time_seconds() - start, 8.0f, 0.07f);
    tick(60);
    ASSERT_EQ(page.change_state(), Page::k_steady);
    // Together with the 60 ticks above this makes 11.5 s on the last entry, more than its fade,
    // the 3 s of voice and the 5 s of waiting. A dialog that closed by itself would have done so
    // by now.
    tick(300);
    EXPECT_EQ(page.index(), 1);
    EXPECT_TRUE(m_finished.empty()) << "the last entry never closes by itself";
    EXPECT_EQ(page.talking(), Page::k_idle);
}

TEST_F(DialogScreenTest, VoicesTooShortOrMissingPlayNothingAndTheTalkerStillTalks) {
    auto blip = open("blip");
    // 0.005 s of sound is too short to be played, so there is no instance, but the talker is
    // animated as if speaking.
    EXPECT_EQ(blip->page().voice_instance_id(), zorva::lumo::incorrect_sound_instance_id());
    EXPECT_EQ(blip->page().talking(), Page::k_talking);
    blip->on_skip();
    tick();

    const std::filesystem::path lost = program() / "data/en/voices/lost.wav";
    auto mute = open("mute");
    EXPECT_EQ(mute->page().talking(), Page::k_talking);
    EXPECT_FALSE(std::filesystem::exists(lost)) << "a player's data folder stays as it is";
    mute->on_skip();
    tick();

    // Has to be set before the dialog is opened. The phrase of "unvoiced" names no voice file, so
    // the instance found below can come only from this default. TearDown() clears it again.
    zorva::lumo::app_config().set<std::string>("debug/@dialog_voice_file_path_default",
                                               "data/voices/three.wav");
    zorva::lumo::app_config().sync_values();
    auto standing_in = open("unvoiced");
    EXPECT_NE(standing_in->page().voice_instance_id(), zorva::lumo::incorrect_sound_instance_id());
}

TEST_F(DialogScreenTest, ADialogWithoutEntriesShowsNoButtonAndAClickLeaves) {
    // Replaces the dialogs written by SetUp() before any dialog is opened, so "bare" is the only
    // sub-quest in this test.
    put("data/logic/levels/dialogs.xml", R"(<?xml version="1.0" encoding="windows-1251"?>
<quests><q><sub_quests><bare><dialog/></bare></sub_quests></q></quests>
)");
    auto bare = open("bare");
    ASSERT_NE(bare, nullptr);
    EXPECT_FALSE(bare->page().ok_button().visible());
    EXPECT_FALSE(bare->page().next_button().visible());
    tick(20);
    // There is no entry and so no button, and a click is the way left to get out. After 640 ms it
    // reports false.
    bare->on_any_input();
    EXPECT_EQ(m_finished, std::vector<bool>{false});
}

TEST_F(DialogScreenTest, EveryWayOutPopsOnceAndCallsOnce) {
    auto both = open("one");
    tick(20);
    // Three ways out are called in a row, before any step could take the screen off the stack.
    // Only the first counts; the others must neither report again nor queue a second pop, which
    // would hit the map.
    both->on_ok();
    both->on_skip();
    both->on_any_input();
    tick();
    EXPECT_EQ(m_finished, std::vector<bool>{false});
    EXPECT_EQ(screens().top_screen(), m_map.get());
    EXPECT_EQ(map_pops(), 0);

    auto quick = open("talk");
    tick(3);
    // The first press closes, as only 96 ms have passed. The second one and the skip meet a screen
    // that is already leaving, still kept alive by the pointer held here.
    quick->page().on_next();
    quick->page().on_next();
    quick->on_skip();
    tick();
    EXPECT_EQ(m_finished, (std::vector<bool>{false, true}));
    EXPECT_EQ(map_pops(), 0);
}

TEST_F(DialogScreenTest, AScreenDestroyedWithoutDeactivationGivesItsVoiceBack) {
    at_main_menu();
    // Straight out of the data, never pushed, as a stack cleared at exit leaves it.
    auto data = std::make_shared<gui::DialogScreenData>(
        &screens(), gui::DialogScreen::screen_skin_name(), "voiced", 0);
    requests().request(data, false);
    auto alone = std::dynamic_pointer_cast<gui::DialogScreen>(requests().take(data));
    ASSERT_NE(alone, nullptr);
    // The number is copied because the screen that owns it is gone when it is asked about again.
    // The voice already plays without a push or a step, so deactivation can't be what stops it
    // here.
    const int instance = alone->page().voice_instance_id();
    ASSERT_NE(instance, zorva::lumo::incorrect_sound_instance_id());
    EXPECT_TRUE(zorva::lumo::is_sound_playing(instance));
    alone.reset();
    EXPECT_FALSE(zorva::lumo::is_sound_playing(instance));
}

TEST_F(DialogScreenTest, ThePreloadFillsTheCacheWithTheDialogsPicturesOnly) {
    put_borders();
    // Only the keeper gets an animation file; the hero has just a picture. The preload is thus
    // seen with both kinds of talker.
    std::filesystem::copy_file(std::string(LUMO_FIXTURES_DIR) + "/a3d/anim_v4.a3d",
                               native("data/Gui/talkers/keeper.a3d"));
    at_main_menu();
    auto talk = gui::load_dialogs_xml_once("talk");
    ASSERT_NE(talk, nullptr);
    zorva::game::lib::ImagesCache cache;
    gui::preload_dialog_resources(cache, *talk->dialog());
    EXPECT_TRUE(cache.contains_image(gui::talker_image_path("keeper")));
    EXPECT_TRUE(cache.contains_image(gui::talker_image_path("hero")));
    EXPECT_NE(cache.load_a3d(gui::dialog_borders_animation_path()), nullptr);
    EXPECT_NE(cache.load_a3d(gui::talker_animation_path("keeper")), nullptr);

    // Prepared on a loader thread, taken here: the screen loads nothing more.
    auto data = std::make_shared<gui::DialogScreenData>(
        &screens(), gui::DialogScreen::screen_skin_name(), "talk", 0);
    requests().request(data, true);
    zorva::game::screen_data_loader()->start_next();
    // The preparation runs on another thread, so the test waits for the prepared state before it
    // deletes the folder. Deleting earlier could take the files away while they are being read.
    gui_test::wait_until(
        [&] { return requests().state(data) == gui::ScreenDataLoader::k_prepared; });
    // Gone from the disk: what the screen shows can only come from the preparation.
    std::filesystem::remove_all(program() / "data/Gui/talkers");
    auto screen = std::dynamic_pointer_cast<gui::DialogScreen>(requests().take(data));
    ASSERT_NE(screen, nullptr);
    EXPECT_NE(screen->page().idle_animation(), nullptr);
    EXPECT_NE(screen->page().borders_animation(), nullptr);
    EXPECT_EQ(screen->page().talker_picture().image(), nullptr) << "the animation stands in";
    // Nothing is checked after this call. It has to get through with the talkers' folder gone and
    // with no finished callback set, since this screen didn't come from open().
    screen->page().on_next();
}

TEST_F(DialogScreenTest, TheDebugOverlayFramesTheTextAndShowsTheBordersFlag) {
    start_();
    zorva::lumo::app_config().set<std::string>("debug/@debug_out", "true");
    zorva::lumo::app_config().sync_values();
    auto screen = open("talk");
    tick();
    Lumo::MemoryImage frame;
    frame.Create(800, 600);
    frame.clear();
    {
        // The drawing object lives only in this block, so it is gone before the pixels are read.
        Lumo::Graphics g(&frame);
        screen->on_screen_control_draw(g);
    }
    const std::uint32_t* pixels = frame.GetBits();
    ASSERT_TRUE(gui_test::write_look_picture("dialog_screen_debug.png", pixels, 800, 600));
    const zorva::math::Point2<int> at = zorva::lumo::skin().position("menu/quest_dialog/text");
    // The skin puts the text at 100; 150, so the pixel looked at is 105; 150, on the top edge and
    // a little away from the corner. The mask drops the alpha.
    EXPECT_EQ(pixels[at.y * 800 + at.x + 5] & 0xFFFFFF, 0xFF0000u) << "the frame's top edge";
    int white = 0;
    // A pixel counts as white when each channel is at least 192. The area keeps clear of the other
    // parts of the page: the talker's picture ends at x = 28, and the name starts at y = 60.
    for (int y = 30; y < 60; ++y)
        for (int x = 60; x < 240; ++x)
            white += (pixels[y * 800 + x] & 0xC0C0C0) == 0xC0C0C0u;
    EXPECT_GT(white, 100) << "the line of the borders flag at (0, 50)";
}

} // namespace
