// The progress tests' world: a campaign file in the levels folder "L" (a fixture of
// tests/fixtures/campaign or one the test writes), a common skin with the initial score, a
// packet sender whose k_campaign_complete and k_level_left are counted, and a progress of the
// campaign's kind bound to both and restarted.
#pragma once

#include "Core/campaign/campaign_fixture.h"
#include "lumo/gui/skin_fixture.h"

#include "Core/campaign/CampaignGraph.h"
#include "Core/campaign/CampaignGraphGroups.h"
#include "Core/campaign/CampaignRandomLevel.h"
#include "Core/progress/CampaignGraphGroupsProgress.h"
#include "Core/progress/CampaignGraphProgress.h"
#include "Core/progress/CampaignRandomLevelProgress.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/GamePacketSender.h"
#include "logic/actions/action_kinds.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/OStream.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace core_test {

inline const char k_common_skin_with_score[] = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
                                               "<menu><game score_initial=\"100\"/></menu>";

class ProgressSkinTest : public lumo_test::SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        use_common_skin(k_common_skin_with_score);
    }
    void use_common_skin(const std::string& text) {
        zorva::lumo::destroy_skin_common();
        put("common_skin.xml", text);
        common_skin();
    }
};

class ProgressTest : public CampaignTestOn<ProgressSkinTest> {
protected:
    void SetUp() override {
        CampaignTestOn<ProgressSkinTest>::SetUp();
        for (int kind : {zorva::game::logic::k_campaign_complete, zorva::game::logic::k_level_left})
            m_sender.connect(kind,
                             [this, kind](zorva::game::logic::GameAction&) { ++m_sent[kind]; });
    }

    // The campaign of the fixture file and a restarted progress of its kind bound to it.
    template <class Campaign, class Progress>
    Progress& start(const std::string& fixture) {
        use_campaign(fixture);
        return start_current<Campaign, Progress>();
    }
    // The same over the campaign file in place now.
    template <class Campaign, class Progress>
    Progress& start_current() {
        zorva::game::core::testing::reset_campaign_xml();
        m_campaign = std::make_unique<Campaign>();
        auto progress = std::make_unique<Progress>();
        EXPECT_TRUE(progress->bind(m_campaign.get(), &m_sender));
        progress->restart(*m_campaign);
        Progress& kind = *progress;
        m_progress = std::move(progress);
        return kind;
    }
    zorva::game::core::CampaignGraphProgress& start_graph(const std::string& fixture) {
        return start<zorva::game::core::CampaignGraph, zorva::game::core::CampaignGraphProgress>(
            fixture);
    }

    int sent(int kind) const {
        auto found = m_sent.find(kind);
        return found == m_sent.end() ? 0 : found->second;
    }

    zorva::game::logic::GamePacketSender m_sender;
    std::map<int, int> m_sent; // game actions sent, by kind
    std::unique_ptr<zorva::game::core::CampaignBase> m_campaign;
    std::unique_ptr<zorva::game::core::CampaignProgressBase> m_progress;
};

// The bytes a stream wrote into a memory buffer.
inline std::string buffer_bytes(const zorva::io::MemBuf& buffer) {
    return std::string(buffer.block() ? buffer.block() : "", buffer.data_size());
}

// The object's stored form, without a stream header.
template <class T>
std::string stored_form(const T& object) {
    zorva::io::MemBuf buffer;
    {
        zorva::io::OStream out(&buffer);
        object.write(out);
        EXPECT_TRUE(out.good());
    }
    return buffer_bytes(buffer);
}

// Reads the bytes into the object; answers whether the stream stayed good.
template <class T>
bool read_form(T& object, const std::string& bytes) {
    zorva::io::MemBuf buffer;
    {
        zorva::io::OStream out(&buffer);
        out.write(bytes.data(), bytes.size());
    }
    zorva::io::IStream in(&buffer);
    in.exceptions(0);
    object.read(in);
    return in.good() && in.bytes_left() == 0;
}

} // namespace core_test
