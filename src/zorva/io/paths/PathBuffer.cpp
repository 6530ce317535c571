/*
 * Edits a bounded, zero-terminated text in place; each operation checks its range before touching
 * the buffer, so m_end never exceeds k_capacity.
 */
#include "zorva/io/paths/PathBuffer.h"

#include <cstring>

namespace zorva {

bool PathBuffer::assign(std::string_view text) {
    if (text.size() > k_capacity)
        return false;
    std::memmove(m_text, text.data(), text.size());
    m_end = text.size();
    m_text[m_end] = 0;
    return true;
}

bool PathBuffer::append(std::string_view text) {
    // Subtracting from the capacity cannot wrap, whereas adding a huge size to m_end could.
    if (text.size() > k_capacity - m_end)
        return false;
    std::memmove(m_text + m_end, text.data(), text.size());
    m_end += text.size();
    m_text[m_end] = 0;
    return true;
}

void PathBuffer::erase(std::size_t position, std::size_t count) {
    if (position >= m_end)
        return;
    // Clamps the count, npos included: erasing from 3 in a text of 10 removes at most 7.
    std::size_t removed = count > m_end - position ? m_end - position : count;
    std::memmove(m_text + position, m_text + position + removed, m_end - position - removed);
    m_end -= removed;
    m_text[m_end] = 0;
}

std::size_t PathBuffer::find_last_of(std::string_view characters, std::size_t position) const {
    return view().find_last_of(characters, position);
}

} // namespace zorva
