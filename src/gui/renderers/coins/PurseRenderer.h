// The purse that turns the coin prize of a taken object into flying coins: it hangs at the
// mouse, empties over a short time and releases the prize's coins on the way, sharing the prize
// among them. A prize that comes while it shows refills it. The take handler asks whether purses
// are used and makes one when no living purse claimed the prize. It holds the level's end back
// while it shows.
#pragma once

#include "gui/renderers/BasicRenderer.h"
#include "logic/actions/GamePacketClient.h"
#include "lumo/spots/AnimationSpot.h"
#include "zorva/math/Vector2.h"

#include <memory>
#include <vector>

namespace Lumo {
class Image;
}

namespace zorva::game::gui {

// The common skin's "menu/game/PurseRenderer" "enable"; false when absent.
bool purse_enabled();
// A purse for the prize. When the skin lacks a value the purse or its coins need, the prize is
// credited at once and there is no purse (logged once per level).
std::shared_ptr<BasicGameRenderer> create_purse_renderer(GameDesktop& desktop, int prize);

class PurseRenderer : public BasicGameRenderer {
public:
    static constexpr std::int32_t k_layer = -1;
    static constexpr std::int32_t k_order = 950000000;

    PurseRenderer(GameDesktop& desktop, int prize);
    // Credits the coins not handed to a coin.
    ~PurseRenderer() override;

    bool is_finished() override;
    void draw(Lumo::Graphics& g) override;
    void draw_under(Lumo::Graphics& g) override;
    void update(float dt) override;
    bool visible_when_locked() const override;

    // Full again with "coins_all" coins to release, the prize added to the value.
    void add_prize(int prize);

    float fill() const { return m_fill; }
    unsigned coins_left() const { return m_coins_left; }
    int value() const { return m_value; }
    int prize_count() const { return m_prize_count; }
    const std::vector<float>& thresholds() const { return m_thresholds; }
    const lumo::AnimationSpot& spot() const { return m_spot; }

private:
    void on_prize_(logic::GameAction& action);
    void release_coin_();

    logic::GamePacketClient m_client; // the prizes, the level-complete question, the close
    lumo::AnimationSpot m_spot;       // its time follows the fill
    std::shared_ptr<Lumo::Image> m_image;
    int m_coins_all = 0;             // coins per prize; below 1 the purse releases none
    float m_unfilling_speed = 0.0f;  // fill lost per second; 0 or less empties it at once
    math::Vector2<int> m_shift;      // of the picture from the mouse
    float m_fill = 1.0f;             // 1 full, 0 empty
    std::vector<float> m_thresholds; // ascending, one per coin still to release
    unsigned m_coins_left = 0;
    int m_value = 0; // coins of the prizes not handed to a coin yet
    int m_prize_count = 0;
};

} // namespace zorva::game::gui
