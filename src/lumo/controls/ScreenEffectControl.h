// The control that hosts a screen's running show effect above every screen: it updates and
// draws the effect, and while it is in the control tree it swallows every input event, so the
// screens below get no input during a transition.
#pragma once

#include "lumo/controls/Control.h"

namespace zorva::lumo {

class ScreenEffect;

class ScreenEffectControl : public Control {
public:
    // The effect may be null; it is not owned.
    explicit ScreenEffectControl(ScreenEffect* effect);
    ~ScreenEffectControl() override;

    void set_effect(ScreenEffect* effect) { m_effect = effect; }

    bool accepts(const events::Event& event) override;
    bool handle(const events::Event& event) override;
    void update(float dt) override;

protected:
    void on_draw(Lumo::Graphics& g) override;

private:
    ScreenEffect* m_effect;
};

} // namespace zorva::lumo
