// The fillings' object pools: the candidate objects of a filling by object name, in byte order of
// the names, so that the draws over a pool take its objects in the same order on every run.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zorva::game::logic {

class ObjData;

using ObjsPool = std::map<std::string, std::shared_ptr<ObjData>>;

// The pool's object data in name order.
std::vector<std::shared_ptr<ObjData>> pool_objs_data(const ObjsPool& pool);

} // namespace zorva::game::logic
