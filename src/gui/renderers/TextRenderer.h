// A few lines of text at a point of the level that drift upward and fade out over three seconds:
// the pop-up scores of taken objects and coins, and the bonus task's failure text. The motion
// and timing are fixed; the caller chooses the layer, the lines, the point, the font and the
// colour, and adds the renderer to the desktop.
#pragma once

#include "framework/graphics/drawing/Color.h"
#include "gui/renderers/BasicRenderer.h"
#include "logic/actions/GamePacketClient.h"
#include "zorva/math/Point2.h"

#include <string>
#include <vector>

namespace Lumo {
class Font;
}

namespace zorva::game::gui {

class TextRenderer : public BasicGameRenderer {
public:
    static constexpr std::int32_t k_order = 900000000;
    static constexpr float k_life = 3.0f;
    static constexpr float k_alpha_speed = -85.0f; // per second: 255 over the life
    static constexpr float k_drift_y = -15.0f;     // pixels per second, upward

    // The position is the horizontal centre and the baseline of the last line; the colour's
    // alpha is not used, the text fades by its own. Without a font it is finished at once.
    TextRenderer(GameDesktop& desktop_, std::int32_t layer_, std::vector<std::wstring> lines,
                 const math::Point2<float>& position, Lumo::Font* font, int red, int green,
                 int blue, int alpha);
    ~TextRenderer() override;

    // While false the level may not complete: a coin's pop-up score holds the end back until it
    // has faded.
    void set_allow_level_complete(bool allow);
    bool allow_level_complete() const { return m_allow_level_complete; }

    bool is_finished() override;
    // The last line on the baseline, the earlier ones stacked above it, each centred.
    void draw(Lumo::Graphics& g) override;
    void draw_under(Lumo::Graphics& g) override;
    void update(float dt) override;
    bool visible_when_locked() const override;

    const std::vector<std::wstring>& lines() const { return m_lines; }
    const math::Point2<float>& position() const { return m_position; }
    Lumo::Font* font() const { return m_font; }
    const Lumo::Color& color() const { return m_color; }
    float alpha() const { return m_alpha; }

private:
    logic::GamePacketClient m_client; // on the session's sender: the level-complete question
    bool m_allow_level_complete = true;
    std::vector<std::wstring> m_lines; // in reading order
    math::Point2<float> m_position;
    float m_life = k_life;  // seconds left
    Lumo::Font* m_font;     // not owned
    Lumo::Color m_color;    // red, green and blue drawn; alpha ignored
    float m_alpha = 255.0f; // the fading alpha
};

} // namespace zorva::game::gui
