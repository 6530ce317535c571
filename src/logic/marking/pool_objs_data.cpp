/*
 * Copies a pool's shared pointers into a vector; the records stay shared with the pool, not
 * duplicated.
 */
#include "logic/marking/pool_objs_data.h"

namespace zorva::game::logic {

std::vector<std::shared_ptr<ObjData>> pool_objs_data(const ObjsPool& pool) {
    std::vector<std::shared_ptr<ObjData>> objs;
    objs.reserve(pool.size());
    for (const auto& [name, obj] : pool)
        objs.push_back(obj);
    return objs;
}

} // namespace zorva::game::logic
