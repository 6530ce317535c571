// Undo by whole-document snapshots: before each change the document writes itself into a memory
// buffer, and undo or redo reads an older or newer buffer back. The level editor's places
// (zorva::game::PlacesWithUndo) are such a document; a document supplies save and load.
#pragma once

#include <cstddef>
#include <list>
#include <memory>

namespace zorva::io {
class IStream;
class MemBuf;
class OStream;
} // namespace zorva::io

namespace zorva {

class DocWithUndo {
public:
    // The oldest snapshot goes once the list holds more.
    static constexpr std::size_t k_max_snapshots = 1000;

    DocWithUndo();
    virtual ~DocWithUndo();
    DocWithUndo(const DocWithUndo&) = delete;
    DocWithUndo& operator=(const DocWithUndo&) = delete;

    // The whole document. save leaves a failure in the stream's state; load answers whether it
    // read a whole document, and on false leaves the live one as it was.
    virtual void save(io::OStream& stream) const = 0;
    virtual bool load(io::IStream& stream) = 0;

    // Before a change: a snapshot of the live document, or, after an undo or redo, the end of the
    // redo history (the current snapshot already holds the state before the change). False, and
    // no snapshot kept, when the document could not be written.
    [[nodiscard]] bool save_state();
    // One step older; from the live end the live document is kept first, so that it can be
    // redone. False when there is nothing older, the live document cannot be kept or the older
    // snapshot cannot be read: then the document and the history stay as they were.
    [[nodiscard]] bool undo_state();
    // One step newer; false, nothing changed, when there is nothing newer or it cannot be read.
    [[nodiscard]] bool redo_state();
    bool can_undo() const;
    bool can_redo() const;

    std::size_t snapshot_count() const { return m_snapshots.size(); }
    // Every snapshot dropped; the live document stays.
    void clear_states();

private:
    using Snapshots = std::list<std::unique_ptr<io::MemBuf>>;

    bool write_(io::MemBuf& buffer) const;
    bool read_(io::MemBuf& buffer);

    Snapshots m_snapshots; // oldest first
    // The end while the live document is newer than every snapshot; otherwise the snapshot the
    // live document equals (after an undo or redo).
    Snapshots::iterator m_current;
};

} // namespace zorva
