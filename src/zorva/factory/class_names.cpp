#include "zorva/factory/class_names.h"

#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace zorva {

namespace {

struct ClassNames {
    std::mutex lock; // loading threads look names up while factories may still register
    std::unordered_map<std::type_index, std::string> names;
};

// Built on first use, so that factories made during static construction find it.
ClassNames& class_names_() {
    static ClassNames table;
    return table;
}

} // namespace

void register_class_name(const std::type_info& type, const char* name) {
    ClassNames& table = class_names_();
    std::lock_guard guard(table.lock);
    table.names.try_emplace(std::type_index(type), name ? name : "");
}

std::string class_name_of(const std::type_info& type) {
    ClassNames& table = class_names_();
    std::lock_guard guard(table.lock);
    auto found = table.names.find(std::type_index(type));
    return found != table.names.end() ? found->second : std::string();
}

} // namespace zorva
