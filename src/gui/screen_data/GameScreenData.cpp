/*
 * Makes a level ready before its screen exists. The constructor detaches a copy of the session's
 * object records, and prepare loads the level's own records into it, reads the marking, does the
 * drawing work per presentation and placement, and loads the sounds. Each step feeds the next: the
 * marking needs the manager made by load_level_objs_, and the drawing work needs the object kinds
 * found in the marking. Afterwards rejoin_level_objs moves the result onto the session's records.
 * Progress is an atomic value, so it can be polled while prepare is still running.
 */
#include "gui/screen_data/GameScreenData.h"

#include "gui/app/game_functions.h"
#include "gui/drawers/PrecomputeData.h"
#include "gui/drawers/presentation_functions.h"
#include "gui/effects/AmbientSoundSchedule.h"
#include "gui/level/GameDesktop.h"
#include "gui/level/screen/LevelPathInfo.h"
#include "gui/screen_data/DialogScreenData.h"
#include "gui/screen_data/ScreenDataRequests.h"
#include "gui/story/DialogScreen.h"

#include "Core/objdata/ObjsDataReader.h"
#include "Core/session/Session.h"
#include "logic/marking/LevelMarkingData.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/objects/ObjData.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objects/material/MaterialObj.h"
#include "lumo/xml/XmlAttributesReader.h"

#include <mutex>
#include <typeinfo>

