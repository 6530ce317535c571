// The application layer's savers when the new file cannot take the old one's place: each says so
// and leaves neither a temporary file nor a changed target behind.
#include "lumo/lumo_fixture.h"

#include "lumo/config/ConfigStore.h"
#include "lumo/properties/LumoPropertyManager.h"
#include "lumo/xml/XmlNodeReader.h"
#include "zorva/properties/Properties.h"
#include "zorva/properties/Property.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

class FailedSaveTest : public lumo_test::LumoTest {};

TEST_F(FailedSaveTest, ARenameThatFailsIsAFailedSaveWithNoTemporaryFileLeft) {
    struct Saver {
        const char* name;
        std::function<bool(const std::string& path)> save; // true when it reported success
    } savers[] = {
        {"document",
         [](const std::string& path) {
             zorva::lumo::xml::XmlNodeReader document;
             document.set_value("root/item", "v", L"1");
             return document.save(path);
         }},
        {"configuration",
         [](const std::string& path) {
             zorva::lumo::ConfigStore store;
             store.add("app/@dt", "0.032");
             return store.save(path);
         }},
        {"property file",
         [this](const std::string& path) {
             zorva::lumo::LumoPropertyManager manager;
             manager.create_properties("s")->add_property(
                 std::make_shared<zorva::properties::Property>("v", "1"));
             const std::size_t before = boxes().size();
             manager.save(path.c_str());
             return boxes().size() == before; // a failure is shown, never passed over
         }},
    };
    for (const Saver& saver : savers) {
        SCOPED_TRACE(saver.name);
        const std::string path = std::string(saver.name) + ".xml";
        // A folder holds the target's name: the temporary file is written, its rename fails.
        std::filesystem::create_directories(native(path) + "/inside");
        EXPECT_FALSE(saver.save(path));
        EXPECT_TRUE(std::filesystem::is_directory(native(path) + "/inside"));
        EXPECT_FALSE(has(path + ".tmp"));

        std::filesystem::remove_all(native(path));
        EXPECT_TRUE(saver.save(path));
        EXPECT_TRUE(std::filesystem::is_regular_file(native(path)));
        EXPECT_FALSE(has(path + ".tmp"));
    }
}

} // namespace
