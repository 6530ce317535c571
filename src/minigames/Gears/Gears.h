// The gear-chain mini-game (type 0): axis points on a field, a turning start gear and a finish
// gear on two of them, free gears in a column beside; the player drags gears onto points until
// a chain of meshing gears joins start to finish. The chain model (meshing, the choice of the
// point a dropped gear settles on, the search along the chain) lives here beside the game; the
// turning itself is the gears'. For level designers an edit mode makes and removes points with
// the gears, and the points and ends are dumped as text to paste into the settings.
#pragma once

#include "minigames/base/MiniGameBase.h"
#include "zorva/math/Point2.h"

#include <memory>
#include <string>
#include <vector>

namespace zorva::gears {

class Gear;
struct GearsSettings;

struct AxisPoint {
    math::Point2<float> position;
    std::weak_ptr<Gear> gear; // expired: the point is free
};

class Gears : public game::lib::MiniGameBase {
public:
    enum Mode { play = 0, edit = 1 };

    Gears();
    // Stops the rotation sound.
    ~Gears() override;

    // Raises "Could not load image: " and the path when "/axis" or "/axis_busy" is missing.
    void
    create(const std::shared_ptr<game::lib::MiniGameSettingsBase>& settings,
           const std::shared_ptr<game::lib::MiniGamePrecomputeDataBase>& precompute_data) override;
    void draw(Lumo::Graphics& g) override;
    // As soon as a chain joins start and finish, a gear still moving onto its point included.
    bool complete() override;
    void release();

    // The developer keys.
    void set_mode(int mode);
    int mode() const;
    void toggle_teeth_outlines();
    // The points and ends as settings text, written through a temporary file and a rename; a
    // file that cannot be written is logged.
    void dump_points(const std::string& path);

    // For the gears; null before create.
    GearsSettings* settings() const;
    math::Point2<float> mouse_position() const;
    bool show_teeth_outlines() const;
    Gear* gear_under_mouse() const;
    const std::vector<std::shared_ptr<Gear>>& gears() const;
    const std::vector<AxisPoint>& points() const;

    // The chain model; point indices, -1 for none.
    void attach(Gear& gear);
    void detach(Gear& gear);
    bool can_attach(const Gear& gear) const;
    int point_of(const Gear& gear) const;
    int nearest_free_point(const Gear& gear) const;
    math::Point2<float> point_position(int index) const;
    std::shared_ptr<Gear> gear_ptr(const Gear& gear) const;
    // The gears on the points that mesh with the gear's, in point order; for a gear on a point.
    std::vector<std::weak_ptr<Gear>> neighbours_of(const Gear& gear, bool attached_only) const;
    bool is_driven(const Gear& gear) const;
    // Whether kinds a and b standing at those places mesh: r_a + r_b + h ≤ distance ≤ R_a + R_b.
    bool kinds_mesh_at(unsigned kind_a, unsigned kind_b, const math::Point2<float>& a,
                       const math::Point2<float>& b) const;
    bool points_mesh(int i, int j, bool attached_only) const;
    std::vector<int> meshing_points(int i, bool attached_only) const;
    // True for from == to, free or not.
    bool points_connected(int from, int to, bool attached_only) const;
    // The free point a released gear would settle on.
    int find_attach_point(const Gear& gear) const;

    struct Impl;

private:
    void on_update(float dt) override;
    void on_select_press() override;
    void on_select_release() override;
    void on_context_press() override {}
    void on_context_release() override {}

    std::unique_ptr<Impl> m;
};

} // namespace zorva::gears
