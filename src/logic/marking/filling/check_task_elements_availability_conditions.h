// The designer's check that the listed task elements can be played: the elements are played
// through in waves of availability, and in every wave each open element must get objects that
// no other open element claims. It only reports what it finds.
#pragma once

#include <memory>
#include <vector>

namespace zorva::game::logic {

class ObjsDataManager;
class Place;
struct TaskElementBase;

void check_task_elements_availability_conditions(
    const ObjsDataManager& manager, const std::vector<Place>& places,
    const std::vector<std::shared_ptr<TaskElementBase>>& task_elements);

} // namespace zorva::game::logic
