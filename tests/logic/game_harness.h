// A level game wired as the level screen wires it: a session owning the sender, the player's
// campaign progress, and an action handler that broadcasts every action and then answers the
// sender request as the level desktop does.
//
// The progress is a graph campaign's, as the session makes it: its campaign has one chapter
// with one level, "0;0", whose first action is the road game, and it is restarted and playing
// that level.
#pragma once

#include "Core/campaign/CampaignGraph.h"
#include "Core/campaign/campaign_xml.h"
#include "Core/profiles/ProfilesList.h"
#include "Core/progress/CampaignGraphProgress.h"
#include "Core/session/SingleSession.h"
#include "logic/actions/action_kinds.h"
#include "logic/game/game/Game.h"
#include "logic/game/game/GameCreator.h"
#include "lumo/config/ConfigStore.h"
#include "lumo/gui/skin_settings.h"
#include "zorva/log/LogChannel.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace logic_test {

// A text setting changed for a scope; the old text comes back after it.
class ScopedTextSetting {
public:
    ScopedTextSetting(std::string key, const std::string& value)
        : m_key(std::move(key)), m_old(old_text_(m_key)) {
        set_(value);
    }
    ~ScopedTextSetting() { set_(m_old); }
    ScopedTextSetting(const ScopedTextSetting&) = delete;
    ScopedTextSetting& operator=(const ScopedTextSetting&) = delete;

private:
    // Before the program's first pass a setting's key is absent; the pass adds it with its
    // default, which is then what comes back, not an empty text that later tests would read.
    static std::string old_text_(const std::string& key) {
        zorva::lumo::app_config().sync_values();
        return zorva::lumo::app_config().get<std::string>(key, std::string());
    }
    void set_(const std::string& value) const {
        zorva::lumo::app_config().set<std::string>(m_key, value);
        zorva::lumo::app_config().sync_values();
    }

    std::string m_key;
    std::string m_old;
};

// A folder of the harness's own under the temp folder (the sandbox's while one lives), removed
// with the object. Test programs run side by side, so the name is drawn.
class HarnessFolder {
public:
    explicit HarnessFolder(const std::string& name)
        : m_path(std::filesystem::temp_directory_path() /
                 ("lumo-harness-" + name + "-" + std::to_string(std::random_device()()) + "-" +
                  std::to_string(next_serial_()))) {
        std::filesystem::create_directories(m_path);
    }
    ~HarnessFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    HarnessFolder(const HarnessFolder&) = delete;
    HarnessFolder& operator=(const HarnessFolder&) = delete;

