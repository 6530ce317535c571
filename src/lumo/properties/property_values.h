// The typed reads of points, sizes and colours over any property holder, beside the holder's own
// get_bool, get_int and get_float: the default goes in as its text form, the stored text comes
// back as the value. Skins register their values this way; spots and controls bind updaters.
#pragma once

#include "framework/graphics/drawing/Color.h"
#include "zorva/math/Dimensions2.h"
#include "zorva/math/Point2.h"
#include "zorva/properties/PropertyHolder.h"

#include <string>

namespace zorva::lumo {

// A holder without a property set answers the default, registers nothing and calls no updater.
// A stored text with fewer than two numbers reads as the default.
math::Point2<int> point_value(properties::PropertyHolder& holder, const std::string& name,
                              const math::Point2<int>& default_value,
                              const properties::PropertyHolder::Updater& updater = {});
math::Dimensions2<int> dimensions_value(properties::PropertyHolder& holder, const std::string& name,
                                        const math::Dimensions2<int>& default_value,
                                        const properties::PropertyHolder::Updater& updater = {});
// A stored text with fewer than three numbers reads as opaque black; components are not cut to
// 0-255 here (the colour updater cuts them).
Lumo::Color color_value(properties::PropertyHolder& holder, const std::string& name,
                        const Lumo::Color& default_value,
                        const properties::PropertyHolder::Updater& updater = {});

} // namespace zorva::lumo
