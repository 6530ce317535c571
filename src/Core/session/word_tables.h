// The session's lookups of a skin or campaign word in a table of kinds: the words are compared
// whole, from the last entry back to the first, and the first equal one gives its index.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace zorva::game::core {

// The index of the word; an unknown word logs "Unknown <what> type: <word>" and gives 0.
std::int32_t kind_of_word(std::initializer_list<const char*> words, const std::string& word,
                          const char* what);

} // namespace zorva::game::core
