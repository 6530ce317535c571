// The two property managers registered and published for one test, over files in the sandbox's
// current folder; helpers to put and read values without going through a holder.
#pragma once

#include "lumo/lumo_fixture.h"

#include "lumo/properties/property_managers.h"
#include "zorva/properties/Properties.h"
#include "zorva/properties/Property.h"
#include "zorva/properties/property_manager_ids.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace lumo_test {

class PropertyRegistryTest : public LumoTest {
protected:
    void SetUp() override {
        LumoTest::SetUp();
        m_registry = std::make_unique<zorva::lumo::PropertyManagerRegistry>();
        m_common = m_registry->register_manager(zorva::properties::common_property_manager_id,
                                                "properties.xml");
        m_lang = m_registry->register_manager(zorva::properties::lang_property_manager_id,
                                              "properties_en.xml");
        zorva::lumo::publish_property_managers(m_registry.get());
    }
    void TearDown() override {
        zorva::lumo::publish_property_managers(nullptr);
        m_registry.reset();
        LumoTest::TearDown();
    }

    static void put(zorva::properties::PropertyManager* manager, const std::string& set,
                    const std::string& name, const std::string& value) {
        zorva::properties::Properties* found = manager->find_properties(set);
        if (!found)
            found = manager->create_properties(set);
        found->add_property(std::make_shared<zorva::properties::Property>(name, value));
    }
    // The stored text, or nullopt when the set or the property is missing.
    static std::optional<std::string> value(zorva::properties::PropertyManager* manager,
                                            const std::string& set, const std::string& name) {
        zorva::properties::Properties* found = manager->find_properties(set);
        zorva::properties::Property* property = found ? found->own_property(name) : nullptr;
        if (!property)
            return std::nullopt;
        return property->value();
    }

    std::unique_ptr<zorva::lumo::PropertyManagerRegistry> m_registry;
    zorva::lumo::LumoPropertyManager* m_common = nullptr;
    zorva::lumo::LumoPropertyManager* m_lang = nullptr;
};

} // namespace lumo_test
