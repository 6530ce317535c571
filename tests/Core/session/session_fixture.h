// The session tests' world: the profiles tests' sandbox, campaign folder and skins, a common
// skin with the fouls and the campaign-progress switch, the application's profiles list opened
// on "saves\profiles.dat", a session over it, and the k_player_set, k_player_leaves and
// k_sender_going_away noted with the player the session had when each went out.
#pragma once

#include "Core/profiles/profiles_fixture.h"

#include "Core/session/SingleSession.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/GamePacketSender.h"
#include "logic/actions/action_kinds.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace core_test {

// A common skin with the initial score and the body inside "menu".
inline std::string common_skin_with(const std::string& body) {
    return std::string("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
                       "<menu><game score_initial=\"100\">") +
           body + "</game></menu>";
}

class SessionTest : public ProfilesTest {
protected:
    void SetUp() override {
        ProfilesTest::SetUp();
        use_campaign("graph.xml");
        m_profiles = open_list();
        make_session();
    }
    void TearDown() override {
        m_session.reset();
        m_profiles.reset();
        ProfilesTest::TearDown();
    }

    void make_session() {
        m_session = std::make_unique<zorva::game::core::SingleSession>(*m_profiles);
        for (int kind : {zorva::game::logic::k_player_set, zorva::game::logic::k_player_leaves,
                         zorva::game::logic::k_sender_going_away})
            m_session->packet_sender().connect(kind, [this, kind](zorva::game::logic::GameAction&) {
                // While the session goes, the pointer to it is already empty.
                auto player =
                    kind == zorva::game::logic::k_sender_going_away ? nullptr : m_session->player();
                m_heard.emplace_back(kind, player ? player->name() : std::string("-"));
            });
    }
    void skins_loaded() {
        zorva::game::core::testing::reset_campaign_xml();
        zorva::game::logic::GameAction loaded(zorva::game::logic::k_skins_loaded);
        m_session->packet_sender().send_packet(loaded);
    }
    std::shared_ptr<zorva::game::core::Profile> add_profile(const char* name) {
        auto profile = profile_named(name);
        m_profiles->add(profile);
        return profile;
    }

    // Values the skins read are kept by the property managers; a test that changes a skin's
    // file between reads forgets them first.
    void forget_skin_values(const std::string& path) {
        m_common->remove_properties(path);
        m_lang->remove_properties(path);
    }
    // A path the session made, below the current folder, as the sandbox names it.
    static std::string native_form(std::string path) {
        for (char& c : path)
            if (c == '\\')
                c = '/';
        return path;
    }

    std::unique_ptr<zorva::game::core::ProfilesList> m_profiles;
    std::unique_ptr<zorva::game::core::SingleSession> m_session;
    std::vector<std::pair<int, std::string>> m_heard; // kind, the player then
};

} // namespace core_test
