// What the screen control answers for its screen, standing in until the screen control exists:
// its unit defines screen_of, and this file goes.
#include "zorva/lumo/controls/control_fixture.h"

namespace zorva::lumo {

const screens::Screen* screen_of(const Control& control) {
    const auto* root = dynamic_cast<const lumo_test::ScreenControlDouble*>(&control);
    return root ? root->m_screen : nullptr;
}

} // namespace zorva::lumo
