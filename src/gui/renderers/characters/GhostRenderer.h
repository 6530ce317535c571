// The gui side of one ghost of the wrong-click penalty: the desktop's foul handling makes one with
// a ghost taken from the display, which then drifts big over the scene while the level's time
// record runs faster, until the player has clicked its life away. The desktop keeps a weak list
// of its ghost renderers beside the renderer list: its click road hands each click to them, its
// cursor choice asks them whether they are aimed at, and a failed level waits for the last one
// to go. Clicks on the scene's objects stay off while one lives.
#pragma once

#include "gui/renderers/BasicRenderer.h"
#include "lib/images/ImagesCache.h"

#include "zorva/math/Point2.h"

#include <memory>

namespace zorva::game::gui {

class Ghost;

class GhostRenderer : public BasicGameRenderer {
public:
    static constexpr std::int32_t k_layer = -1;
    static constexpr std::int32_t k_order = 930000000;
    // Where the life bar rests out of view.
    static constexpr int k_life_bar_hidden_offset = 150;

    // Sets the ghost up over the desktop's free playing area with the big picture and holds
    // game input off until the renderer goes.
    GhostRenderer(GameDesktop& desktop, std::shared_ptr<Ghost> ghost);
    ~GhostRenderer() override;

    // Once the beaten ghost has vanished.
    bool is_finished() override;
    // The ghost, then the life bar sliding in or out below the playing area.
    void draw(Lumo::Graphics& g) override;
    void draw_under(Lumo::Graphics& g) override;
    // The speed-up after a hit, the ghost's flight, and the level's time record running faster
    // while the ghost lives.
    void update(float dt) override;
    bool visible_when_locked() const override;

    // From the desktop's click road: a hit takes life, boosts the speed and shows the kick
    // cursor; a ghost still appearing or beaten ignores clicks.
    virtual void on_click(const math::Point2<int>& point);
    // Asked by the desktop's cursor choice: a ghost that may be clicked and lies under the
    // point shows the aiming cursor. A ghost that has not appeared is neither.
    virtual bool is_vulnerable() const;
    virtual bool hit(const math::Point2<int>& point) const;

    const std::shared_ptr<Ghost>& ghost() const { return m_ghost; }
    float life() const { return m_life; }
    float speed_k() const { return m_speed_k; }
    float boost_time() const { return m_boost_time; }

    // The values all ghost renderers share: the speed read last, and the life bar's slide,
    // which goes on from where the previous ghost left it.
    static float average_speed();
    static int life_bar_offset();

private:
    std::shared_ptr<Ghost> m_ghost;
    float m_life = 1.0f;       // 0 once beaten
    float m_speed_k = 1.0f;    // the factor on the average speed
    float m_boost_time = 0.0f; // seconds of full speed-up left
    lib::ImagesCache m_images; // the ghost's and the life bar's pictures
};

} // namespace zorva::game::gui
