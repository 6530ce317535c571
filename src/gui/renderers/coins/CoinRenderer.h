// One coin of a prize flying from the mouse to the display's coin area: it speeds up on a
// curved path, sheds stars behind it, and on arrival credits its coins, shows the amount rising
// and bursts. The purse releases the coins; they draw through the level's one coins drawer.
// A coin holds the level's end back while it flies.
#pragma once

#include "gui/renderers/BasicRenderer.h"
#include "logic/actions/GamePacketClient.h"
#include "logic/objdata/curves/InterpolatorsManager.h"
#include "lumo/spots/AnimationSpot.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Lumo {
class Image;
}

namespace zorva::game::gui {

class CoinsDrawerRenderer;

// The common skin's coin values, read and checked in one go so that nothing raises later.
struct CoinSkin {
    // Needed for a coin to fly at all.
    bool complete = false;
    int coin_num_rows = 1;
    float speed = 0.0f;
    float acceleration = 0.0f;
    float animation_time = 0.0f;
    // The stars are shed only with all their values.
    bool has_stars = false;
    float stars_per_sec = 0.0f;
    float star_speed = 0.0f;
    float star_accel = 0.0f;
    float star_play_time = 0.0f;
    std::string star_file;
    int star_num_rows = 1;
    // The burst on arrival needs its own values.
    bool has_explosion = false;
    // The node and attribute of each value missing, in reading order.
    std::vector<std::string> missing;
};

CoinSkin read_coin_skin();
// The node and attribute of the first value of "menu/game/PurseRenderer" and of the coin
// itself that a purse needs and the skin lacks; empty when it lacks none.
std::string missing_purse_value();
// The amount to the current campaign player's score as coins; without a player it is logged
// and nothing is paid.
void credit_coins(int amount);

class CoinRenderer : public BasicGameRenderer {
public:
    static constexpr std::int32_t k_layer = -1;
    static constexpr std::int32_t k_order = 850000000;

    // A coin whose skin gives it no speed credits its value at once and does not fly.
    CoinRenderer(GameDesktop& desktop, int value);
    // Credits what was not credited; an arrived coin also shows its amount and bursts.
    ~CoinRenderer() override;

    bool is_finished() override;
    void draw(Lumo::Graphics& g) override;
    void draw_under(Lumo::Graphics& g) override;
    void update(float dt) override;
    bool visible_when_locked() const override;

    int value() const { return m_value; }
    float speed() const { return m_speed; }
    float start_speed() const { return m_start_speed; }
    float acceleration() const { return m_acceleration; }
    const logic::InterpolatorsManager& path() const { return m_path; }
    const std::multiset<float>& star_times() const { return m_star_times; }
    // The path has run past its end.
    bool arrived() const;

private:
    void emit_star_(CoinsDrawerRenderer& drawer);
    void on_level_left_();
    // The end of a coin that arrived: its pop-up, its burst and its sound.
    void show_arrival_(int value);

    logic::GamePacketClient m_client; // the level-complete question and the level's close
    logic::InterpolatorsManager m_path;
    lumo::AnimationSpot m_spot;
    std::shared_ptr<Lumo::Image> m_image; // the coin's frames; empty when it could not load
    CoinSkin m_skin;
    int m_value;                // coins not yet credited
    float m_start_speed = 0.0f; // pixels per second, at which the path's keys are timed
    float m_speed = 0.0f;
    float m_acceleration = 0.0f;
    bool m_grounded = false;           // credited at construction, never flies
    std::multiset<float> m_star_times; // on the coins drawer's particle clock
};

} // namespace zorva::game::gui
