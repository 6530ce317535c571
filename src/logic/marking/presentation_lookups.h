// Small lookups over object data and presentations that the level marking, the level fillings
// and the take matching ask: whether an object can show a presentation with a wanted title key
// or keys, and what a presentation's title key and keys are. An object's presentations are
// walked in the order of its presentation names; names the manager has no presentation for are
// skipped.
#pragma once

#include "zorva/text/BasicStrDup.h"

#include <memory>
#include <string>

namespace zorva::game::logic {

class KeysHolder;
class ObjData;
class ObjsDataManager;
struct PresentationData;

// Empty when the manager holds no presentation of that id.
std::string presentation_title_key(const ObjsDataManager& manager, const BasicStrDup& id);
// An unknown id is reported ("presentation_data") and gives one shared empty set.
const KeysHolder& presentation_keys(const ObjsDataManager& manager, const BasicStrDup& id);

// The id of the object's first known presentation whose title key is the given one (the empty
// key matches an empty or unset one); empty when there is none.
BasicStrDup presentation_name_with_title(const ObjsDataManager& manager, const ObjData& obj,
                                         const BasicStrDup& title_key);
bool has_presentation_with_title(const ObjsDataManager& manager, const ObjData& obj,
                                 const BasicStrDup& title_key);
// The id of the object's first known presentation whose keys contain every given key; empty
// when there is none.
BasicStrDup presentation_name_with_keys(const ObjsDataManager& manager, const ObjData& obj,
                                        const KeysHolder& keys);
bool has_presentation_with_keys(const ObjsDataManager& manager, const ObjData& obj,
                                const KeysHolder& keys);
// The same by object name; false for a name the manager does not know.
bool is_any_state_contain_keys(const ObjsDataManager& manager, const BasicStrDup& obj_name,
                               const KeysHolder& keys);
// Whether the id is among the object's presentation names.
bool has_presentation(const ObjData& obj, const BasicStrDup& id);

// The forms below that take an object name answer false or empty for a name the manager does not
// know, and look no further.

// The object's first presentation name, known or not; an object without one is reported
// ("!presentations_names.empty()") and gives an empty name.
BasicStrDup first_presentation_name(const ObjData& obj);
BasicStrDup first_presentation_name_of(const ObjsDataManager& manager, const BasicStrDup& obj_name);
// The presentation of the first name; null when the manager holds none of that id.
std::shared_ptr<PresentationData> first_presentation_data(const ObjsDataManager& manager,
                                                          const ObjData& obj);
std::shared_ptr<PresentationData> first_presentation_data_of(const ObjsDataManager& manager,
                                                             const BasicStrDup& obj_name);
// The title key of that presentation; empty when there is none.
std::string first_presentation_title_key(const ObjsDataManager& manager, const ObjData& obj);
std::string first_presentation_title_key_of(const ObjsDataManager& manager,
                                            const BasicStrDup& obj_name);

bool has_presentation_with_title_of(const ObjsDataManager& manager, const BasicStrDup& obj_name,
                                    const BasicStrDup& title_key);
// The object's first known presentation that may be taken; null when none may.
std::shared_ptr<PresentationData> takeable_presentation(const ObjsDataManager& manager,
                                                        const ObjData& obj);
bool has_takeable_presentation(const ObjsDataManager& manager, const ObjData& obj);
bool has_takeable_presentation_of(const ObjsDataManager& manager, const BasicStrDup& obj_name);
bool has_presentation_of(const ObjsDataManager& manager, const BasicStrDup& obj_name,
                         const BasicStrDup& id);

} // namespace zorva::game::logic
