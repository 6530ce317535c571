// Type 7, "painter": a placeholder that can be created, drawn and updated but has no play and
// no completion test; asked whether it is complete it raises "NOT IMPLEMENTED", and the host
// screen contains that. Main thread only.
#pragma once

#include "minigames/base/MiniGameBase.h"

#include <memory>

namespace zorva::mini_game_painter {

class MiniGamePainterSettings;

class MiniGamePainter : public game::lib::MiniGameBase {
public:
    MiniGamePainter();
    ~MiniGamePainter() override;

    // Merges the precompute cache, releases, then keeps the settings as the painter's.
    void
    create(const std::shared_ptr<game::lib::MiniGameSettingsBase>& settings,
           const std::shared_ptr<game::lib::MiniGamePrecomputeDataBase>& precompute_data) override;
    // graphics_dir + "/background" at (0, 0), when it loads.
    void draw(Lumo::Graphics& graphics) override;
    // Raises zorva::Exception "NOT IMPLEMENTED": the painter has no completion rule.
    bool complete() override;

    // Drops the kept settings.
    virtual void release();

private:
    void on_update(float dt) override;
    void on_select_press() override;
    void on_select_release() override;
    void on_context_press() override;
    void on_context_release() override;

    struct Impl;
    std::unique_ptr<Impl> m;
};

} // namespace zorva::mini_game_painter
