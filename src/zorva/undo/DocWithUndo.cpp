/*
 * Keeps the undo history as a list of serialized documents with a cursor into it. save_state
 * appends a snapshot while the cursor is at the end, and otherwise cuts off whatever follows the
 * cursor. undo_state and redo_state read the neighbouring snapshot back and move the cursor only
 * after that read has succeeded. Failures to write or read come back as false.
 */
#include "zorva/undo/DocWithUndo.h"

#include "zorva/errors/Exception.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/log/LogChannel.h"

#include <iterator>

namespace zorva {

namespace {

const LogChannel g_undo_log("UndoBug", 4, 0);

} // namespace

// In the empty list the end is also the beginning, so can_undo and can_redo both answer false.
DocWithUndo::DocWithUndo() : m_current(m_snapshots.end()) {}

DocWithUndo::~DocWithUndo() = default;

// The snapshot streams report by their state, not by raising: a failed snapshot is refused here,
// never thrown through the editor's commands.
bool DocWithUndo::write_(io::MemBuf& buffer) const {
    io::OStream stream(buffer);
    stream.exceptions(0);
    try {
        save(stream);
    } catch (const io::Failure&) {
        return false;
    }
    return stream.good();
}

bool DocWithUndo::read_(io::MemBuf& buffer) {
    // A snapshot can be read more than once, by an undo and later by a redo, so reading starts
    // from the front each time.
    buffer.pubseekpos(0, std::ios_base::in);
    io::IStream stream(buffer);
    stream.exceptions(0);
    bool loaded = false;
    try {
        loaded = load(stream);
    } catch (const io::Failure&) {
        loaded = false;
    }
    return loaded && !stream.fail();
}

bool DocWithUndo::save_state() {
    g_undo_log.message("DocWithUndo::save_state()") << std::endl;
    if (m_current == m_snapshots.end()) {
        auto buffer = std::make_unique<io::MemBuf>();
        // Snapshots of one document are about as large as the last one: one block, no growing.
        if (!m_snapshots.empty())
            (void)buffer->reserve(m_snapshots.back()->data_size());
        if (!write_(*buffer)) {
            log_error.message("DocWithUndo: the document could not be written; no undo step")
                << std::endl;
            return false;
        }
        m_snapshots.push_back(std::move(buffer));
    } else {
        // With snapshots A, B, C and the cursor on B, C goes and B stays. After the change the
        // next undo appends the live document behind B and reads B back.
        m_snapshots.erase(std::next(m_current), m_snapshots.end());
        m_current = m_snapshots.end();
    }
    // The cursor is at the end on both paths, so dropping the oldest snapshot cannot leave it
    // dangling.
    if (m_snapshots.size() > k_max_snapshots)
        m_snapshots.pop_front();
    return true;
}

bool DocWithUndo::undo_state() {
    g_undo_log.message("DocWithUndo::undo_state()") << std::endl;
    if (!can_undo())
        return false;
    // With snapshots A and B, the live document becomes a third one and the cursor stands on it,
    // so the step below goes to B.
    if (m_current == m_snapshots.end()) {
        if (!save_state())
            return false;
        m_current = std::prev(m_snapshots.end());
    }
    // m_current is now the snapshot of the live document.
    const Snapshots::iterator older = std::prev(m_current);
    if (!read_(**older)) {
        log_error.message("DocWithUndo: an undo snapshot could not be read") << std::endl;
        return false;
    }
    m_current = older;
    return true;
}

bool DocWithUndo::redo_state() {
    if (!can_redo())
        return false;
    const Snapshots::iterator newer = std::next(m_current);
    if (!read_(**newer)) {
        log_error.message("DocWithUndo: a redo snapshot could not be read") << std::endl;
        return false;
    }
    m_current = newer;
    return true;
}

bool DocWithUndo::can_undo() const {
    return m_current != m_snapshots.begin();
}

bool DocWithUndo::can_redo() const {
    // The end is tested first, because stepping past it is undefined.
    return m_current != m_snapshots.end() && std::next(m_current) != m_snapshots.end();
}

void DocWithUndo::clear_states() {
    m_snapshots.clear();
    m_current = m_snapshots.end();
}

} // namespace zorva
