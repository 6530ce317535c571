// The walk game at a fixed step: the win at the finish and its pulse, the finish radius, the win
// before the loss in one step, the loss fade, animation and notifier, the restart, the developer
// overlay's note of a sighting, and the developer saves.
#include "minigames/walk/walk_game_fixture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "minigames/walk/enemy_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace walk_game_test {

// A guard below the hero's start, on a short path that faces it up at him: he is seen at once.
WalkEnemyPath watching_guard() {
    // Both points share x = 100 with the default start (100, 100), and the second has the smaller
    // y, so the guard's heading runs straight to the hero 150 away.
    WalkEnemyPath guard;
    guard.points = {{{100, 250}, {}}, {{100, 240}, {}}};
    return guard;
}

TEST_F(WalkGameTest, WithoutEnemyPathsOnlyTheHeroWalksAndWinsAtTheFinish) {
    Description d;
    d.hero_finish = R"(position="100;300" radius="25")";
    Walk& walk = game(d);
    ASSERT_EQ(walk.persons().size(), 1u);
    EXPECT_FALSE(walk.complete());
    m_mouse = {100, 300};
    walk.select_press();
    // From y = 100, 17 moves of 10 reach 270, still 30 short of the centre at 300; the 18th
    // reaches 280, which is 20 away and inside the radius of 25.
    const int walked = steps_until([&] { return walk.state() == Walk::win_effect; }, 40);
    EXPECT_EQ(walked, 19)
        << "the first step takes the mouse, 18 more of 10 pixels bring him within 25";
    EXPECT_TRUE(walk.complete());
    EXPECT_NEAR(hero().position().y, 280.0f, 0.01f);
    // The pulse: 1, up to 2 a quarter second in, back to 1 at half a second, round again.
    walk.update(0.125f);
    EXPECT_FLOAT_EQ(hero().scale(), 1.5f);
    walk.update(0.125f);
    EXPECT_FLOAT_EQ(hero().scale(), 2.0f);
    // Half a second in all by now, the end of one pulse.
    walk.update(0.25f);
    EXPECT_FLOAT_EQ(hero().scale(), 1.0f);
    const Point at = hero().position();
    // At 0.625 seconds the pulse has wrapped to 0.125, halfway up from 1 to 2 again.
    walk.update(0.125f);
    EXPECT_FLOAT_EQ(hero().scale(), 1.5f);
    EXPECT_EQ(hero().position(), at) << "nobody moves in the win effect";
}

TEST_F(WalkGameTest, AFinishRadiusOfZeroWinsOnlyExactlyOnTheCentre) {
    struct Case {
        const char* start;
        const char* radius;
        bool won;
    };
    // The limit itself counts as reached: a distance of 1 wins with radius 1, and 1.5 does not.
    for (const Case& c : {Case{"500;500", "0", true}, Case{"500;500.5", "0", false},
                          Case{"500;501", "1", true}, Case{"500;501.5", "1", false}}) {
        SCOPED_TRACE(std::string(c.start) + " radius " + c.radius);
        Description d;
        d.hero_start = std::string("position=\"") + c.start + "\"";
        d.hero_finish = std::string("position=\"500;500\" radius=\"") + c.radius + "\"";
        Walk& walk = game(d);
        // complete() answers from the hero's place before a step has run, while the state changes
        // only in update().
        EXPECT_EQ(walk.complete(), c.won);
        walk.update(0.1f);
        EXPECT_EQ(walk.state(), c.won ? Walk::win_effect : Walk::playing);
    }
}

TEST_F(WalkGameTest, AHeroSeenAsHeReachesTheFinishWins) {
    Description d;
    // The finish lies on the hero's default start, so the win and the sighting are both due in the
    // very first step.
    d.hero_finish = R"(position="100;100" radius="5")";
    Walk& walk = game(d, {watching_guard()});
    ASSERT_TRUE(walk.is_hero_seen());
    walk.update(0.1f);
    EXPECT_EQ(walk.state(), Walk::win_effect) << "the finish is tested first";
    EXPECT_EQ(loss_sound_plays(), 0);
}

