// One piece of the pipe assembly: its picture and shadow, its place, its joints on its four
// sides, and the state machine that takes it from lying loose through being dragged, sliding into
// place and welding to welded, and back through being pulled off or falling off. Its tint shows
// what it is connected to; the welding sparks running along its seams are its AttachingEffects.
// Owned by its game, which gives it the services it needs. Main thread only.
#pragma once

#include "framework/graphics/drawing/Color.h"
#include "lib/motion/Motion1D.h"
#include "lumo/spots/AnimationSpot.h"
#include "minigames/pipe_move/PipeMovePrecomputeData.h"
#include "zorva/math/Box2.h"
#include "zorva/math/Point2.h"

#include <array>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace Lumo {
class Graphics;
class Image;
} // namespace Lumo

namespace zorva::pipe_move {

class PipeMove;
class PipeMoveElement;

// The box a dragged piece stays in: (0, 0) to screen/@lx × screen/@ly.
math::Point2<int> pipe_screen_size();

// One joint: the piece, its side (0 top, 1 left, 2 bottom, 3 right) and its index on that side.
struct ConnectionId {
    std::weak_ptr<PipeMoveElement> element;
    int side = 0;
    int index = 0;
};

// The joint of the piece being placed, and the joint of the assembly it meets.
struct Connection {
    ConnectionId first;
    ConnectionId second;
};

// Ordered by x, then y.
struct PointOrder {
    bool operator()(const math::Point2<int>& a, const math::Point2<int>& b) const {
        return a.x != b.x ? a.x < b.x : a.y < b.y;
    }
};

struct AttachResult {
    math::Point2<int> position; // the top-left corner the piece would take
    std::vector<Connection> connections;
};

using AttachResults = std::map<math::Point2<int>, std::vector<Connection>, PointOrder>;

class PipeMoveElement : public std::enable_shared_from_this<PipeMoveElement> {
public:
    enum ImageState {
        image_state_not_attached = 0,
        image_state_attached = 1,
        image_state_attaching = 2,
        image_state_detaching = 3,
    };

    struct Joint {
        math::Point2<int> first;
        math::Point2<int> second;
        Lumo::Color color;
        ConnectionId partner; // empty while open
    };

    struct Side {
        math::Point2<int> from;
        math::Point2<int> to;
        math::Point2<int> direction;
        std::vector<Joint> joints;
    };

    // The spark that runs along one seam while the piece welds.
    class AttachingEffect {
    public:
        AttachingEffect(PipeMoveElement& element, const Connection& connection);
        void update(float dt);
        void draw(Lumo::Graphics& graphics);
        int side() const { return m_side; }
        int index() const { return m_index; }
        const lumo::AnimationSpot& spot() const { return m_spot; }

    private:
        PipeMoveElement* m_element;
        int m_side;
        int m_index;
        std::shared_ptr<Lumo::Image> m_image;
        lumo::AnimationSpot m_spot;
    };

    PipeMoveElement(PipeMove& game, std::shared_ptr<Lumo::Image> image,
                    std::shared_ptr<Lumo::Image> shadow, const math::Point2<int>& start,
                    int creation_number);
    ~PipeMoveElement();

    // Each joint goes to the side it faces out of; one that faces no side is dropped ("success").
    void set_joints(const std::vector<JointData>& joints);
    // A begin or end piece: welded at its place in the pipe picture for the whole game.
    void make_fixed(const math::Point2<int>& place);

    // On the game's select press: whether the piece took hold.
    bool catch_element();
    void release_element();
    void update(float dt);
    void draw(Lumo::Graphics& graphics);
    void draw_shadow(Lumo::Graphics& graphics);
    void draw_effects(Lumo::Graphics& graphics);
    // A pixel of alpha 10 or more at the game point.
    bool hit(const math::Point2<int>& point) const;
    float scale() const;
    Lumo::Color target_tint() const;
    // The tint takes its target at once, as a fixed piece's does once both fixed pieces exist.
    void jump_to_target_tint() { m_tint = target_tint(); }

    // Torn off the assembly without sliding, its shadow lifted: the game's disconnect.
    void fall_off(const math::Point2<int>& point);
    // Welds into the target's place at once; the game then looks for a fitting loose neighbour.
    void start_welding(const AttachResult& target);

    int image_state() const { return m_image_state; }
    bool is_attached() const { return m_attached; }
    bool is_catched() const { return m_catched; }
    bool is_fixed() const { return m_fixed; }
    bool is_welding() const { return m_welding; }
    int sort_key() const { return m_sort_key; }
    void set_sort_key(int key);
    const math::Point2<float>& position() const { return m_position; }
    void set_position(const math::Point2<float>& position) { m_position = position; }
    const math::Point2<float>& shadow_position() const { return m_shadow_position; }
    math::Point2<int> rounded_position() const;
    const Lumo::Color& tint() const { return m_tint; }
    // Where the piece lies in the finished pipe's picture.
    const math::Point2<int>& place() const { return m_place; }
    void set_place(const math::Point2<int>& place) { m_place = place; }
    const std::shared_ptr<Lumo::Image>& image() const { return m_image; }
    float weld_progress() const { return m_weld_progress; }
    const std::vector<std::shared_ptr<AttachingEffect>>& welding_effects() const {
        return m_welding_effects;
    }
    const AttachResult& attach_target() const { return m_attach_target; }
    // Where the image lands on screen, through its scale.
    math::Box2<float> frame_rect();
    std::array<Side, 4>& sides() { return m_sides; }
    const std::array<Side, 4>& sides() const { return m_sides; }

private:
    struct ShiftMover {
        void start(const math::Point2<float>& vector, const game::lib::MotionParams& params);
        void update(float dt, math::Point2<float>& point);
        bool finished() const { return motion.complete(); }
        math::Point2<float> direction;
        game::lib::Motion1D motion;
        float last_value = 0;
    };

    void start_attaching_(const AttachResult& target);
    void arrived_(const AttachResult& target);
    void welded_(const AttachResult& target);
    void start_detaching_(bool pulled);
    void detached_(const math::Point2<int>& point);
    void place_at_(const AttachResult& target);
    void drop_effects_();
    void set_follower_(bool active);
    // The image spot at the piece's scale, tint and position, as it draws.
    void place_image_spot_();
    void follow_cursor_();
    int sort_key_of_second_(const AttachResult& target) const;

    PipeMove& m_game;
    int m_image_state = image_state_not_attached;
    bool m_attached = false;
    bool m_catched = false;
    bool m_fixed = false;
    bool m_weld_on_arrival = false;
    bool m_welding = false;
    std::shared_ptr<Lumo::Image> m_image;
    Lumo::Color m_tint = Lumo::Color::White;
    std::shared_ptr<Lumo::Image> m_shadow; // may be empty
    lumo::AnimationSpot m_image_spot;
    lumo::AnimationSpot m_shadow_spot;
    math::Point2<float> m_position;
    math::Point2<float> m_shadow_position;
    math::Point2<int> m_place;
    int m_sort_key = 0;
    std::array<Side, 4> m_sides;
    AttachResult m_attach_target;
    math::Point2<int> m_grab_point;
    float m_weld_progress = 0;
    std::vector<std::shared_ptr<AttachingEffect>> m_welding_effects;
    ShiftMover m_position_mover;
    ShiftMover m_shadow_mover;
    bool m_follower_active = false;
    math::Point2<int> m_follower_last;
};

} // namespace zorva::pipe_move