namespace zorva::game::gui {

namespace {

const char* const k_game_screen_data_skin_path = "menu/game";
// The two shares add up to 0.95; the rest is granted only after the sounds and the start dialog.
constexpr float k_progress_after_marking = 0.05f;
constexpr float k_progress_of_object_kinds = 0.9f;

// The lock covers replacing and copying the function, not the call itself.
struct ProgressObserver {
    std::mutex lock;
    std::function<void(float)> observer;
};

ProgressObserver& progress_observer_() {
    static ProgressObserver observer;
    return observer;
}

} // namespace

// add and find both go through this test, so parameters that add skips as already present are ones
// that find can match.
bool drawing_params_equal(const logic::ShapeQuad& a, const logic::ShapeQuad& b) {
    return a == b;
}

// When make_precompute_data gives nothing, no entry is stored, so the same parameters ask it again
// next time.
void PresentationPrecomputedData::add(const logic::ShapeQuad& params) {
    if (!presentation)
        return;
    for (const Drawing& drawing : drawings)
        if (drawing_params_equal(drawing.first, params))
            return;
    if (std::shared_ptr<presentation_drawer::PrecomputeData> work =
            presentation_drawer::make_precompute_data(*presentation, params))
        drawings.emplace_back(params, std::move(work));
}

std::shared_ptr<presentation_drawer::PrecomputeData>
PresentationPrecomputedData::find(const logic::ShapeQuad& params) const {
    for (const Drawing& drawing : drawings)
        if (drawing_params_equal(drawing.first, params))
            return drawing.second;
    return nullptr;
}

// Places named a, b, a with 2, 1 and 3 positions give two kinds: a with 5 placements, then b with
// 1.
std::vector<LevelObjectKind> level_object_kinds(const logic::LevelMarkingData& marking) {
    std::vector<LevelObjectKind> kinds;
    std::map<BasicStrDup, std::size_t, lib::StrDupLess> index_by_name;
    for (const logic::Place& place : marking.places()) {
        const BasicStrDup& name = place.m_obj_creation_data.obj_name;
        // kinds.size() is the slot the push below will fill. For a name already known, emplace
        // changes nothing and found leads to its earlier slot.
        auto [found, added] = index_by_name.emplace(name, kinds.size());
        if (added)
            kinds.push_back(LevelObjectKind{name, {}});
        LevelObjectKind& kind = kinds[found->second];
        for (const logic::Position& position : place.m_obj_creation_data.positions)
            kind.placements.push_back(position.m_drawing_params);
    }
    return kinds;
}

// Defined here because the header only declares ObjsDataReader, and make_shared needs the whole
// type.
GameScreenData::LevelObjects::LevelObjects() : reader(std::make_shared<core::ObjsDataReader>()) {}

GameScreenData::LevelObjects::~LevelObjects() = default;

GameScreenData::GameScreenData(ScreenSystem* screen_system, std::shared_ptr<LevelPathInfo> level)
    : ScreenDataBasic(screen_system, k_game, k_game_screen_data_skin_path),
      m_level(std::move(level)) {
    // Here, on the main thread: the loader that prepares the level may then write the copy's
    // records while the session's are read.
    if (!m_level)
        return;
    // With no session reader nothing is copied, and the level's reader stays as it was
    // constructed.
    if (core::ObjsDataReader* session_reader = objs_data_reader())
        m_level_objects.reader->copy_detached(*session_reader);
    // The skin is the main thread's too.
    m_skin_sounds = GameDesktop::skin_sounds_to_preload();
}

GameScreenData::~GameScreenData() = default;

// The typeid test makes the cast below valid. Two data without a level are equal, one with and one
// without are not, and otherwise the levels are compared by value, not by pointer.
bool GameScreenData::equals(const ScreenDataBasic& other) const {
    if (!ScreenDataBasic::equals(other) || typeid(other) != typeid(*this))
        return false;
    const auto& level = static_cast<const GameScreenData&>(other).m_level;
    if (!m_level || !level)
        return !m_level && !level;
    return *m_level == *level;
}

std::string GameScreenData::description() const {
    return "GameScreenData(" + (m_level ? m_level->name() : std::string()) + ")";
}

// An unknown presentation and unknown parameters both give null, so a caller cannot tell them
// apart.
std::shared_ptr<presentation_drawer::PrecomputeData>
GameScreenData::precomputed(const BasicStrDup& presentation_id,
                            const logic::ShapeQuad& params) const {
    auto found = m_level_objects.precomputed.find(presentation_id);
    if (found == m_level_objects.precomputed.end() || !found->second)
        return nullptr;
    return found->second->find(params);
}

void GameScreenData::set_progress_(float progress) {
    // The release store pairs with the acquire load in progress().
    m_level_objects.progress.store(progress, std::memory_order_release);
    std::function<void(float)> observer;
    {
        ProgressObserver& observed = progress_observer_();
        std::lock_guard<std::mutex> hold(observed.lock);
        // Copied under the lock and called outside it: an observer that sets another observer
        // would otherwise lock the same mutex twice. The old observer may therefore still get one
        // call after it has been replaced.
        observer = observed.observer;
    }
    if (observer)
        observer(progress);
}

void GameScreenData::prepare() {
    ScreenDataBasic::prepare();
    if (!m_level) {
        set_progress_(1.0f);
        return;
    }
    // Must come first: it makes the manager whose raw pointer goes into load_data below.
    load_level_objs_();

    core::ObjsDataReader& reader = *m_level_objects.reader;
    logic::LevelMarkingLoadData load_data;
    load_data.level_file_path_without_ext = m_level->path();
    load_data.objs_data_manager = m_level_objects.objs_data_manager.get();
    // The callbacks hold the reader by reference; m_level_objects keeps it alive as long as this
    // data lives.
    load_data.read_dyn_obj_data = [&reader](const std::string& document_path,
                                            const std::string& node_path) {
        return read_obj_data_from_document(reader, document_path, node_path);
    };
    load_data.read_dyn_obj_presentation = [&reader](const std::string& obj_name,
                                                    const std::string& document_path,
                                                    const std::string& node_path) {
        return read_presentation_from_document(reader, obj_name, document_path, node_path);
    };
    // A dynamic object's state is sized from its image's box; the level screen measures the
    // images, the preparation takes the box of an image nothing is known of.
    load_data.image_params = [](const BasicStrDup&) { return logic::ObjDrawingImageParams(); };
    // The preparation may run on a loader thread: no box, the notices go to the error log.
    auto marking = std::make_shared<logic::LevelMarkingData>();
    marking->load(load_data);
    set_progress_(k_progress_after_marking);

    const std::vector<LevelObjectKind> kinds = level_object_kinds(*marking);
    const float count = static_cast<float>(kinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        precompute_(kinds[i]);
        // With 3 kinds the progress goes 0.35, 0.65, 0.95. With no kinds the loop body is not
        // entered, so there is no division by zero.
        set_progress_(k_progress_after_marking +
                      k_progress_of_object_kinds * static_cast<float>(i + 1) / count);
    }
    const logic::ObjsDataManager& manager = *m_level_objects.objs_data_manager;
    // Sounds are loaded once per kind, however many placements it has. Places without a name have
    // no object to look up.
    for (const LevelObjectKind& kind : kinds) {
        if (kind.obj_name.empty())
            continue;
        if (std::shared_ptr<logic::ObjData> obj = manager.obj_data(kind.obj_name))
            logic::MaterialObj::load_sounds(images_cache(), *obj);
    }
    GameDesktop::preload_sounds(images_cache(), m_skin_sounds);
    preload_ambient_sounds(images_cache(), marking->ambient_sounds_file());
    request_start_dialog_(*marking);
    // Reached only when nothing above raised; after a failure the progress stays at the last value
    // stored.
    set_progress_(1.0f);
}

// The manager is made before the level's files are read. It shares the reader's tables, so it also
// sees the records that are loaded afterwards.
void GameScreenData::load_level_objs_() {
    core::ObjsDataReader& reader = *m_level_objects.reader;
    m_level_objects.objs_data_manager =
        std::make_shared<logic::ObjsDataManager>(reader.objs_data_manager());
    reader.try_load_level_objs(logic::LevelMarkingData::level_data_files(m_level->path()));
}

void GameScreenData::rejoin_level_objs(core::ObjsDataReader& session_reader) {
    core::ObjsDataReader& reader = *m_level_objects.reader;
    // Once rejoined, the reader is no longer detached, which makes later calls do nothing.
    if (!reader.detached())
        return;
    // The manager shares the reader's tables, so it follows; the drawing work keeps its own
    // pointers to the copies.
    reader.rejoin(session_reader);
    // Taken after the rejoin, so the lookups below give the session's records and not the copies.
    const logic::ObjsDataManager manager = reader.objs_data_manager();
    auto& precomputed = m_level_objects.precomputed;
    for (auto entry = precomputed.begin(); entry != precomputed.end();) {
        std::shared_ptr<PresentationPrecomputedData>& work = entry->second;
        std::shared_ptr<logic::PresentationData> shared = manager.presentation_data(entry->first);
        // Nothing to move: the entry has no work or presentation, the manager knows no such
        // presentation, or the entry already holds the shared record.
        if (!work || !work->presentation || !shared || shared == work->presentation) {
            ++entry;
            continue;
        }
        // Changed since the copy (another level's update handed on meanwhile): work done for
        // the old values is left to the drawers to do again.
        if (!(*shared == *work->presentation)) {
            // erase destroys the entry that work refers to, so nothing may touch work after it;
            // the returned iterator replaces the increment.
            entry = precomputed.erase(entry);
            continue;
        }
        // Equal values keep the drawings valid, so only the record pointer changes.
        work->presentation = std::move(shared);
        ++entry;
    }
}

// Kinds that share a presentation also share its entry: the second kind adds only the parameters
// the first did not have.
void GameScreenData::precompute_(const LevelObjectKind& kind) {
    if (kind.obj_name.empty())
        return;
    const logic::ObjsDataManager& manager = *m_level_objects.objs_data_manager;
    std::shared_ptr<logic::ObjData> obj = manager.obj_data(kind.obj_name);
    if (!obj)
        return;
    for (const BasicStrDup& id : obj->presentations_names()) {
        std::shared_ptr<logic::PresentationData> presentation = manager.presentation_data(id);
        if (!presentation)
            continue;
        // operator[] puts in a null pointer for a new id, so a null here means the presentation is
        // met for the first time.
        std::shared_ptr<PresentationPrecomputedData>& work = m_level_objects.precomputed[id];
        if (!work) {
            work = std::make_shared<PresentationPrecomputedData>();
            work->presentation = presentation;
        }
        for (const logic::ShapeQuad& params : kind.placements)
            work->add(params);
    }
}

// Gives up without an action id, without a dialog, or when a saved game exists under that id.
// Without a session there is no saved game to ask about, and the dialog is still requested.
void GameScreenData::request_start_dialog_(const logic::LevelMarkingData& marking) {
    const std::string& dialog = marking.dialogs().start_dialog_id;
    const BasicStrDup& key = m_level->level_action_id();
    if (key.empty() || dialog.empty())
        return;
    core::Session* session = current_session();
    if (session && session->saved_game_exists(key))
        return;
    ScreenDataRequests* requests = screen_data_requests();
    if (!requests)
        return;
    // Runs on the preparing thread, so the request list gets this entry while the level's own
    // preparation is still going on.
    requests->request(std::make_shared<DialogScreenData>(
                          screen_system(), DialogScreen::screen_skin_name(), dialog, 0),
                      false);
}

namespace testing {

// Applies from the next progress write on, for every level data, since they share one observer.
void set_level_progress_observer(std::function<void(float)> observer) {
    ProgressObserver& observed = progress_observer_();
    std::lock_guard<std::mutex> hold(observed.lock);
    observed.observer = std::move(observer);
}

} // namespace testing

} // namespace zorva::game::gui