TEST_F(WalkGameTest, ALossFadesTheSectorThenPlaysTheAnimationAndNotifiesOnceUntilARestart) {
    Walk& walk = game({}, {watching_guard()});
    int notified = 0;
    m_settings->set_loss_notify([&notified] { ++notified; });
    // Steps of 0.125 are exact in binary, so their sums meet the animation's key times without
    // rounding.
    walk.update(0.125f);
    ASSERT_EQ(walk.state(), Walk::loss_effect);
    EXPECT_EQ(walk.enemy_seeing_hero().get(), &enemy());
    EXPECT_EQ(loss_sound_plays(), 1);
    // The detection keys from 0 to 1 over half a second, as the sector's alpha.
    std::vector<std::uint32_t> alphas;
    // The step that saw the hero does not move the fade. These four steps take it to 0.25, 0.5,
    // 0.75 and 1, and 255 times that, cut to whole numbers, gives 63, 127, 191 and 255.
    for (int step = 0; step < 4; ++step) {
        walk.update(0.125f);
        alphas.push_back(enemy().vision().color() >> 24);
    }
    EXPECT_EQ(alphas, (std::vector<std::uint32_t>{63, 127, 191, 255}));
    // The fade touches the alpha alone; the colour stays white.
    EXPECT_EQ(enemy().vision().color() & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(notified, 0) << "not before the loss animation";

    // Presses reach nobody meanwhile: the hero cannot be steered once seen.
    walk.select_press();
    EXPECT_FALSE(hero().select_held());
    const Point guard_at = enemy().position();
    EXPECT_GE(steps_until([&] { return notified > 0; }, 200, 0.125f), 1);
    // Another 2.5 seconds in the ended loss, in which a repeated call would show.
    steps(20, 0.125f);
    EXPECT_EQ(notified, 1) << "once";
    EXPECT_EQ(enemy().position(), guard_at) << "everyone stands still";
    EXPECT_EQ(loss_sound_plays(), 1);

    // The restart renews the persons and the state, but the notifier stays set and the test's
    // counters run on, so the second loss is expected to bring both to 2.
    walk.restart();
    EXPECT_EQ(walk.state(), Walk::playing);
    EXPECT_EQ(hero().position(), Point(100, 100));
    EXPECT_EQ(enemy().position(), Point(100, 250));
    EXPECT_EQ(enemy().vision().color(), 0xFFFFFFFFu) << "a new guard, unfaded";
    walk.update(0.125f);
    ASSERT_EQ(walk.state(), Walk::loss_effect) << "seen again at once";
    walk.update(0.125f);
    EXPECT_EQ(enemy().vision().color() >> 24, 63u) << "the fade starts again";
    EXPECT_EQ(loss_sound_plays(), 2);
    EXPECT_GE(steps_until([&] { return notified > 1; }, 200, 0.125f), 1);
    // The restart replaced the guard of the first loss, and still no step met an expired one.
    EXPECT_EQ(m_log.count("EXPECT: m_enemy.expired()"), 0u) << m_log.messages();
}

TEST_F(WalkGameTest, WithoutDetectionKeysTheLossAnimationComesAtOnceAndNoSoundPlays) {
    Description d;
    // The empty detection is the single difference from the default description; it costs the fade
    // and the sound, and the load reports it.
    d.detection = "";
    Walk& walk = game(d, {watching_guard()});
    EXPECT_EQ(m_log.count("EXPECT: !vision_intensity_animation.keys.empty()"), 1u)
        << m_log.messages();
    int notified = 0;
    m_settings->set_loss_notify([&notified] { ++notified; });
    walk.update(0.125f);
    ASSERT_EQ(walk.state(), Walk::loss_effect);
    walk.update(0.125f);
    EXPECT_EQ(enemy().vision().color(), 0xFFFFFFFFu) << "no fade";
    // The bound is 0 here, not 1 as after a fade, so a notifier that has already fired passes; the
    // next line holds it to one call.
    EXPECT_GE(steps_until([&] { return notified > 0; }, 200, 0.125f), 0);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(loss_sound_plays(), 0);
}

TEST_F(WalkGameTest, ALossWithoutANotifierIsReportedOncePerLoss) {
    Walk& walk = game({}, {watching_guard()});
    // 12.5 seconds run past the end of the loss animation, so a report made on each later step
    // would raise the count.
    steps(100, 0.125f);
    EXPECT_EQ(walk.state(), Walk::loss_effect) << "the game stays in its ended loss";
    EXPECT_EQ(m_log.count("EXPECT: settings().loss_notify"), 1u) << m_log.messages();
    walk.restart();
    steps(100, 0.125f);
    EXPECT_EQ(m_log.count("EXPECT: settings().loss_notify"), 2u) << m_log.messages();
}

TEST_F(WalkGameTest, TheOverlaysNoteOfASightingOutlastsARestart) {
    // Set before the game is made; the overlay that notes sightings belongs to this developer
    // switch.
    set_config("debug/@cheating", "true");
    Walk& walk = game({}, {watching_guard()});
    Lumo::MemoryImage target;
    // A small target will do, as the test looks at what draw() notes and not at the pixels.
    target.Create(64, 64);
    // A wall between them: not seen, and the note says so.
    walk.collisions().add_segment({{{50, 170}, {150, 170}}, true});
    {
        Lumo::Graphics g(&target);
        walk.draw(g);
    }
    // The note is static and outlives a game, so this holds only as long as nothing earlier in the
    // same process has drawn a sighting.
    EXPECT_FALSE(Walk::was_seen());
    walk.collisions().remove_segment(0);
    {
        Lumo::Graphics g(&target);
        walk.draw(g);
    }
    EXPECT_TRUE(Walk::was_seen());
    walk.restart();
    // The wall goes up again before the draw, so this frame cannot set the note anew; if it is
    // still set, it comes from before the restart.
    walk.collisions().add_segment({{{50, 170}, {150, 170}}, true});
    {
        Lumo::Graphics g(&target);
        walk.draw(g);
    }
    EXPECT_FALSE(walk.is_hero_seen());
    EXPECT_TRUE(Walk::was_seen()) << "never cleared";
}

TEST_F(WalkGameTest, SwitchingToPlayRebuildsThePersonsAndKeepsThePlayState) {
    Walk& walk = game({}, {watching_guard()});
    // Reaches the loss first, so that there is a state other than playing for the mode switches to
    // preserve.
    walk.update(0.125f);
    ASSERT_EQ(walk.state(), Walk::loss_effect);
    walk.set_mode(Walk::edit);
    m_mouse = {300, 300};
    walk.select_press();
    steps(3);
    EXPECT_EQ(hero().position(), Point(100, 100)) << "held on his start in edit mode";
    walk.set_mode(Walk::play);
    EXPECT_EQ(walk.state(), Walk::loss_effect) << "only the restart plays again";
    EXPECT_FALSE(hero().select_held()) << "a new hero";
}

TEST_F(WalkGameTest, TheDeveloperSaveWritesThePathsAndTheHerosStart) {
    Walk& walk = game({}, {watching_guard()});
    // Changed in memory alone; reading it back as true shows that the save wrote the editor's
    // paths and not the ones the game began with.
    walk.editor().paths()[0]->circular = true;
    ASSERT_TRUE(walk.save_enemies_and_hero());
    EXPECT_FALSE(walk.editor().modified());
    // The start is written as attributes ready for a description, with eight decimals and CR LF
    // line ends.
    EXPECT_EQ(get("hero.txt"),
              "Hero\r\nposition=\"100.00000000;100.00000000\" angle=\"0.00000000\"\r\n");
    WalkEnemyPaths read_back;
    ASSERT_TRUE(load_enemy_paths(native("data/walk/enemies.dat"), read_back));
    ASSERT_EQ(read_back.size(), 1u);
    EXPECT_EQ(read_back[0]->points, walk.editor().paths()[0]->points);
    EXPECT_TRUE(read_back[0]->circular);

    // A wall that lets sight through, so the comparison after reading back covers the flag as well
    // as the two ends.
    walk.collisions().add_segment({{{1, 2}, {3, 4}}, false});
    ASSERT_TRUE(walk.save_obstacles());
    EXPECT_FALSE(walk.collisions().modified());
    WalkCollisions walls;
    ASSERT_TRUE(walls.load(native("data/walk/obstacles.dat")));
    EXPECT_EQ(walls.segments(), walk.collisions().segments());
}

TEST_F(WalkGameTest, AHeroFileThatCannotBeWrittenIsLoggedAndThePathsStillSave) {
    Walk& walk = game({}, {watching_guard()});
    // Where the file would go stands a folder: no rename can put the file there, as root too.
    std::filesystem::create_directories(native("hero.txt"));
    // One result stands for both files: it is false although the paths were written.
    EXPECT_FALSE(walk.save_enemies_and_hero());
    EXPECT_EQ(m_log.count("Walk: could not write the hero's start to hero.txt"), 1u)
        << m_log.messages();
    EXPECT_TRUE(std::filesystem::is_directory(native("hero.txt")));
    EXPECT_TRUE(std::filesystem::exists(native("data/walk/enemies.dat")));
    EXPECT_FALSE(std::filesystem::exists(native("hero.txt.tmp"))) << "no temporary left";
}

} // namespace walk_game_test
