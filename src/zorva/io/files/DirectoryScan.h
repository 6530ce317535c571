// Lists the entries of one folder that match a pattern, folders and other entries filtered
// apart. One scan serves one pass: all its iterators share its search.
//     for (const DirectoryScan::Entry& entry : DirectoryScan("levels/*.*", 2)) ...
#pragma once

#include "platform/crt/io.h"

#include <cstdint>
#include <string>

namespace zorva {

class DirectoryScan {
public:
    // Filter bits.
    static constexpr std::uint32_t k_folders = 1;
    static constexpr std::uint32_t k_other = 2;
    // Entry attribute bits.
    static constexpr std::uint32_t k_archive = 1;
    static constexpr std::uint32_t k_hidden = 2;
    static constexpr std::uint32_t k_read_only = 4;
    static constexpr std::uint32_t k_folder = 8;
    static constexpr std::uint32_t k_system = 16;

    struct Entry {
        std::uint32_t attributes = 0;
        std::string name;
        std::string folder; // the folder part of the scan's pattern

        std::string full_path() const;
    };

    class iterator {
    public:
        iterator() = default;

        void advance();
        iterator& operator++() {
            advance();
            return *this;
        }
        Entry operator*() const;
        // Only the valid flags are compared.
        bool operator!=(const iterator& other) const { return m_valid != other.m_valid; }

    private:
        friend class DirectoryScan;
        iterator(std::intptr_t search, std::string folder, std::uint32_t filter,
                 const win::_finddata_t& first);
        bool passes_() const;

        std::intptr_t m_search = -1; // the scan's search, not owned
        std::string m_folder;
        std::uint32_t m_filter = 0;
        win::_finddata_t m_data; // the current entry
        bool m_valid = false;
    };

    // Wildcards as the C runtime's search takes them; filter bit 1 folders, bit 2 the rest.
    DirectoryScan(std::string pattern, std::uint32_t filter);
    ~DirectoryScan();
    DirectoryScan(const DirectoryScan&) = delete;
    DirectoryScan& operator=(const DirectoryScan&) = delete;

    iterator begin() const;
    iterator end() const { return iterator(); }
    // False when the pattern matched nothing or the folder could not be read.
    bool started() const { return m_search != -1; }

private:
    std::string m_pattern;
    std::uint32_t m_filter;
    std::intptr_t m_search;   // -1 when the pattern matched nothing
    win::_finddata_t m_first; // the first entry found
};

} // namespace zorva
