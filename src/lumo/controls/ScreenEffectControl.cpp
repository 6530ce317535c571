/*
 * Hands update and draw on to the effect it points at and skips both while that pointer is null;
 * input is accepted and reported as handled even then, whatever the event.
 */
#include "lumo/controls/ScreenEffectControl.h"

#include "lumo/effects/ScreenEffect.h"

namespace zorva::lumo {

ScreenEffectControl::ScreenEffectControl(ScreenEffect* effect) : m_effect(effect) {}

ScreenEffectControl::~ScreenEffectControl() = default;

bool ScreenEffectControl::accepts(const events::Event&) {
    return true;
}

bool ScreenEffectControl::handle(const events::Event&) {
    return true;
}

void ScreenEffectControl::update(float dt) {
    if (m_effect)
        m_effect->update(dt);
}

void ScreenEffectControl::on_draw(Lumo::Graphics& g) {
    if (m_effect)
        m_effect->draw(g);
}

} // namespace zorva::lumo
