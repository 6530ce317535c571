// The rising text with the amount of a win: the coin renderer shows it where a coin arrives, the
// purse at the mouse, the desktop for the bonus task. The caller adds it to the desktop.
#pragma once

#include "zorva/math/Point2.h"

#include <memory>

namespace zorva::game::gui {

class BasicGameRenderer;
class GameDesktop;
class TextRenderer;

// The language skin's "menu/game/pop_up_score" with "%score%" replaced, else "+<score>!", in
// the common skin's font "pop_up_score" and colour; without the font nothing shows.
std::shared_ptr<TextRenderer> create_pop_up_score_renderer(GameDesktop& desktop, int score,
                                                           const math::Point2<int>& point);
// The same, for callers that keep renderers by their base.
std::shared_ptr<BasicGameRenderer>
create_pop_up_score_basic_renderer(GameDesktop& desktop, int score, const math::Point2<int>& point);

} // namespace zorva::game::gui
