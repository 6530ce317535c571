// The screen data of a hidden-object level: the level, the callbacks its screen hands on, and
// what the level's preparation made ahead of time: the level's own object data on a copy of the
// session's reader, the ready-made drawing work of every presentation and placement the level
// shows, and the sounds of its objects. The level-action runner and the game desktop's restart
// ask for one; the level screen is built from it and its desktop takes the object data over,
// after rejoin_level_objs has handed the level's updates to the session's records.
//
// Threads: made on the main thread, which makes the detached copy of the session's object data
// and reads the skin's sounds then; prepare may run on a loader thread, writes only that copy's
// records and reads no skin setting; progress is written there and read by the main thread.
// Everything else is read only after the preparation has ended, on the main thread.
#pragma once

#include "gui/screen_data/ScreenDataBasic.h"

#include "lib/converters/StrDupLess.h"
#include "logic/objects/placement/ShapeQuad.h"
#include "zorva/text/BasicStrDup.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zorva::game::core {
class ObjsDataReader;
}
namespace zorva::game::logic {
class LevelMarkingData;
class ObjsDataManager;
struct PresentationData;
} // namespace zorva::game::logic
namespace zorva::game::gui::presentation_drawer {
class PrecomputeData;
}

namespace zorva::game::gui {

class LevelPathInfo;

// Field by field, floats exactly: the test by which ready-made drawing work is found again.
bool drawing_params_equal(const logic::ShapeQuad& a, const logic::ShapeQuad& b);

// The ready-made drawing work of one presentation, per distinct set of drawing parameters.
struct PresentationPrecomputedData {
    using Drawing =
        std::pair<logic::ShapeQuad, std::shared_ptr<presentation_drawer::PrecomputeData>>;

    // Does the work for parameters not seen before and keeps what it gives; nothing is kept
    // when the presentation has no work to do ahead of time.
    void add(const logic::ShapeQuad& params);
    // The work for equal parameters; empty for none.
    std::shared_ptr<presentation_drawer::PrecomputeData> find(const logic::ShapeQuad& params) const;

    std::shared_ptr<logic::PresentationData> presentation;
    std::vector<Drawing> drawings; // a short list, searched in order
};

// One object kind the level shows: the object's name and the drawing parameters of each of its
// placements.
struct LevelObjectKind {
    BasicStrDup obj_name; // may be empty: places the level filling fills
    std::vector<logic::ShapeQuad> placements;
};

// The object kinds of the marking's places, in place order, one per distinct object name, each
// with every position of every place of that name.
std::vector<LevelObjectKind> level_object_kinds(const logic::LevelMarkingData& marking);

class GameScreenData : public ScreenDataBasic {
public:
    using Callback = std::function<void()>;

    struct LevelObjects {
        LevelObjects();
        ~LevelObjects();

        // By presentation id.
        std::map<BasicStrDup, std::shared_ptr<PresentationPrecomputedData>, lib::StrDupLess>
            precomputed;
        std::shared_ptr<logic::ObjsDataManager> objs_data_manager; // the level's, over the reader
        // This data's copy of the session's, detached from it until rejoin_level_objs.
        std::shared_ptr<core::ObjsDataReader> reader;
        std::atomic<float> progress{0.0f}; // 0 to 1; written by the preparing thread
    };

    // The screen system may be null (then the screen cannot be built). On the main thread: a
    // level's data copies the session's object data here, detached, and reads the skin's
    // sounds its preparation loads.
    GameScreenData(ScreenSystem* screen_system, std::shared_ptr<LevelPathInfo> level);
    ~GameScreenData() override;

    // The same class and the same level (equal level paths).
    bool equals(const ScreenDataBasic& other) const override;
    // The level's preparation: the skin group of "menu/game", the level's object data on a copy
    // of the session's reader, its marking, the drawing work and the sounds of every object
    // kind it shows, and, for a campaign level without an autosave, its start dialog, prepared
    // at once into the application's request list. A level whose description cannot be read
    // raises.
    void prepare() override;
    // On the main thread, after the preparation, when the level is set up from the data: the
    // level's updates of the session's records go over them, and the level's tables and the
    // drawing work hold the session's records again; the work of a presentation whose session
    // record has changed since the copy is dropped. Once; later calls change nothing.
    void rejoin_level_objs(core::ObjsDataReader& session_reader);
    // "GameScreenData(" + level name + ")".
    std::string description() const override;

    // The ready-made drawing work of the presentation for those parameters; empty for none.
    std::shared_ptr<presentation_drawer::PrecomputeData>
    precomputed(const BasicStrDup& presentation_id, const logic::ShapeQuad& params) const;

    const std::shared_ptr<LevelPathInfo>& level() const { return m_level; }
    LevelObjects& level_objects() { return m_level_objects; }
    const LevelObjects& level_objects() const { return m_level_objects; }
    float progress() const { return m_level_objects.progress.load(std::memory_order_acquire); }

    // Handed to the level screen's desktop and display; empty until set.
    void set_on_level_complete(Callback callback) { m_on_level_complete = std::move(callback); }
    void set_on_level_failed(Callback callback) { m_on_level_failed = std::move(callback); }
    void set_on_level_finished(Callback callback) { m_on_level_finished = std::move(callback); }
    void set_on_campaign(Callback callback) { m_on_campaign = std::move(callback); }
    const Callback& on_level_complete() const { return m_on_level_complete; }
    const Callback& on_level_failed() const { return m_on_level_failed; }
    const Callback& on_level_finished() const { return m_on_level_finished; }
    const Callback& on_campaign() const { return m_on_campaign; }

private:
    void set_progress_(float progress);
    // The level's own objects, presentations, light sources and shadows on the detached copy.
    void load_level_objs_();
    // The drawing work of one object kind's presentations for each of its placements.
    void precompute_(const LevelObjectKind& kind);
    // The start dialog, prepared at once into the application's request list.
    void request_start_dialog_(const logic::LevelMarkingData& marking);

    std::shared_ptr<LevelPathInfo> m_level;
    Callback m_on_level_complete;
    Callback m_on_level_failed;
    Callback m_on_level_finished;
    Callback m_on_campaign;
    LevelObjects m_level_objects;
    std::vector<std::string> m_skin_sounds; // read at construction, loaded by prepare
};

namespace testing {
// Called on the preparing thread with every progress a level's preparation writes; empty for
// none.
void set_level_progress_observer(std::function<void(float)> observer);
} // namespace testing

} // namespace zorva::game::gui
