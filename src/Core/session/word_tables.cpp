/*
 * Maps a word to its table index; an unknown word is logged and shares result 0 with the first
 * entry, whose match logs nothing.
 */
#include "Core/session/word_tables.h"

#include "zorva/log/LogChannel.h"

namespace zorva::game::core {

std::int32_t kind_of_word(std::initializer_list<const char*> words, const std::string& word,
                          const char* what) {
    for (std::int32_t i = static_cast<std::int32_t>(words.size()) - 1; i >= 0; --i)
        if (word == words.begin()[i])
            return i;
    log_error.message("Unknown ") << what << " type: " << word << std::endl;
    return 0;
}

} // namespace zorva::game::core
