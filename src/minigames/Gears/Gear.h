// One gear of the gear-chain game: its picture and shadow, the four states of its trip between
// lying free and standing on an axis with the eased move between them, its transparency over
// free axes, picking and drawing, and its side of the chain: the engagement records it keeps for
// the gears that drive it and the turning it passes on to its neighbours. Held by shared
// reference in the game's list; points and records name it weakly. Main thread only.
#pragma once

#include "zorva/math/Box2.h"
#include "zorva/math/Point2.h"

#include <memory>
#include <vector>

namespace Lumo {
class Graphics;
class MemoryImage;
} // namespace Lumo

namespace zorva::gears {

class Gear;
class Gears;
struct GearsSettings;

// What a driven gear keeps for one gear that drives it.
struct GearConnection {
    static constexpr float k_unset = 3.1415927f; // the offsets before the first step

    bool connected = false;   // the teeth caught: the driven gear follows exactly
    bool approaching = false; // the required gap position last moved toward the actual one
    std::weak_ptr<Gear> source;
    math::Point2<float> source_position; // the source's position when the record was made
    float last_before = k_unset;
    float last_after = k_unset;
};

// A gear's records, at most one per source.
class GearConnections {
public:
    GearConnection* find(const Gear& source);
    GearConnection& find_or_add(const std::shared_ptr<Gear>& source);
    bool is_connected(const Gear& source);
    void set_connected(const std::shared_ptr<Gear>& source);
    // Whether the required gap position passed the actual one, given the required positions
    // before and after the source's step: the record turns connected then.
    void update_engagement(const std::shared_ptr<Gear>& source, float actual, float before,
                           float after);
    // Drops the records whose source is gone or has moved since.
    void prune();
    void clear() { m_records.clear(); }
    std::size_t size() const { return m_records.size(); }

private:
    std::vector<GearConnection> m_records;
};

// Where gear `driven`'s gap centre must lie, as an angle about `driven` from the line to the
// source, for it to mesh with `source` standing at that position with that angle; and where its
// nearest gap centre lies now. Both in [-π, π).
float required_gap_offset(const Gear& source, const Gear& driven,
                          const math::Point2<float>& source_position, float source_angle);
float gap_offset(const Gear& source, const Gear& driven,
                 const math::Point2<float>& source_position);

// One tooth of a kind about the gear's centre at angle 0: the base points P0 and P1 of the
// tooth on the base circle, the tip points T0 and T1, and P2 where the gap after it ends.
struct ToothShape {
    math::Point2<float> p0, t0, t1, p1, p2;
};
ToothShape tooth_shape(const GearsSettings& settings, unsigned kind, unsigned i);
// Whether the point, about the centre of a gear of the kind at angle 0, lies on the base disc or
// inside a tooth (P0, T0, T1, P1): what a picture of the kind fills.
bool on_gear_shape(const GearsSettings& settings, unsigned kind, const math::Point2<float>& point);

class Gear : public std::enable_shared_from_this<Gear> {
public:
    enum State { free = 0, attaching = 1, attached = 2, detaching = 3 };

    // Raises "Неверный тип шестеренки: " and the number for a kind outside the settings'.
    Gear(Gears& game, unsigned kind);
    ~Gear();
    Gear(const Gear&) = delete;
    Gear& operator=(const Gear&) = delete;

    void update(float dt);
    void draw_shadow(Lumo::Graphics& g);
    void draw(Lumo::Graphics& g);
    // The select button went down on the gear, or went up while it is caught.
    void on_catch();
    void on_release();

    void start_attaching(const math::Point2<float>& point);
    // At once, for the start and finish gears.
    void set_attached(const math::Point2<float>& point);
    void start_detaching();

    // By the picture's alpha (by the base circle without a picture).
    bool hit_test(const math::Point2<float>& point) const;
    // The picture's box about the centre; empty at (0, 0) without a picture.
    math::Box2<float> bounding_box() const;
    math::Point2<float> shadow_position() const;

    bool is_free() const { return m_state == free; }
    bool is_attached() const { return m_state == attached; }
    bool is_on_point() const { return m_state == attaching || m_state == attached; }
    bool is_caught() const { return m_caught; }
    State state() const { return m_state; }
    unsigned kind() const { return m_kind; }
    unsigned teeth() const;
    const GearsSettings& settings() const;
    float progress() const { return m_progress; }
    float alpha() const { return m_alpha; }

    const math::Point2<float>& position() const { return m_position; }
    void set_position(const math::Point2<float>& position) { m_position = position; }
    float angle() const { return m_angle; }
    GearConnections& connections() { return *m_connections; }

    // Turns the gear and, through the chain, the attached gears it meshes with.
    void rotate(float delta);
    // Passes this gear's step from old_angle on to every attached neighbour but `except`.
    void propagate_rotation(float old_angle, const Gear* except);
    // Follows the source's step from source_old_angle, once the teeth have caught.
    void drive_from(Gear& source, float source_old_angle);

private:
    void move_step_(float dt);
    void align_neighbours_(float step);
    void update_alpha_();
    Lumo::MemoryImage* teeth_outline_();
    void draw_centred_(Lumo::Graphics& g, Lumo::MemoryImage* image,
                       const math::Point2<float>& centre) const;

    Gears& m_game;
    unsigned m_kind;
    std::shared_ptr<Lumo::MemoryImage> m_image;         // null when the file is missing
    std::shared_ptr<Lumo::MemoryImage> m_shadow;        // the file's, or a generated disc
    std::shared_ptr<Lumo::MemoryImage> m_teeth_outline; // made on first use
    math::Point2<float> m_position;
    float m_angle = 0; // radians
    bool m_caught = false;
    math::Point2<float> m_catch_offset; // position minus the mouse when caught
    State m_state = free;
    float m_progress = 0; // of the current move, 0 to 1
    float m_move_speed = 0;
    math::Point2<float> m_move_from;
    math::Point2<float> m_move_to;
    std::unique_ptr<GearConnections> m_connections;
    float m_alpha = 255;
};

} // namespace zorva::gears
