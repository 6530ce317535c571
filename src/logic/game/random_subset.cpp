/*
 * Instantiates random_subset for std::int32_t here, matching the header's extern template
 * declaration.
 */
#include "logic/game/random_subset.h"

namespace zorva::game::logic {

template std::vector<std::int32_t> random_subset(std::vector<std::int32_t> list, std::size_t n);

} // namespace zorva::game::logic
