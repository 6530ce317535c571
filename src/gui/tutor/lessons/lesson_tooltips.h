// What several level lessons build alike: a box tooltip over the whole owner control, and a
// region from a picture of the language skin.
#pragma once

#include "gui/tutor/TutorTooltip.h"
#include "zorva/math/Point2.h"

#include <memory>
#include <string>

namespace zorva::game {

class TutorManager;

// Close mode 0; empty when the owner has no control.
std::shared_ptr<gui::TutorTooltip> box_tooltip_over_owner(TutorManager& manager,
                                                          const std::wstring& text);
// No image where the picture is missing.
gui::TutorRegion skin_region(const std::string& image_path, const math::Point2<int>& position);

} // namespace zorva::game
