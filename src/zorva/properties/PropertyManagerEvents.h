// Listener of a PropertyManager: the property window hears through it of new Properties,
// changed values and holders coming and going. Every operation is empty here.
#pragma once

namespace zorva::properties {

class Properties;
class Property;
class PropertyHolder;

class PropertyManagerEvents {
public:
    virtual ~PropertyManagerEvents() = default;
    virtual void on_properties_added(Properties*) {}
    virtual void on_property_changed(Property*) {}
    virtual void on_holder_created(PropertyHolder*) {}
    virtual void on_holder_destroyed(PropertyHolder*) {}
};

} // namespace zorva::properties
