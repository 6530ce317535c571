/*
 * Walks one C runtime search and hands out its entries with translated attributes. The constructor
 * fetches the first entry together with the search handle, begin copies both into an iterator, and
 * advance continues with _findnext until an entry passes the filter. The handle is shared: a
 * second begin shows the first entry again but goes on from wherever the search stands. It is
 * closed with the scan, so no iterator may advance after that.
 */
#include "zorva/io/files/DirectoryScan.h"

#include "zorva/io/paths/paths.h"

#include "platform/fs/files.h"

namespace zorva {

namespace {

std::uint32_t translated_(unsigned attributes) {
    std::uint32_t out = 0;
    if (attributes & win::FILE_ATTRIBUTE_ARCHIVE)
        out |= DirectoryScan::k_archive;
    if (attributes & win::FILE_ATTRIBUTE_HIDDEN)
        out |= DirectoryScan::k_hidden;
    if (attributes & win::FILE_ATTRIBUTE_READONLY)
        out |= DirectoryScan::k_read_only;
    if (attributes & win::FILE_ATTRIBUTE_DIRECTORY)
        out |= DirectoryScan::k_folder;
    if (attributes & win::FILE_ATTRIBUTE_SYSTEM)
        out |= DirectoryScan::k_system;
    return out;
}

} // namespace

std::string DirectoryScan::Entry::full_path() const {
    PathBuffer path;
    if (!join_path(path, folder, name, ""))
        return folder + "/" + name;
    return path.str();
}

DirectoryScan::iterator::iterator(std::intptr_t search, std::string folder, std::uint32_t filter,
                                  const win::_finddata_t& first)
    : m_search(search), m_folder(std::move(folder)), m_filter(filter), m_data(first),
      m_valid(search != -1) {
    // The first entry did not come through advance, so it is filtered here; a scan for files alone
    // skips a leading "." this way.
    if (m_valid && !passes_())
        advance();
}

// Filter 3 passes everything, filter 0 nothing.
bool DirectoryScan::iterator::passes_() const {
    bool folder = (m_data.attrib & win::FILE_ATTRIBUTE_DIRECTORY) != 0;
    return folder ? (m_filter & k_folders) != 0 : (m_filter & k_other) != 0;
}

void DirectoryScan::iterator::advance() {
    while (m_valid) {
        // A failed step ends the pass for good, and the cleared flag makes the iterator equal to
        // end.
        if (win::_findnext(m_search, &m_data) != 0)
            m_valid = false;
        else if (passes_())
            return;
    }
}

DirectoryScan::Entry DirectoryScan::iterator::operator*() const {
    return Entry{translated_(m_data.attrib), m_data.name, m_folder};
}

DirectoryScan::DirectoryScan(std::string pattern, std::uint32_t filter)
    : m_pattern(std::move(pattern)), m_filter(filter), m_search(-1) {
    m_search = win::_findfirst(m_pattern.c_str(), &m_first);
}

DirectoryScan::~DirectoryScan() {
    if (m_search != -1)
        win::_findclose(m_search);
}

DirectoryScan::iterator DirectoryScan::begin() const {
    return iterator(m_search, std::string(split_path(m_pattern).folder), m_filter, m_first);
}

} // namespace zorva
