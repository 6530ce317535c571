// The one place where a level's static world data is looked up: object data by object name,
// presentations by id, shadows by picture name and light-source records by id. A small handle
// over shared tables that the object-data reader fills; the level game, its objects, the task
// logic, the renderers and the editor copy the handle, and every copy sees what the reader adds.
// The manager only reads; it takes no lock, so filling and reading must not overlap.
#pragma once

#include "lib/converters/StrDupLess.h"
#include "logic/objdata/presentations/presentation_types.h"
#include "zorva/text/BasicStrDup.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace zorva::game::logic {

enum class ObjDataKind : std::int32_t;
class KeysHolder;
class ObjData;
struct PresentationData;
struct ShadowData;
struct LightSourcePresentationData;

class ObjsDataManager {
public:
    template <class T>
    using Table = std::map<BasicStrDup, std::shared_ptr<T>, lib::StrDupLess>;
    // Whether a picture of that kind exists for the presentation id; installed by the reader.
    using RepresentationCheck = std::function<bool(const char* id, RepresentationType type)>;

    struct Data {
        Table<ObjData> objs;                              // by object name
        Table<PresentationData> presentations;            // by id
        Table<ShadowData> shadows;                        // by shadow picture name
        Table<LightSourcePresentationData> light_sources; // by id
        RepresentationCheck representation_check;         // empty until the reader installs it;
                                                          // released first, with the data
    };

    // A handle over new, empty data.
    ObjsDataManager();
    explicit ObjsDataManager(std::shared_ptr<Data> data);

    // This handle goes over new, empty data; other handles keep the old.
    void reset();
    const std::shared_ptr<Data>& data() const { return m_data; }

    // Lookups: never insert; a missing key gives false or an empty pointer.
    bool exist(const BasicStrDup& name) const;
    std::shared_ptr<ObjData> obj_data(const BasicStrDup& name) const;
    bool presentation_exists(const BasicStrDup& id) const;
    std::shared_ptr<PresentationData> presentation_data(const BasicStrDup& id) const;
    bool shadow_exists(const BasicStrDup& name) const;
    std::shared_ptr<ShadowData> shadow_data(const BasicStrDup& name) const;
    bool light_source_exists(const BasicStrDup& id) const;
    std::shared_ptr<LightSourcePresentationData> light_source_data(const BasicStrDup& id) const;
    std::vector<std::shared_ptr<ShadowData>> shadows_data() const;

    // Queries over the object data, in table order. randomable_only leaves out records that are
    // not randomable, no_items those that are items; both before the query's own test.
    std::vector<std::shared_ptr<ObjData>> objs_data(bool randomable_only, bool no_items) const;
    // The id is among the record's presentation names.
    std::vector<std::shared_ptr<ObjData>>
    objs_data_with_presentation(const BasicStrDup& id, bool randomable_only, bool no_items) const;
    // One of the record's presentations held here has every key.
    std::vector<std::shared_ptr<ObjData>>
    objs_data_with_keys(const KeysHolder& keys, bool randomable_only, bool no_items) const;
    // One of the record's presentations held here has that title key; the empty key matches an
    // empty or unset one.
    std::vector<std::shared_ptr<ObjData>> objs_data_with_title_key(const BasicStrDup& title_key,
                                                                   bool randomable_only,
                                                                   bool no_items) const;
    std::vector<std::shared_ptr<ObjData>> objs_data_of_kind(ObjDataKind kind) const;

private:
    // The records that pass the two flags and the test, starting with room for eight.
    std::vector<std::shared_ptr<ObjData>>
    select_(bool randomable_only, bool no_items,
            const std::function<bool(const ObjData&)>& test) const;

    std::shared_ptr<Data> m_data; // never null
};

} // namespace zorva::game::logic
