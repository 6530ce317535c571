// The one owner of the files a player keeps: the profiles, the results and the statistics, the
// saved level games with their pictures and the restart snapshots. The session names the paths;
// every save, copy, removal and set-aside of such a file goes through here, never through a
// rename or a delete of its own, so that no file a player keeps is ever half written, lost to a
// second damage, or written over while it holds what could not be read. Later savers of a
// player's or designer's state (the blots, the walk, the editor's level saves) write through it
// too. One service for the process (`saves_service()`): it outlives every session and the
// profiles list, which saves itself at exit. Main thread only, but for write_refused.
#pragma once

#include "zorva/io/files/safe_files.h"
#include "zorva/io/streams/IStream.h"

#include <functional>
#include <mutex>
#include <set>
#include <string>

namespace zorva::io {
class OStream;
}

namespace zorva::game::core {

class SavesService {
public:
    using PictureWriter = std::function<bool(const std::string& path)>;
    using RecordWriter = std::function<void(io::OStream& stream, const std::string& picture_name)>;

    // --- Object files.
    // Replaces the file through a temporary file beside it, flushed to the disk, creating its
    // folders; on any failure the old file stays whole. A path whose damaged file could not be
    // kept is refused until the process ends (one log line the first time).
    [[nodiscard]] bool write(const std::string& path,
                             const std::function<void(io::OStream&)>& write);
    // Reads into a fresh T, swapped into target only when the whole read succeeded.
    template <class T, class Read>
    bool read(const std::string& path, T& target, Read&& read) {
        return io::load_object_file(path.c_str(), target, std::forward<Read>(read));
    }
    // Sets a file that could not be read to its end aside beside itself, as path + suffix
    // (io::keep_damaged_file: the first copy is kept for good, later ones are numbered), so that
    // no later save writes what was read over what the file still holds. When it cannot be set
    // aside, every later write of the path is refused. True when the copy was kept.
    bool keep_damaged(const std::string& path, const char* what, const char* suffix = ".bad");
    bool write_refused(const std::string& path) const;

    // --- Removals. False, logged, when a file that is there stays.
    bool remove(const std::string& path);
    bool remove_folder(const std::string& folder);

    // --- A saved game with its picture, as one commit. The picture (when write_picture writes
    // one; it answers false for none) goes first under a fresh name beside the game,
    // picture_stem + "." + a number + ".png"; then the record, which names that picture (its
    // file name, empty for none), replaces the game; only once the game is in place do the
    // older pictures of the stem go. A reader thus never sees a new game with an old picture
    // or the other way round; on any failure the old game and its picture stay.
    [[nodiscard]] bool write_with_picture(const std::string& path, const std::string& picture_stem,
                                          const PictureWriter& write_picture,
                                          const RecordWriter& write_record);
    // The pictures of the stem beside it other than the one named (all for an empty name).
    void remove_pictures(const std::string& picture_stem, const std::string& kept_name);

    // --- Snapshots of a player's folder.
    // One file copied over another through a temporary file: the target is whole, old or new.
    [[nodiscard]] bool copy_file(const std::string& from, const std::string& to);
    // Every file of the folder `from` into `to` (made when missing) under its own name, the
    // names listed in `except` left out; stops at the first copy that fails.
    [[nodiscard]] bool copy_files(const std::string& from, const std::string& to,
                                  const std::set<std::string>& except = {});
    // Puts a snapshot back: every file of `snapshot` (but those in `except`) replaces its
    // namesake in `folder`; only when all are in place are the files of `folder` that the
    // snapshot does not hold removed. A copy that fails ends the restore with nothing of
    // `folder` removed: each file there is then the snapshot's or its own, whole.
    [[nodiscard]] bool restore_files(const std::string& snapshot, const std::string& folder,
                                     const std::set<std::string>& except = {});

    // The first save of the process that fails (a write, a copy, a restore: a read-only folder,
    // a full disk, a refused path) is told through the notice, with its path; later failures
    // are only logged, so that a player is told once and can play on.
    using FailureNotice = std::function<void(const std::string& path)>;
    void set_failure_notice(FailureNotice notice);

    // Tests: forgets the refused paths and that a failure was told.
    void reset_for_tests();

private:
    // The failure told, the first time; answers false for the caller to return.
    bool failed_(const std::string& path);
    [[nodiscard]] bool write_with_picture_(const std::string& path, const std::string& picture_stem,
                                           const PictureWriter& write_picture,
                                           const RecordWriter& write_record);
    [[nodiscard]] bool copy_file_(const std::string& from, const std::string& to);

    // Logs once per path that the write is refused.
    bool refuse_(const std::string& path);

    mutable std::mutex m_lock;       // the two sets; writes come from the main thread
    std::set<std::string> m_refused; // paths whose damaged file could not be kept
    std::set<std::string> m_told;    // refused paths already logged
    unsigned m_picture_number = 0;   // the last fresh picture name's number
    FailureNotice m_failure_notice;  // under the lock
    bool m_failure_told = false;     // under the lock
};

SavesService& saves_service();

} // namespace zorva::game::core
