// The holders of a rectangle: the properties "position" and "dimensions" of one holder name,
// which the visual holders manager shows as a frame, drags and aligns, and which the property
// window edits. The bound forms (spot and control holders) apply every change to their visual.
#pragma once

#include "lumo/properties/LumoPropertyHolder.h"
#include "zorva/math/Dimensions2.h"
#include "zorva/math/Point2.h"

#include <string>

namespace zorva::lumo {

class RectanglePropertyHolderBase : public LumoPropertyHolder {
public:
    using LumoPropertyHolder::LumoPropertyHolder;

    // Keep these in this order after get_value.
    virtual math::Point2<int> position() = 0;
    virtual math::Dimensions2<int> dimensions() = 0;
    // Through Property::set_value, so a bound visual follows and an equal value changes nothing.
    virtual void set_position(const math::Point2<int>& position) = 0;
    virtual void set_dimensions(const math::Dimensions2<int>& size) = 0;
    // Where the frame is drawn, in window coordinates, and whether it is drawn at all.
    virtual math::Point2<int> screen_position() = 0;
    virtual bool is_shown() = 0;
};

class RectanglePropertyHolder : public RectanglePropertyHolderBase {
public:
    // With the fallback rectangle (0, 0), 50 by 50 for whatever is not stored yet.
    RectanglePropertyHolder(const std::string& name, bool common);
    RectanglePropertyHolder(const std::string& name, const std::string& manager_id);
    RectanglePropertyHolder(const std::string& name, const char* manager_id)
        : RectanglePropertyHolder(name, std::string(manager_id)) {}
    // With that rectangle; a width or height of 0 or less becomes 50.
    RectanglePropertyHolder(const std::string& name, const math::Point2<int>& position,
                            const math::Dimensions2<int>& size, bool common);
    RectanglePropertyHolder(const std::string& name, const math::Point2<int>& position,
                            const math::Dimensions2<int>& size, const std::string& manager_id);
    RectanglePropertyHolder(const std::string& name, const math::Point2<int>& position,
                            const math::Dimensions2<int>& size, const char* manager_id)
        : RectanglePropertyHolder(name, position, size, std::string(manager_id)) {}
    // Leaves the visual holders manager; the properties stay.
    ~RectanglePropertyHolder() override;

    math::Point2<int> position() override;
    math::Dimensions2<int> dimensions() override;
    void set_position(const math::Point2<int>& position) override;
    void set_dimensions(const math::Dimensions2<int>& size) override;
    // Its position; always shown.
    math::Point2<int> screen_position() override;
    bool is_shown() override;

    static constexpr int k_fallback_size = 50;

protected:
    // Joins the visual holders manager when there is one, then creates whichever of the two
    // properties is missing from the rectangle.
    void init_rectangle(const math::Point2<int>& position, const math::Dimensions2<int>& size);

private:
    void set_text_(const std::string& name, const std::string& text);
};

} // namespace zorva::lumo
