// The tests' way into the heads-up display's private part.
#pragma once

#include "gui/level/interface/Interface.h"
#include "gui/level/interface/Interface_Impl_.h"

namespace zorva::game::gui {

struct InterfaceTestAccess {
    using Impl = Interface::Impl_;
    static Impl& impl(Interface& hud) { return *hud.m; }
};

} // namespace zorva::game::gui
