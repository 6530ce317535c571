// The stealth walk (mini-game type 6): the player steers the hero with the mouse from his start
// to the finish past enemies who patrol their paths and look ahead with vision sectors, behind
// invisible walls that block walking and, when so marked, sight. Reaching the finish wins (the
// hero pulses there); being seen loses: the detecting enemy's sector fades along its curve, the
// loss animation plays, and the host screen hears of it once through the settings' loss
// notifier, so that it can offer a restart. In edit mode the persons stand on their starts and
// the mouse edits walls and enemy paths for the level designer. Main thread only, driven by the
// mini-game screen.
#pragma once

#include "minigames/base/MiniGameBase.h"
#include "minigames/walk/persons.h"

#include <memory>
#include <string>
#include <vector>

namespace Lumo {
class Image;
}

namespace zorva::walk {

class WalkCollisions;
class WalkEditor;
class WalkSettings;

class Walk : public game::lib::MiniGameBase {
public:
    enum Mode { play = 0, edit = 1 };
    enum State { playing = 0, loss_effect = 1, win_effect = 2 };

    Walk();
    ~Walk() override;

    // Loads the walls and the enemy paths from the graphics folder, builds the persons, the
    // finish and both effects. Settings of another game's class are refused with a log line and
    // leave the game empty.
    void
    create(const std::shared_ptr<game::lib::MiniGameSettingsBase>& settings,
           const std::shared_ptr<game::lib::MiniGamePrecomputeDataBase>& precompute_data) override;
    void draw(Lumo::Graphics& g) override;
    // The hero is within the finish radius of its centre; a game without a hero counts as won.
    bool complete() override;
    // Forgets the settings and the persons.
    void release();

    // Back to play from either effect, everyone on their starts.
    void restart();
    int mode() const;
    // Switching to play builds the persons anew; the play state stays.
    void set_mode(int mode);
    // The editor between its walls and its enemy paths.
    void toggle_editor_mode();
    State state() const;

    // The first person when it is the hero; null, reported, otherwise.
    WalkHero* hero() const;
    // The first enemy, in person order, who sees the hero; empty when none does.
    std::shared_ptr<WalkEnemy> enemy_seeing_hero() const;
    bool is_hero_seen() const;
    // The hero first, then one enemy per enemy path.
    const std::vector<std::shared_ptr<WalkPerson>>& persons() const;
    void rebuild_persons();

    // Valid after create.
    const WalkSettings& settings() const;
    WalkCollisions& collisions();
    const WalkCollisions& collisions() const;
    WalkEditor& editor();
    // Through the walk's own images cache, loaded on first use.
    std::shared_ptr<Lumo::Image> load_image(const std::string& path) const;

    // The developer keys. The walls into the graphics folder's "obstacles.dat"; the enemy
    // paths into its "enemies.dat", then the hero's place and facing into "hero.txt" in the
    // current folder, as "mini_games.xml" writes them. Each through the safe writer: a failure
    // is logged and the old file stays. True when everything was written.
    bool save_obstacles();
    bool save_enemies_and_hero();

    // The developer overlay's note that the hero has been seen in some draw since the process
    // started; never cleared.
    static bool was_seen();

    struct Impl;

private:
    void on_update(float dt) override;
    void on_select_press() override;
    void on_select_release() override;
    void on_context_press() override;
    void on_context_release() override;

    std::unique_ptr<Impl> m;
};

namespace testing {
// Clears the developer overlay's note, for a test that starts from an unseen hero.
void forget_was_seen();
} // namespace testing

} // namespace zorva::walk
