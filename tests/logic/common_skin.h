// The common skin a level game reads its switches from, built from a text in the sandbox's
// current folder for as long as the scope lives. The text can be replaced while it lives.
#pragma once

#include "framework/app/app_fixture.h"

#include "lumo/gui/skin_settings.h"
#include "lumo/resources/ResourceManager.h"
#include "platform/testing/Sandbox.h"

#include <memory>
#include <string>

namespace logic_test {

class CommonSkinScope {
public:
    CommonSkinScope(const win::testing::Sandbox& sandbox, const std::string& text)
        : m_sandbox(sandbox), m_resources(std::make_unique<zorva::lumo::ResourceManager>(&m_app)) {
        set(text);
    }
    ~CommonSkinScope() {
        zorva::lumo::destroy_skin_common();
        zorva::lumo::testing::reset_skin_settings();
    }
    CommonSkinScope(const CommonSkinScope&) = delete;
    CommonSkinScope& operator=(const CommonSkinScope&) = delete;

    // The skin made again from another text.
    void set(const std::string& text) {
        const std::string file = m_sandbox.current_folder() + "/common_skin.xml";
        m_sandbox.write_file(file, text);
        zorva::lumo::set_common_skin_file_path("common_skin.xml");
        zorva::lumo::create_skin_common(m_resources.get());
    }
    // The resources the skins of the test load their images through.
    zorva::lumo::ResourceManager* resources() const { return m_resources.get(); }

private:
    const win::testing::Sandbox& m_sandbox;
    lumo_test::TestApp m_app;
    std::unique_ptr<zorva::lumo::ResourceManager> m_resources;
};

} // namespace logic_test
