// The skin tests' world: the files of tests/fixtures/skin copied into the sandbox's current
// folder (where the skins' relative paths land), the two property managers, an application for
// the image loader and a framework resource manager over it. The skins and the skin-wide
// settings are reset around each test.
#pragma once

#include "lumo/properties/property_registry_fixture.h"

#include "framework/app/app_pointer.h"
#include "lumo/config/ConfigStore.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/resources/ResourceManager.h"

#include <filesystem>
#include <memory>
#include <string>

namespace lumo_test {

class SkinTest : public PropertyRegistryTest {
protected:
    // Files of the current folder, and values of a property manager.
    using LumoTest::put;
    using PropertyRegistryTest::put;

    void SetUp() override {
        PropertyRegistryTest::SetUp();
        std::filesystem::copy(std::string(LUMO_FIXTURES_DIR) + "/skin", m_sandbox->current_folder(),
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        zorva::lumo::testing::reset_skin_settings();
        zorva::lumo::set_skin_language("en");
        zorva::lumo::set_skin_file_path("skin_en.xml");
        zorva::lumo::set_common_skin_file_path("common_skin.xml");
        zorva::lumo::set_language_text_file_path("en.xml");
        m_app = std::make_unique<TestApp>();
        m_resources = std::make_unique<zorva::lumo::ResourceManager>(m_app.get());
    }
    void TearDown() override {
        zorva::lumo::destroy_skin();
        zorva::lumo::destroy_skin_common();
        set_create_missing_texts(false);
        zorva::lumo::testing::reset_skin_settings();
        m_resources.reset();
        m_app.reset();
        PropertyRegistryTest::TearDown();
    }

    // The language skin from the settings.
    zorva::lumo::Skin& language_skin() {
        zorva::lumo::create_skin(m_resources.get());
        return zorva::lumo::skin();
    }
    zorva::lumo::Skin& common_skin() {
        zorva::lumo::create_skin_common(m_resources.get());
        return zorva::lumo::skin_common();
    }
    static void set_create_missing_texts(bool on) {
        zorva::lumo::app_config().set("debug/@create_path_in_language_xml", on);
        zorva::lumo::app_config().sync_values();
    }
    // The shipped image font, where the manifest names it.
    void copy_font() const {
        std::filesystem::create_directories(native("data/fonts"));
        for (const char* name : {"dejavu_sans_16.txt", "dejavu_sans_16.png"})
            std::filesystem::copy_file(std::string(LUMO_DATA_DIR) + "/fonts/" + name,
                                       native(std::string("data/fonts/") + name),
                                       std::filesystem::copy_options::overwrite_existing);
    }

    std::unique_ptr<TestApp> m_app;
    std::unique_ptr<zorva::lumo::ResourceManager> m_resources;
};

} // namespace lumo_test
