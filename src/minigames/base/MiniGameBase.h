// The game of every mini-game type: the mini-game screen owns one, feeds it the step length,
// the mouse buttons and the lock state, asks it whether it is won and lets it draw itself. The
// base keeps what every game shares (its images cache, the keyboard source, the time played,
// the lock count, the cursor asked for in the current step, the two held buttons); each game
// adds an eleventh virtual operation of its own, `release`, which its `create` calls. Main
// thread only.
#pragma once

#include <memory>
#include <string>

namespace Lumo {
class Graphics;
}
namespace zorva::lumo {
class Input;
}

namespace zorva::game::lib {

class ImagesCache;
class MiniGamePrecomputeDataBase;
class MiniGameSettingsBase;

class MiniGameBase {
public:
    MiniGameBase();
    // Releases everything the game's cache holds.
    virtual ~MiniGameBase();
    MiniGameBase(const MiniGameBase&) = delete;
    MiniGameBase& operator=(const MiniGameBase&) = delete;

    // Once, after the settings were loaded and the keyboard source set; the precompute data is
    // empty for the types without it. A game starts with merge_precompute_cache, then its own
    // release, then keeps its settings.
    virtual void create(const std::shared_ptr<MiniGameSettingsBase>& settings,
                        const std::shared_ptr<MiniGamePrecomputeDataBase>& precompute_data) = 0;
    // Once a frame, in the screen control's coordinates.
    virtual void draw(Lumo::Graphics& graphics) = 0;
    // Asked once a step until it first answers true.
    virtual bool complete() = 0;
    // The language-skin path of the type's tutorial text: "menu/tutor/" + the type name.
    virtual std::string tutor_text_path(const std::string& type_name) const;

    // Nothing while locked; else the time played grows by dt, the cursor asked for is
    // forgotten and on_update runs.
    void update(float dt);
    // Each marks the button's state, then calls its handler.
    void select_press();
    void select_release();
    void context_press();
    void context_release();
    bool is_select_pressed() const;
    bool is_context_pressed() const;

    // Nested: the game is locked while more locks than unlocks were made.
    MiniGameBase& lock();
    void unlock();
    bool is_locked() const;
    // The seconds of all unlocked updates.
    float elapsed_time() const;

    // The held keys' source; not owned, null until the screen sets it.
    void set_keyboard_state(lumo::Input* input);
    lumo::Input* keyboard_state() const;

    // The cursor asked for in this step; empty is the default cursor.
    const std::string& cursor_name() const;
    void set_cursor_name(const std::string& name);
    // The name of a cursor kind (0 to 23); -1 asks for the default cursor.
    void set_cursor(int kind);

    // Plays the sound of the path (loaded into the game's cache on first use); the playing
    // instance's id, or no_sound_id when nothing plays. A sound that does not load is reported.
    int play_sound(const std::string& path, bool looped);
    void stop_sound(int instance_id);
    static int no_sound_id();

    // Takes over everything the precompute data's cache holds; nothing without precompute
    // data. The settings are not used.
    void merge_precompute_cache(const std::shared_ptr<MiniGameSettingsBase>& settings,
                                const std::shared_ptr<MiniGamePrecomputeDataBase>& precompute_data);

    ImagesCache& images_cache();

private:
    // Reached only through update and the four button operations.
    virtual void on_update(float dt) = 0;
    virtual void on_select_press() = 0;
    virtual void on_select_release() = 0;
    virtual void on_context_press() = 0;
    virtual void on_context_release() = 0;

    struct Impl;
    std::unique_ptr<Impl> m;
};

} // namespace zorva::game::lib
