// What the level fillings need to know of a task element that takes objects: how many objects it
// takes and whether an object's data can serve it. Built per element for one search and used by
// value; an info keeps copies of what it needs, never the element itself.
#pragma once

#include "logic/marking/presentation_lookups.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objects/KeysHolder.h"
#include "logic/tasks/elements/TaskElementObjByImage.h"
#include "logic/tasks/elements/TaskElementObjByTitle.h"
#include "logic/tasks/elements/TaskElementObjsByKeys.h"
#include "zorva/text/BasicStrDup.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace zorva::game::logic {

class ObjData;
class ObjsDataManager;
struct PresentationData;

// The presentations of an object that the manager knows, in the order of its presentation names:
// what the fit tests look at, gathered once per object for a whole filling.
using KnownPresentations = std::vector<const PresentationData*>;

class TaskElementTakeObjs {
public:
    virtual ~TaskElementTakeObjs() = default;
    virtual std::uint32_t objs_num() const = 0;
    virtual bool obj_fits(const ObjData& obj_data) const = 0;
    // The same answer from the object's known presentations.
    virtual bool obj_fits_known(const ObjData& obj_data, const KnownPresentations&) const {
        return obj_fits(obj_data);
    }

protected:
    explicit TaskElementTakeObjs(const ObjsDataManager& objs_data_manager)
        : m_objs_data_manager(&objs_data_manager) {}
    TaskElementTakeObjs(const TaskElementTakeObjs&) = default;
    TaskElementTakeObjs& operator=(const TaskElementTakeObjs&) = default;

    const ObjsDataManager* m_objs_data_manager; // outlives the search; not owned
};

// One object with a known presentation of the element's title.
class TaskElementObjByTitleInfo : public TaskElementTakeObjs {
public:
    TaskElementObjByTitleInfo(const ObjsDataManager& objs_data_manager,
                              const TaskElementObjByTitle& element)
        : TaskElementTakeObjs(objs_data_manager), m_title_key(element.title_key) {}

    std::uint32_t objs_num() const override { return 1; }
    bool obj_fits(const ObjData& obj_data) const override {
        return has_presentation_with_title(*m_objs_data_manager, obj_data, m_title_key);
    }
    bool obj_fits_known(const ObjData&, const KnownPresentations& known) const override {
        return std::any_of(known.begin(), known.end(), [&](const PresentationData* presentation) {
            return presentation->title_key == m_title_key;
        });
    }

private:
    BasicStrDup m_title_key;
};

// One object among whose presentation names is the element's picture (by pooled identity).
class TaskElementObjByImageInfo : public TaskElementTakeObjs {
public:
    TaskElementObjByImageInfo(const ObjsDataManager& objs_data_manager,
                              const TaskElementObjByImage& element)
        : TaskElementTakeObjs(objs_data_manager),
          m_presentation_data_id(element.presentation_data_id) {}

    std::uint32_t objs_num() const override { return 1; }
    bool obj_fits(const ObjData& obj_data) const override {
        return has_presentation(obj_data, m_presentation_data_id);
    }

private:
    BasicStrDup m_presentation_data_id;
};

// The element's number of objects, each with a known presentation carrying all its keys.
class TaskElementObjsByKeysInfo : public TaskElementTakeObjs {
public:
    TaskElementObjsByKeysInfo(const ObjsDataManager& objs_data_manager,
                              const TaskElementObjsByKeys& element)
        : TaskElementTakeObjs(objs_data_manager), m_keys(element.keys), m_num(element.num) {}

    std::uint32_t objs_num() const override { return m_num; }
    bool obj_fits(const ObjData& obj_data) const override {
        return has_presentation_with_keys(*m_objs_data_manager, obj_data, m_keys);
    }
    bool obj_fits_known(const ObjData&, const KnownPresentations& known) const override {
        return std::any_of(known.begin(), known.end(), [&](const PresentationData* presentation) {
            return presentation->keys.contains_all(m_keys);
        });
    }

private:
    KeysHolder m_keys;
    std::uint32_t m_num;
};

} // namespace zorva::game::logic
