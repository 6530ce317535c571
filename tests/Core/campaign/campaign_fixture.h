// The campaign tests' world: the levels folder "L" below the sandbox's current folder, a
// campaign file copied there from tests/fixtures/campaign or written by the test, the campaign
// table read afresh for every test, and the log captured.
#pragma once

#include "lumo/lumo_fixture.h"
#include "zorva/log_count.h"

#include "Core/campaign/campaign_xml.h"
#include "lumo/config/ConfigStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace core_test {

inline const std::string k_campaign_fixtures = std::string(LUMO_FIXTURES_DIR) + "/campaign";

inline void set_levels_dir(const std::string& dir) {
    zorva::lumo::app_config().set<std::string>("levels/@dir", dir);
    zorva::lumo::app_config().sync_values();
}

template <class Base>
class CampaignTestOn : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        zorva::game::core::testing::reset_campaign_xml();
        set_levels_dir("L");
    }
    void TearDown() override {
        zorva::game::core::testing::reset_campaign_xml();
        set_levels_dir("data/logic/levels");
        Base::TearDown();
    }

    // A fixture file at a path below the current folder.
    void copy_fixture(const std::string& name, const std::string& relative) const {
        std::filesystem::create_directories(
            std::filesystem::path(this->native(relative)).parent_path());
        std::filesystem::copy_file(k_campaign_fixtures + "/" + name, this->native(relative),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // The fixture as the campaign file, with the two level descriptions beside it.
    void use_campaign(const std::string& name) const {
        copy_fixture(name, "L/campaign.xml");
        copy_fixture("lvl_a.xml", "L/lvl_a.xml");
        copy_fixture("dialogs/lvl_a.xml", "L/dialogs/lvl_a.xml");
    }
    // A campaign file of the root attributes and body, wrapped as every campaign file is.
    void write_campaign(const std::string& attributes, const std::string& body) const {
        this->put("L/campaign.xml", "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
                                    "<root><campaign " +
                                        attributes + ">" + body + "</campaign></root>");
    }
    // The soft checks logged since the capture began, one entry each.
    std::vector<std::string> expects() const { return zorva::testing::soft_checks(m_log); }
    bool logged(const std::string& text) const {
        return m_log.messages().find(text) != std::string::npos;
    }

    zorva::testing::LogCapture m_log; // what the test logged
};

using CampaignTest = CampaignTestOn<lumo_test::LumoTest>;

} // namespace core_test
