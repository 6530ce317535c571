/*
 * Does-nothing defaults for both effect classes: since the base calculate returns false, an effect
 * that overrides nothing is started, draws nothing and is stopped again at its screen's next
 * calculate.
 */
#include "lumo/effects/ScreenEffect.h"

namespace zorva::lumo {

ScreenEffect::ScreenEffect(BasicScreen* screen) : m_screen(screen) {}
ScreenEffect::~ScreenEffect() = default;
void ScreenEffect::stop() {}
void ScreenEffect::start() {}
bool ScreenEffect::calculate() {
    return false;
}
void ScreenEffect::update(float) {}
void ScreenEffect::draw(Lumo::Graphics&) {}

PushScreenEffect::~PushScreenEffect() = default;
void PushScreenEffect::stop() {}
void PushScreenEffect::start() {}
void PushScreenEffect::update(float) {}
void PushScreenEffect::draw(Lumo::Graphics&) {}
bool PushScreenEffect::advance(float) {
    return false;
}

} // namespace zorva::lumo
