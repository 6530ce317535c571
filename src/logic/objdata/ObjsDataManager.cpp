/*
 * Looks up objects, presentations, shadows and light sources by name in tables kept in one shared
 * data block. Single lookups give the stored shared pointer, or null for a missing name. The list
 * queries walk the object table, drop objects by two flags and then apply a test. The tests by
 * keys and by title go through the presentation lookups, which call back into this manager for
 * each presentation record.
 */
#include "logic/objdata/ObjsDataManager.h"

#include "logic/marking/presentation_lookups.h"
#include "logic/objdata/objects/ObjData.h"
#include "logic/objdata/presentations/LightSourcePresentationData.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objdata/presentations/ShadowData.h"
#include "logic/objects/KeysHolder.h"
#include "zorva/profile/ProfileScope.h"

namespace zorva::game::logic {

namespace {

// Searches once and reuses the iterator, so a missing key gives null and the table is left
// unchanged, which operator[] would not guarantee.
template <class T>
std::shared_ptr<T> find_(const ObjsDataManager::Table<T>& table, const BasicStrDup& key) {
    auto found = table.find(key);
    return found == table.end() ? nullptr : found->second;
}

} // namespace

ObjsDataManager::ObjsDataManager() : m_data(std::make_shared<Data>()) {}

// Managers given the same block see the same tables. A null block is replaced by a fresh one,
// since the lookups dereference it without a test.
ObjsDataManager::ObjsDataManager(std::shared_ptr<Data> data)
    : m_data(data ? std::move(data) : std::make_shared<Data>()) {}

void ObjsDataManager::reset() {
    // Swaps in a new block instead of clearing the old one, so another holder of the old block
    // keeps its contents, and records already handed out live on through their shared pointers.
    m_data = std::make_shared<Data>();
}

bool ObjsDataManager::exist(const BasicStrDup& name) const {
    return m_data->objs.count(name) != 0;
}

std::shared_ptr<ObjData> ObjsDataManager::obj_data(const BasicStrDup& name) const {
    return find_(m_data->objs, name);
}

bool ObjsDataManager::presentation_exists(const BasicStrDup& id) const {
    ProfileScope scope("ObjsDataManager::presentation_exists");
    return m_data->presentations.count(id) != 0;
}

std::shared_ptr<PresentationData> ObjsDataManager::presentation_data(const BasicStrDup& id) const {
    // The scope is a named object so that it lasts until the function returns and covers the
    // lookup.
    ProfileScope scope("ObjsDataManager::presentation_data()");
    return find_(m_data->presentations, id);
}

bool ObjsDataManager::shadow_exists(const BasicStrDup& name) const {
    return m_data->shadows.count(name) != 0;
}

std::shared_ptr<ShadowData> ObjsDataManager::shadow_data(const BasicStrDup& name) const {
    return find_(m_data->shadows, name);
}

bool ObjsDataManager::light_source_exists(const BasicStrDup& id) const {
    return m_data->light_sources.count(id) != 0;
}

std::shared_ptr<LightSourcePresentationData>
ObjsDataManager::light_source_data(const BasicStrDup& id) const {
    return find_(m_data->light_sources, id);
}

std::vector<std::shared_ptr<ShadowData>> ObjsDataManager::shadows_data() const {
    std::vector<std::shared_ptr<ShadowData>> result;
    // One entry goes in for each shadow in the table, so this reserves the exact size.
    result.reserve(m_data->shadows.size());
    for (const auto& entry : m_data->shadows)
        result.push_back(entry.second);
    return result;
}

std::vector<std::shared_ptr<ObjData>> ObjsDataManager::objs_data(bool randomable_only,
                                                                 bool no_items) const {
    std::vector<std::shared_ptr<ObjData>> result;
    result.reserve(m_data->objs.size());
    for (const auto& entry : m_data->objs) {
        // Dereferenced without a test, so the table must hold no null objects.
        const ObjData& obj = *entry.second;
        // The flags work independently: with both set, a randomable item is still dropped for
        // being an item; with neither set, every object passes.
        if ((randomable_only && !obj.randomable) || (no_items && obj.item))
            continue;
        result.push_back(entry.second);
    }
    return result;
}

std::vector<std::shared_ptr<ObjData>>
ObjsDataManager::objs_data_with_presentation(const BasicStrDup& id, bool randomable_only,
                                             bool no_items) const {
    // Matches the id against the object's names, so it works even for an id without a presentation
    // record.
    return select_(randomable_only, no_items,
                   [&](const ObjData& obj) { return has_presentation(obj, id); });
}

std::vector<std::shared_ptr<ObjData>> ObjsDataManager::objs_data_with_keys(const KeysHolder& keys,
                                                                           bool randomable_only,
                                                                           bool no_items) const {
    return select_(randomable_only, no_items, [&](const ObjData& obj) {
        // Passes this manager on, so the presentations are looked up in the same block as the
        // objects being walked.
        return has_presentation_with_keys(*this, obj, keys);
    });
}

std::vector<std::shared_ptr<ObjData>>
ObjsDataManager::objs_data_with_title_key(const BasicStrDup& title_key, bool randomable_only,
                                          bool no_items) const {
    return select_(randomable_only, no_items, [&](const ObjData& obj) {
        return has_presentation_with_title(*this, obj, title_key);
    });
}

std::vector<std::shared_ptr<ObjData>> ObjsDataManager::objs_data_of_kind(ObjDataKind kind) const {
    // Both flags are off, so items and objects that are not randomable are listed too.
    return select_(false, false, [&](const ObjData& obj) { return obj.kind == kind; });
}

// The test runs during the walk and is not kept, so the callers' lambdas may capture their
// arguments by reference.
std::vector<std::shared_ptr<ObjData>>
ObjsDataManager::select_(bool randomable_only, bool no_items,
                         const std::function<bool(const ObjData&)>& test) const {
    std::vector<std::shared_ptr<ObjData>> result;
    // Starting room, not a limit; the vector grows when more objects match.
    result.reserve(8);
    for (const auto& entry : m_data->objs) {
        const ObjData& obj = *entry.second;
        // The flags are checked before the test, which may walk all of an object's presentations.
        if ((randomable_only && !obj.randomable) || (no_items && obj.item))
            continue;
        if (test(obj))
            result.push_back(entry.second);
    }
    return result;
}

} // namespace zorva::game::logic
