#include "gui/level/interface/BonusTaskInterface.h"

namespace zorva::game::gui {

BonusTaskInterface::BonusTaskInterface(GameDesktop& desktop, core::Session&)
    : InterfaceElementBasicRenderer(desktop, -1, k_order) {}

BonusTaskInterface::~BonusTaskInterface() = default;

bool BonusTaskInterface::is_finished() {
    return false;
}

void BonusTaskInterface::draw(Lumo::Graphics&) {}

void BonusTaskInterface::draw_under(Lumo::Graphics&) {}

void BonusTaskInterface::update(float) {}

void BonusTaskInterface::reset() {}

void BonusTaskInterface::on_select_press(const math::Point2<int>&) {}

void BonusTaskInterface::on_context_press(const math::Point2<int>&) {}

math::Box2<int> BonusTaskInterface::box() const {
    return {};
}

bool BonusTaskInterface::active() const {
    return false;
}

} // namespace zorva::game::gui
