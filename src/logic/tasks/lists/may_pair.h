// The pairs play's one rule of what two objects may form a pair, over their static data: the
// level filling asks it of object data before any object exists, and the pairs mode of the
// objects it takes.
#pragma once

#include <cstdint>

namespace zorva::game::logic {

class ObjData;
struct PresentationData;

// Neither object dynamic, both presentations takeable; task mode 0 asks the same title key,
// mode 1 the same title key and equal keys; any other mode never pairs.
bool may_pair(const ObjData& obj_data_0, const PresentationData& presentation_0,
              const ObjData& obj_data_1, const PresentationData& presentation_1,
              std::int32_t task_mode);

} // namespace zorva::game::logic
