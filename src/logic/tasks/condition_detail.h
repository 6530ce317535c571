// What the two condition kinds share in their XML: the type word and the required progress.
#pragma once

namespace zorva::lumo::xml {
struct Node;
}

namespace zorva::game::logic::condition_detail {

const char* type_word(int type);
float read_progress(const lumo::xml::Node& node);

} // namespace zorva::game::logic::condition_detail
