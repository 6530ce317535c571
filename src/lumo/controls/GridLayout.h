// Places controls and spots in a table described in a skin XML file: rows of cells with an
// alignment and paddings each, cells merged across rows and columns by sharing a name. Build one
// in a set-up function, hand it the contents by cell name and let it go: it lays out on request
// or, at the latest, when it is destroyed. The contents are moved, never resized or owned.
#pragma once

#include "zorva/math/Box2.h"
#include "zorva/math/Dimensions2.h"
#include "zorva/math/Point2.h"

#include <memory>
#include <string>

namespace Lumo {
class Graphics;
}

namespace zorva::lumo {

class Control;
class BasicSpot;

class GridLayout {
public:
    // The file is parsed once per run and shared by every grid built from it; a missing file or
    // node gives an empty grid that ignores its contents.
    GridLayout(const std::string& file_path, const std::string& node_path);
    // Lays out when no layout ran since the last content change.
    ~GridLayout();
    GridLayout(const GridLayout&) = delete;
    GridLayout& operator=(const GridLayout&) = delete;

    // An unknown name changes nothing; a cell holds one content, control or spot.
    void set_control(Control* control, const std::string& name);
    void set_spot(BasicSpot* spot, const std::string& name);

    void layout();

    const math::Point2<int>& position() const;
    // The extent the placed contents reach, from (0, 0).
    const math::Dimensions2<int>& dimensions() const;
    // The whole merged region of the name, paddings included; empty for an unknown name.
    math::Box2<int> cell_box(const std::string& name) const;
    // The outline of every region in the graphics' colour, to see the table while tuning it.
    void draw_cells(Lumo::Graphics& g) const;

private:
    struct Impl_;
    std::unique_ptr<Impl_> m_impl;
};

} // namespace zorva::lumo
