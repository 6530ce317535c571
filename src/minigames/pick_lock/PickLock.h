// The lock picking (mini-game type 12): the face of a lock, a door handle beside it and a key in
// the keyhole. The player catches the key and drags it round the keyhole to turn it and towards
// or away from it to push or pull it; each iteration asks for a turn, then a push. Won once every
// iteration is passed and the door handle is at rest. No precompute data. Main thread only,
// driven by the mini-game screen.
#pragma once

#include "minigames/base/MiniGameBase.h"
#include "zorva/math/Point2.h"

#include <memory>
#include <string>

namespace Lumo {
class Image;
}

namespace zorva::pick_lock {

class PickLockDoorHandle;
class PickLockKey;
class PickLockSettings;

class PickLock : public game::lib::MiniGameBase {
public:
    PickLock();
    ~PickLock() override;

    // Takes the precompute data's cache, releases, then builds the key and the door handle.
    // Settings of another class leave the game without them, complete ("settings" reported).
    void
    create(const std::shared_ptr<game::lib::MiniGameSettingsBase>& settings,
           const std::shared_ptr<game::lib::MiniGamePrecomputeDataBase>& precompute_data) override;
    // The background, the door handle, the key, the part of the lock over it; the developer
    // drawing of the keyhole plane with "debug/@cheating".
    void draw(Lumo::Graphics& graphics) override;
    // Every iteration passed and the door handle at rest.
    bool complete() override;
    // Drops the settings; the key and the door handle stay until the next create.
    void release();

    // For the key and the door handle. settings() is valid while they exist.
    const PickLockSettings& settings() const;
    PickLockSettings* settings_ptr() const;
    math::Point2<int> mouse_position() const;
    std::shared_ptr<Lumo::Image> load_image(const std::string& path);
    // The success sound, then the door handle's step.
    void on_success_click();
    // The door handle falls back.
    void on_foul();

    // Null before create.
    const PickLockKey* key() const;
    const PickLockDoorHandle* door_handle() const;

private:
    void on_update(float dt) override;
    void on_select_press() override;
    void on_select_release() override;
    void on_context_press() override {}
    void on_context_release() override {}

    struct Impl;
    std::unique_ptr<Impl> m;
};

} // namespace zorva::pick_lock
