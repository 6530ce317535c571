// Type 4, the combination lock: a row of drums, each showing one symbol of its text; a click on
// a drum rolls it on by one symbol. The host's test button submits the combination, the answer
// being a text of the language skin: a right one plays the success animation, after which the
// game is complete and the symbols pulse in a colour; a wrong one plays the failure animation.
// No input is taken while either animation plays. Main thread only.
#pragma once

#include "minigames/base/MiniGameBase.h"
#include "zorva/math/Point2.h"

#include <memory>
#include <string>
#include <vector>

namespace Lumo {
class Image;
}

namespace zorva::game::lib {
class UniversalDrawer;
}

namespace zorva::combination_lock {

class CombinationLockRoller;
struct CombinationLockSettings;

class CombinationLock : public game::lib::MiniGameBase {
public:
    CombinationLock();
    ~CombinationLock() override;

    // Merges the precompute cache, releases, keeps the settings, makes the drums and loads the
    // two animations and the colour keys. Without a positive drum radius the drums get no
    // symbols, so the lock cannot be opened but the host's skip and close still work.
    void
    create(const std::shared_ptr<game::lib::MiniGameSettingsBase>& settings,
           const std::shared_ptr<game::lib::MiniGamePrecomputeDataBase>& precompute_data) override;
    void draw(Lumo::Graphics& g) override;
    // Solved, and the success animation has ended.
    bool complete() override;
    // Drops the settings and the pictures; not solved.
    virtual void release();

    // The host's test button: tries the combination unless input is refused.
    void submit();

    // The drum's symbols in the language skin; empty when the text is missing.
    std::wstring roller_symbols(unsigned n) const;
    std::shared_ptr<Lumo::Image> load_image(const std::string& path);
    math::Point2<int> mouse_position() const;
    // Valid between create and release.
    const CombinationLockSettings& settings() const;

    const std::vector<std::shared_ptr<CombinationLockRoller>>& rollers() const;
    bool solved() const;
    // Not solved and no submit animation plays.
    bool input_accepted() const;
    bool submit_animation_playing() const;
    game::lib::UniversalDrawer& success_drawer() const;
    game::lib::UniversalDrawer& unsuccess_drawer() const;

private:
    void on_update(float dt) override;
    void on_select_press() override;
    void on_select_release() override;
    void on_context_press() override;
    void on_context_release() override;
    // The language skin's text; empty when it is missing.
    std::wstring text_(const std::string& path) const;

public:
    struct Impl;

private:
    std::unique_ptr<Impl> m;
};

} // namespace zorva::combination_lock
