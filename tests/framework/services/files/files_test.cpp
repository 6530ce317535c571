/*
 * Checks folder creation, tree deletion and file dates on the real file system, with a temporary
 * folder per test. The deletion test needs a file that resists removal, which Undeletable provides
 * until release gives the rights back. The tested functions get their paths as text, partly with
 * backslashes, while std::filesystem prepares and verifies the outcome.
 */
#include "framework/services/files/files.h"
#include "framework/temp_folder.h"

#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

void touch_(const fs::path& path) {
    std::ofstream(path) << "x";
}

// Makes a file that this process cannot delete: a folder without write rights, or, for root,
// which ignores those, an immutable file. Undone by release.
class Undeletable {
public:
    explicit Undeletable(const fs::path& folder) : m_folder(folder), m_file(folder / "keep.txt") {
        // The file has to exist before the folder loses its write right, as an ordinary user could
        // not create it afterwards.
        touch_(m_file);
        fs::permissions(m_folder, fs::perms::owner_read | fs::perms::owner_exec);
        if (::geteuid() == 0)
            m_immutable = set_immutable_(true);
    }
    ~Undeletable() { release(); }
    // Root depends on the immutable flag, which some file systems and containers refuse; for other
    // users the folder's rights are enough.
    bool works() const { return ::geteuid() != 0 || m_immutable; }
    // Runs twice when a test calls it and the destructor follows. By then the folder may be
    // deleted, so the error is taken as a code and not thrown.
    void release() {
        if (m_immutable)
            set_immutable_(false);
        m_immutable = false;
        std::error_code error;
        fs::permissions(m_folder, fs::perms::owner_all, error);
    }

private:
    bool set_immutable_(bool on) {
        int fd = ::open(m_file.c_str(), O_RDONLY);
        if (fd < 0)
            return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        // A failed read skips the write, which would otherwise replace the file's other flags with
        // zeros.
        ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return ok;
    }

    fs::path m_folder;
    fs::path m_file;
    bool m_immutable = false;
};

TEST(CreateFolders, MakesEveryLevelWithEitherSeparator) {
    lumo_test::TempFolder temp;
    // Backslash is an ordinary name character on Linux, so without conversion a folder named a\b
    // would appear.
    Lumo::create_folders(temp.text() + "a\\b/c");
    EXPECT_TRUE(fs::is_directory(temp.path() / "a" / "b" / "c"));
    Lumo::create_folders(temp.text() + "a\\b/c"); // already there: ignored
    EXPECT_TRUE(Lumo::file_exists(temp.text() + "a\\b"));
    EXPECT_FALSE(Lumo::file_exists(temp.text() + "a\\zz"));
}

TEST(DeleteTree, RemovesWhatItCanAndReportsWhatItCannot) {
    lumo_test::TempFolder temp;
    fs::path root = temp.path() / "tree";
    fs::create_directories(root / "sub" / "deeper");
    fs::create_directories(root / "locked");
    touch_(root / "top.txt");
    touch_(root / "sub" / "a.txt");
    touch_(root / "sub" / "deeper" / "b.txt");
    fs::create_directory_symlink(temp.path(), root / "link"); // never followed out of the tree
    // Declared after temp and so destroyed before it, which restores the rights before the
    // temporary folder goes.
    Undeletable locked(root / "locked");
    if (!locked.works())
        GTEST_SKIP() << "no way to make an undeletable file here";

    // One locked file makes the result false, yet the deletion goes on with the rest.
    EXPECT_FALSE(Lumo::delete_tree(temp.text() + "tree"));
    EXPECT_FALSE(fs::exists(root / "top.txt"));
    EXPECT_FALSE(fs::exists(root / "sub"));
    EXPECT_FALSE(fs::is_symlink(root / "link"));
    EXPECT_TRUE(fs::exists(root / "locked" / "keep.txt"));
    EXPECT_TRUE(fs::exists(temp.path())); // the link's target is untouched

    locked.release();
    EXPECT_TRUE(Lumo::delete_tree(temp.text() + "tree\\"));
    EXPECT_FALSE(fs::exists(root));
    EXPECT_FALSE(Lumo::delete_tree(temp.text() + "tree"));
    EXPECT_FALSE(Lumo::delete_tree("x"));
}

TEST(FileDate, IsTheLastWriteInSecondsSince1970) {
    lumo_test::TempFolder temp;
    touch_(temp.path() / "dated.txt");
    // The file clock may count from another epoch than 1970, so the system time is converted with
    // from_sys.
    fs::last_write_time(temp.path() / "dated.txt",
                        fs::file_time_type::clock::from_sys(
                            std::chrono::sys_seconds(std::chrono::seconds(1600000000))));
    EXPECT_EQ(Lumo::get_file_date(temp.text() + "dated.txt"), 1600000000);
    EXPECT_EQ(Lumo::get_file_date(temp.text() + "missing.txt"), 0);
}

} // namespace