    std::string put(const std::string& name, const std::string& text) const {
        const std::string path = (m_path / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string path() const { return m_path.string(); }

private:
    static int next_serial_() {
        static std::atomic<int> serial{0};
        return serial++;
    }

    std::filesystem::path m_path;
};

// The harness's campaign, read once per program; the campaign never changes after it is read.
inline const zorva::game::core::CampaignGraph& harness_campaign() {
    static const std::unique_ptr<const zorva::game::core::CampaignGraph> campaign = [] {
        const HarnessFolder folder("campaign");
        folder.put("campaign.xml",
                   "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
                   "<root><campaign type=\"graph\" num_fouls_for_level=\"3\">"
                   "<chapter0 background=\"map0.png\"><level0 level_button_id=\"road\">"
                   "<action0 type=\"game\" fname=\"road\"/></level0></chapter0>"
                   "</campaign></root>");
        const ScopedTextSetting levels("levels/@dir", folder.path());
        zorva::game::core::testing::reset_campaign_xml();
        auto made = std::make_unique<const zorva::game::core::CampaignGraph>();
        zorva::game::core::testing::reset_campaign_xml();
        return made;
    }();
    return *campaign;
}

// Restarts the progress with the common skin of the test, which must then hold
// "menu/game/@score_initial", or with one of the harness's own while the test has none.
inline void restart_progress(zorva::game::core::CampaignProgressBase& progress) {
    bool has_skin = true;
    try {
        zorva::lumo::skin_common();
    } catch (const std::exception&) {
        has_skin = false;
    }
    if (has_skin) {
        progress.restart(harness_campaign());
        return;
    }
    const HarnessFolder folder("skin");
    const std::string path =
        folder.put("common_skin.xml", "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
                                      "<menu><game score_initial=\"0\"/></menu>");
    const std::string old_path = zorva::lumo::common_skin_file_path();
    zorva::lumo::set_common_skin_file_path(path);
    zorva::lumo::create_skin_common(nullptr);
    try {
        progress.restart(harness_campaign());
    } catch (...) {
        zorva::lumo::destroy_skin_common();
        zorva::lumo::set_common_skin_file_path(old_path);
        throw;
    }
    zorva::lumo::destroy_skin_common();
    zorva::lumo::set_common_skin_file_path(old_path);
}

// The harness campaign's progress. The level's taken objects are kept by the objects file of
// its description: that description lives in a folder of the progress's own, which is the
// levels folder only while the progress looks the location up, so that the tests' own levels
// folder stays as they set it.
class HarnessProgress : public zorva::game::core::CampaignGraphProgress {
public:
    HarnessProgress() : m_levels("levels") { m_levels.put("road.xml", "<root><level/></root>"); }

    const TakenObjs& taken_objs_info_curr_location() override {
        const ScopedTextSetting levels("levels/@dir", m_levels.path());
        return CampaignGraphProgress::taken_objs_info_curr_location();
    }
    void add_taken_obj(const zorva::game::logic::TakenObjInfo& record) override {
        const ScopedTextSetting levels("levels/@dir", m_levels.path());
        CampaignGraphProgress::add_taken_obj(record);
    }
    void clear_taken_objs() override {
        const ScopedTextSetting levels("levels/@dir", m_levels.path());
        CampaignGraphProgress::clear_taken_objs();
    }

private:
    HarnessFolder m_levels; // the road level's description
};

// The only place the tests make a campaign progress: the harness campaign's progress, bound to
// it, restarted with the given lives (the campaign allows 3) and playing its level.
inline std::unique_ptr<zorva::game::core::CampaignProgressBase>
make_test_progress(std::int32_t lives) {
    // What the harness logs while it builds its world is no part of any test's log.
    const zorva::ThreadLogSuspension quiet;
    auto progress = std::make_unique<HarnessProgress>();
    progress->bind(&harness_campaign(), nullptr);
    restart_progress(*progress);
    progress->add_fouls_left(0, lives - progress->fouls_left(0));
    progress->set_level_id_curr(zorva::game::core::make_level_id2(0, 0));
    return progress;
}

class TestGameCreator : public zorva::game::logic::GameCreator {
public:
    explicit TestGameCreator(std::shared_ptr<zorva::game::logic::ObjsDataManager> objs_data = {},
                             std::int32_t lives = 3)
        : m_session(make_session_(m_profiles)), m_progress(make_test_progress(lives)),
          m_objs_data(std::move(objs_data)) {
        m_progress->bind(&harness_campaign(), &sender());
    }

    std::shared_ptr<zorva::game::logic::Mission> create_mission() override { return mission; }
    ObjCreatedHandler obj_created_handler() override {
        return [this](std::weak_ptr<zorva::game::logic::Obj> obj) { added.push_back(obj); };
    }
    ObjRecreatedHandler obj_recreated_handler() override { return {}; }
    ObjRemovedHandler obj_removed_handler() override {
        return [this](std::weak_ptr<zorva::game::logic::Obj> obj) { removed.push_back(obj); };
    }
    ActionHandler action_handler() override {
        return
            [this](std::shared_ptr<zorva::game::logic::GameAction> action) { on_action(*action); };
    }
    CursorPositionFunction cursor_position_function() override {
        return [this] { return cursor; };
    }
    ObjShapeFunction obj_shape_function() override { return {}; }
    DrawingImageParamsFunction drawing_image_params_function() override {
        return [this](const zorva::BasicStrDup&) { return image_params; };
    }
    ReadPresentationFunction read_presentation_function() override {
        return [](const std::string& obj_name, const std::string&, const std::string&) {
            return obj_name;
        };
    }
    ReadObjDataFunction read_obj_data_function() override {
        return [](const std::string&, const std::string& node_path) { return node_path; };
    }
    std::shared_ptr<zorva::game::logic::ObjsDataManager> objs_data_manager() override {
        return m_objs_data;
    }
    zorva::game::logic::CampaignProgressData* campaign_data() override { return m_progress.get(); }
    std::string level_path() override { return level; }

    void on_action(zorva::game::logic::GameAction& action) {
        sender().send_packet(action);
        if (action.type() == zorva::game::logic::k_get_sender)
            if (auto payload = action.data<zorva::game::logic::GameActionData_GamePacketSender>())
                payload->sender = &sender();
    }

    zorva::game::logic::GamePacketSender& sender() { return m_session->packet_sender(); }
    zorva::game::logic::CampaignProgressData& progress() { return *m_progress; }
    zorva::game::core::CampaignProgressBase& campaign_progress() { return *m_progress; }

    std::vector<std::weak_ptr<zorva::game::logic::Obj>> added; // what obj_created_handler was told
    std::vector<std::weak_ptr<zorva::game::logic::Obj>>
        removed; // what obj_removed_handler was told
    zorva::math::Point2<float> cursor;
    zorva::game::logic::ObjDrawingImageParams image_params; // of every object
    std::shared_ptr<zorva::game::logic::Mission> mission;   // what create_mission gives
    std::string level = "test_level";                       // what level_path gives

private:
    // Made in a folder of the harness's own: a fixture may make its creator before its sandbox,
    // and the session's results file lands below the current folder.
    static std::unique_ptr<zorva::game::core::SingleSession>
    make_session_(zorva::game::core::ProfilesList& profiles) {
        const HarnessFolder folder("session");
        const std::filesystem::path previous = std::filesystem::current_path();
        std::filesystem::current_path(folder.path());
        try {
            auto session = std::make_unique<zorva::game::core::SingleSession>(profiles);
            std::filesystem::current_path(previous);
            return session;
        } catch (...) {
            std::filesystem::current_path(previous);
            throw;
        }
    }

    zorva::game::core::ProfilesList m_profiles; // never opened, so nothing is saved
    std::unique_ptr<zorva::game::core::SingleSession> m_session;
    std::unique_ptr<zorva::game::core::CampaignProgressBase> m_progress;
    std::shared_ptr<zorva::game::logic::ObjsDataManager> m_objs_data;
};

// A game bound to the creator and attached to its session's sender; the creator outlives it.
inline std::unique_ptr<zorva::game::logic::Game> make_test_game(TestGameCreator& creator) {
    auto game = std::make_unique<zorva::game::logic::Game>();
    game->bind_creator(creator);
    game->attach_sender();
    return game;
}

} // namespace logic_test
