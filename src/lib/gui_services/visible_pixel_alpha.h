// The alpha from which a pixel of an object's image counts as visible: hit tests and outlines
// compare image alphas with it. A value of the common skin, read once.
#pragma once

namespace zorva::game::gui {

// "visible_pixel_alpha" of "menu/game" in the common skin, read on the first call and kept; a
// first call that raises (no common skin yet, no value) is retried by the next one.
float visible_pixel_alpha();

} // namespace zorva::game::gui
