/*
 * Answers questions about an object's presentations by walking its presentation names and asking
 * the manager for each record. The searches by title, keys and takeability share one helper and
 * differ in the test they pass to it. The forms that take an object name first resolve it to a
 * record, then hand over to the form that takes the object. Nothing is cached here, so each call
 * looks at the manager's tables afresh.
 */
#include "logic/marking/presentation_lookups.h"

#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/objects/ObjData.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objects/KeysHolder.h"
#include "zorva/log/LogChannel.h"

#include <algorithm>

namespace zorva::game::logic {

namespace {

// The first of the object's known presentations that passes the test; null when none does.
template <class Test>
std::shared_ptr<PresentationData> first_presentation_(const ObjsDataManager& manager,
                                                      const ObjData& obj, const Test& test) {
    // The walk ends at the first match, so the order of the names decides between several fitting
    // presentations.
    for (const BasicStrDup& id : obj.presentations_names()) {
        std::shared_ptr<PresentationData> presentation = manager.presentation_data(id);
        if (presentation && test(*presentation))
            return presentation;
    }
    return nullptr;
}

// The named object's record; null, silently, for a name the manager does not know.
std::shared_ptr<ObjData> named_obj_(const ObjsDataManager& manager, const BasicStrDup& obj_name) {
    // Callers must test the result before dereferencing it, which is why the by-name forms below
    // begin with a null check.
    return manager.exist(obj_name) ? manager.obj_data(obj_name) : nullptr;
}

} // namespace

// An empty result can mean either an unknown id or a presentation whose title key is itself empty.
std::string presentation_title_key(const ObjsDataManager& manager, const BasicStrDup& id) {
    std::shared_ptr<PresentationData> presentation = manager.presentation_data(id);
    return presentation ? presentation->title_key.str() : std::string();
}

const KeysHolder& presentation_keys(const ObjsDataManager& manager, const BasicStrDup& id) {
    // Static because the function returns a reference: a local object would be gone by the time
    // the caller used it.
    static const KeysHolder k_no_keys;
    std::shared_ptr<PresentationData> presentation = manager.presentation_data(id);
    // The report does not replace the null test below, which still has to choose the empty set for
    // an unknown id.
    ZORVA_EXPECT_MSG(presentation, "presentation_data");
    // The record lives on in the manager's table, which never drops one.
    return presentation ? presentation->keys : k_no_keys;
}

BasicStrDup presentation_name_with_title(const ObjsDataManager& manager, const ObjData& obj,
                                         const BasicStrDup& title_key) {
    auto found = first_presentation_(manager, obj, [&](const PresentationData& presentation) {
        return presentation.title_key == title_key;
    });
    return found ? found->id : BasicStrDup();
}

bool has_presentation_with_title(const ObjsDataManager& manager, const ObjData& obj,
                                 const BasicStrDup& title_key) {
    // The answer is taken from the returned id, so it relies on presentation records carrying
    // non-empty ids.
    return !presentation_name_with_title(manager, obj, title_key).empty();
}

BasicStrDup presentation_name_with_keys(const ObjsDataManager& manager, const ObjData& obj,
                                        const KeysHolder& keys) {
    auto found = first_presentation_(manager, obj, [&](const PresentationData& presentation) {
        // All the keys must sit on one presentation: if one carries "red" and another "round",
        // asking for both finds nothing, though the object has each key somewhere.
        return presentation.keys.contains_all(keys);
    });
    return found ? found->id : BasicStrDup();
}

bool has_presentation_with_keys(const ObjsDataManager& manager, const ObjData& obj,
                                const KeysHolder& keys) {
    return !presentation_name_with_keys(manager, obj, keys).empty();
}

bool is_any_state_contain_keys(const ObjsDataManager& manager, const BasicStrDup& obj_name,
                               const KeysHolder& keys) {
    std::shared_ptr<ObjData> obj = named_obj_(manager, obj_name);
    // The null test must come first, since the right side dereferences the pointer.
    return obj && has_presentation_with_keys(manager, *obj, keys);
}

// Compares names alone and takes no manager, so an id counts even when no presentation record
// exists for it.
bool has_presentation(const ObjData& obj, const BasicStrDup& id) {
    // Held in one local vector so that both iterators below surely belong to the same sequence.
    std::vector<BasicStrDup> names = obj.presentations_names();
    return std::find(names.begin(), names.end(), id) != names.end();
}

BasicStrDup first_presentation_name(const ObjData& obj) {
    const std::vector<BasicStrDup> presentations_names = obj.presentations_names();
    ZORVA_EXPECT(!presentations_names.empty());
    // The emptiness is tested again after the report, because front() on an empty vector is
    // undefined.
    return presentations_names.empty() ? BasicStrDup() : presentations_names.front();
}

// An unknown object name gives an empty name without the report that a known object lacking
// presentations causes.
BasicStrDup first_presentation_name_of(const ObjsDataManager& manager,
                                       const BasicStrDup& obj_name) {
    std::shared_ptr<ObjData> obj = named_obj_(manager, obj_name);
    return obj ? first_presentation_name(*obj) : BasicStrDup();
}

std::shared_ptr<PresentationData> first_presentation_data(const ObjsDataManager& manager,
                                                          const ObjData& obj) {
    // Unlike the searches above, this does not skip unknown names: with names "a" and "b" where
    // only "b" has a record, it gives null, while a search could still find "b".
    return manager.presentation_data(first_presentation_name(obj));
}

std::shared_ptr<PresentationData> first_presentation_data_of(const ObjsDataManager& manager,
                                                             const BasicStrDup& obj_name) {
    std::shared_ptr<ObjData> obj = named_obj_(manager, obj_name);
    return obj ? first_presentation_data(manager, *obj) : nullptr;
}

std::string first_presentation_title_key(const ObjsDataManager& manager, const ObjData& obj) {
    std::shared_ptr<PresentationData> presentation = first_presentation_data(manager, obj);
    // Passes on the null case as an empty string, so callers cannot tell a missing presentation
    // from an empty title key.
    return presentation ? presentation->title_key.str() : std::string();
}

std::string first_presentation_title_key_of(const ObjsDataManager& manager,
                                            const BasicStrDup& obj_name) {
    std::shared_ptr<ObjData> obj = named_obj_(manager, obj_name);
    return obj ? first_presentation_title_key(manager, *obj) : std::string();
}

bool has_presentation_with_title_of(const ObjsDataManager& manager, const BasicStrDup& obj_name,
                                    const BasicStrDup& title_key) {
    std::shared_ptr<ObjData> obj = named_obj_(manager, obj_name);
    return obj && has_presentation_with_title(manager, *obj, title_key);
}

// Gives the shared record itself, not a copy, so a change made through it is seen by its other
// holders.
std::shared_ptr<PresentationData> takeable_presentation(const ObjsDataManager& manager,
                                                        const ObjData& obj) {
    return first_presentation_(
        manager, obj, [](const PresentationData& presentation) { return presentation.takeable; });
}

bool has_takeable_presentation(const ObjsDataManager& manager, const ObjData& obj) {
    // Tests the pointer and not the id, so the answer does not depend on what the record's id
    // holds.
    return takeable_presentation(manager, obj) != nullptr;
}

bool has_takeable_presentation_of(const ObjsDataManager& manager, const BasicStrDup& obj_name) {
    std::shared_ptr<ObjData> obj = named_obj_(manager, obj_name);
    return obj && has_takeable_presentation(manager, *obj);
}

bool has_presentation_of(const ObjsDataManager& manager, const BasicStrDup& obj_name,
                         const BasicStrDup& id) {
    std::shared_ptr<ObjData> obj = named_obj_(manager, obj_name);
    // Here the object must be known to the manager, but the presentation id need not be.
    return obj && has_presentation(*obj, id);
}

} // namespace zorva::game::logic
