// A path text of at most 260 characters in a fixed buffer, as path texts are built throughout
// the maker's code. Texts that do not fit are refused: the operation answers false and leaves
// the buffer as it was.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zorva {

class PathBuffer {
public:
    static constexpr std::size_t k_capacity = 260;
    static constexpr std::size_t npos = std::string_view::npos;

    PathBuffer() = default;

    bool assign(std::string_view text);
    bool assign(const char* first, const char* last) { return assign(range_(first, last)); }
    bool append(std::string_view text);
    bool append(const char* first, const char* last) { return append(range_(first, last)); }
    bool append(const PathBuffer& other) { return append(other.view()); }
    // Removes count characters from the position (all of them to the end by default).
    void erase(std::size_t position, std::size_t count = npos);
    void clear() { erase(0); }
    // The last position at or before the given one holding one of the characters; npos if none.
    std::size_t find_last_of(std::string_view characters, std::size_t position = npos) const;

    std::size_t length() const { return m_end; }
    bool empty() const { return m_end == 0; }
    const char* c_str() const { return m_text; }
    std::string_view view() const { return {m_text, m_end}; }
    std::string str() const { return std::string(view()); }
    char back() const { return m_end ? m_text[m_end - 1] : '\0'; }

private:
    static std::string_view range_(const char* first, const char* last) {
        return first && last > first
                   ? std::string_view(first, static_cast<std::size_t>(last - first))
                   : std::string_view();
    }

    char m_text[k_capacity + 1] = {};
    std::size_t m_end = 0; // the length of the text
};

} // namespace zorva
