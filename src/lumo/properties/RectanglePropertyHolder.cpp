/*
 * Stores a rectangle as two text properties of its holder and turns them into numbers on each
 * read. Every constructor ends in init_rectangle, which joins the visual holders manager and has
 * the typed reads fill in missing properties. The getters go through the same typed reads, and the
 * setters format their value and pass it to set_text_. No copy of the rectangle is kept here, so
 * an edit made elsewhere shows at the next read.
 */
#include "lumo/properties/RectanglePropertyHolder.h"

#include "lumo/editor/LumoVisualHoldersManager.h"
#include "lumo/properties/property_text.h"
#include "lumo/properties/property_values.h"
#include "zorva/properties/Properties.h"
#include "zorva/properties/Property.h"

namespace zorva::lumo {

namespace {

const math::Point2<int> k_fallback_position{0, 0};
const math::Dimensions2<int> k_fallback_dimensions{RectanglePropertyHolder::k_fallback_size,
                                                   RectanglePropertyHolder::k_fallback_size};

// Each side is judged alone: 0 by 120 becomes 50 by 120. Only the constructors that take a size
// use this; set_dimensions writes its numbers as given.
math::Dimensions2<int> usable_(const math::Dimensions2<int>& size) {
    const int fallback = RectanglePropertyHolder::k_fallback_size;
    return {size.width > 0 ? size.width : fallback, size.height > 0 ? size.height : fallback};
}

} // namespace

RectanglePropertyHolder::RectanglePropertyHolder(const std::string& name, bool common)
    : RectanglePropertyHolderBase(name, common) {
    init_rectangle(k_fallback_position, k_fallback_dimensions);
}

RectanglePropertyHolder::RectanglePropertyHolder(const std::string& name,
                                                 const std::string& manager_id)
    : RectanglePropertyHolderBase(name, manager_id) {
    init_rectangle(k_fallback_position, k_fallback_dimensions);
}

RectanglePropertyHolder::RectanglePropertyHolder(const std::string& name,
                                                 const math::Point2<int>& position,
                                                 const math::Dimensions2<int>& size, bool common)
    : RectanglePropertyHolderBase(name, common) {
    init_rectangle(position, usable_(size));
}

RectanglePropertyHolder::RectanglePropertyHolder(const std::string& name,
                                                 const math::Point2<int>& position,
                                                 const math::Dimensions2<int>& size,
                                                 const std::string& manager_id)
    : RectanglePropertyHolderBase(name, manager_id) {
    init_rectangle(position, usable_(size));
}

RectanglePropertyHolder::~RectanglePropertyHolder() {
    if (LumoVisualHoldersManager* manager = LumoVisualHoldersManager::instance())
        manager->unregister_holder(this);
}

// Runs inside the constructors, so a virtual call made from here reaches this class's version and
// not one of a class derived from it.
void RectanglePropertyHolder::init_rectangle(const math::Point2<int>& position,
                                             const math::Dimensions2<int>& size) {
    if (LumoVisualHoldersManager* manager = LumoVisualHoldersManager::instance())
        manager->register_holder(this);
    // The reads are made for their side effect and the results are dropped. The arguments are only
    // defaults: with "10; 20" already stored, a position of (5, 5) leaves (10, 20) in place.
    point_value(*this, "position", position);
    dimensions_value(*this, "dimensions", size);
}

math::Point2<int> RectanglePropertyHolder::position() {
    return point_value(*this, "position", k_fallback_position);
}

math::Dimensions2<int> RectanglePropertyHolder::dimensions() {
    return dimensions_value(*this, "dimensions", k_fallback_dimensions);
}

void RectanglePropertyHolder::set_position(const math::Point2<int>& position) {
    set_text_("position", to_property_text(position));
}

void RectanglePropertyHolder::set_dimensions(const math::Dimensions2<int>& size) {
    set_text_("dimensions", to_property_text(size));
}

math::Point2<int> RectanglePropertyHolder::screen_position() {
    return position();
}

bool RectanglePropertyHolder::is_shown() {
    return true;
}

// Shared by both setters; without a property set the new value is dropped. The new text is also
// the default of the read, so a property that is missing can start out with it.
void RectanglePropertyHolder::set_text_(const std::string& name, const std::string& text) {
    if (!properties())
        return;
    // Read first, so that a value moved to the other manager comes back before it changes.
    get_value(name, text, {});
    // The set is asked for again, not kept from the check above, because the read may move the
    // property and a move can free a set.
    if (properties::Property* property = properties()->find_property(name))
        property->set_value(text);
}

} // namespace zorva::lumo
