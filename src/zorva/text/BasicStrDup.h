// A pooled narrow text: equal texts share one entry of a process-wide pool, so object names,
// presentation ids and other keys compare by pointer. The empty text is no entry at all.
// Pooled entries live until the process ends; the pool may be filled from several threads.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zorva {

class BasicStrDup {
public:
    BasicStrDup() = default;
    BasicStrDup(const char* text, std::size_t length);
    explicit BasicStrDup(std::string_view text);
    explicit BasicStrDup(const std::string& text) : BasicStrDup(std::string_view(text)) {}
    explicit BasicStrDup(const char* text) : BasicStrDup(std::string_view(text ? text : "")) {}

    // Identity of the entries: equal texts, equal pointers.
    bool operator==(const BasicStrDup& other) const { return m_text == other.m_text; }

    bool empty() const { return m_text == nullptr; }
    void clear() { m_text = nullptr; }

    std::string str() const { return m_text ? *m_text : std::string(); }
    operator std::string() const { return str(); }
    std::string_view view() const {
        return m_text ? std::string_view(*m_text) : std::string_view();
    }
    // Never null; "" for the empty text.
    const char* c_str() const { return m_text ? m_text->c_str() : ""; }
    std::size_t size() const { return m_text ? m_text->size() : 0; }

    // The pool's entry; null for the empty text.
    const std::string* pooled() const { return m_text; }

private:
    const std::string* m_text = nullptr; // an entry of the pool, never freed
};

// The same bytes; the empty (absent) text equals "".
inline bool operator==(const BasicStrDup& pooled, const std::string& text) {
    return pooled.view() == text;
}

} // namespace zorva
