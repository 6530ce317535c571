/*
 * Builds small archives, by hand or with the writer, in a temporary folder, loads them into a
 * PakInterface and compares what comes back through lookup, reading, searching and XML parsing
 * with known bytes. An archive has to be on disk before it is added; after that, names are looked
 * up in its directory and unknown ones go on to the disk. The first fixture owns an instance that
 * also fills the global slot, while the second starts with that slot empty to test the free helper
 * functions. Damaged archives are made by editing the stored, scrambled bytes.
 */
#include "framework/services/archive/PakInterface.h"
#include "framework/services/archive/pak.h"
#include "framework/services/archive/pak_format.h"
#include "framework/services/archive/pak_writer.h"
#include "framework/services/xml/XMLParser.h"

#include "platform/fs/find_first_file.h"

#include "framework/temp_folder.h"

#include <algorithm>
#include <cstring>
#include <random>

namespace {

using Lumo::PakWriteEntry;

// The fixture's own instance takes the global slot for the length of a test, so any further
// PakInterface made inside a test is not the one GetPakPtr returns.
class PakTest : public TempFolderTest {
protected:
    // A failed ASSERT leaves this helper but not the calling test, which then goes on without the
    // archive and fails at its own add_pak_file check.
    void write_archive(const std::string& name, const std::vector<PakWriteEntry>& entries) {
        std::string error;
        ASSERT_TRUE(Lumo::pak_write_archive((m_root / name).string(), entries, &error)) << error;
    }

    std::string read_all(const char* path, const char* mode = "rb") {
        PakFileHandle* handle = m_pak.fopen(path, mode);
        if (!handle)
            return "<none>";
        std::string out;
        char buffer[7];
        while (std::size_t got = m_pak.fread(buffer, 1, sizeof buffer, handle))
            out.append(buffer, got);
        m_pak.fclose(handle);
        return out;
    }

    PakInterface m_pak;
};

// Archive bytes as they are stored: every byte scrambled.
std::string scrambled_(const unsigned char* plain, std::size_t size) {
    // XOR with a constant undoes itself, so the same step scrambles and descrambles.
    std::string bytes;
    for (std::size_t i = 0; i < size; ++i)
        bytes += static_cast<char>(plain[i] ^ 0xF7);
    return bytes;
}

TEST_F(PakTest, HandMadeBytesAreRead) {
    // Signature, version, one record "A" of 2 bytes with time 0x0102030405060708, end, "hi".
    const unsigned char plain[] = {0xC0, 0x4A, 0xC0, 0xBA, 0, 0, 0, 0, 0x00, 1, 'A',  2,   0,
                                   0,    0,    8,    7,    6, 5, 4, 3, 2,    1, 0x80, 'h', 'i'};
    // The record has no offset field: the content starts right after the end mark, at 8 header
    // bytes + 15 record bytes + 1 = 24, where 'h' stands.
    write_file("hand.pak", scrambled_(plain, sizeof plain));
    ASSERT_TRUE(m_pak.add_pak_file("hand.pak"));
    EXPECT_EQ(read_all("a"), "hi");
    EXPECT_TRUE(m_pak.is_in_archive("HAND.PAK"));
    // The archive's own entry, at offset 0, descrambled as any content.
    EXPECT_EQ(read_all("hand.pak"),
              std::string(reinterpret_cast<const char*>(plain), sizeof plain));

    win::WIN32_FIND_DATAA data;
    win::HANDLE search = m_pak.find_first_file("*", &data);
    ASSERT_NE(search, win::INVALID_HANDLE_VALUE);
    EXPECT_STREQ(data.cFileName, "A");
    // The eight time bytes are stored lowest first, so 8, 7, 6, 5 form the low half and 4, 3, 2, 1
    // the high half.
    EXPECT_EQ(data.ftLastWriteTime.dwLowDateTime, 0x05060708u);
    EXPECT_EQ(data.ftLastWriteTime.dwHighDateTime, 0x01020304u);
    EXPECT_EQ(data.nFileSizeLow, 2u);
    m_pak.find_close(search);
}

// A damaged directory with a nameless entry: a search reports it once and goes on to the disk,
// instead of reporting it for ever.
TEST_F(PakTest, ANamelessEntryIsFoundOnce) {
    // Same layout as the hand-made archive, but with name length 0, so the size follows the length
    // byte directly.
    const unsigned char plain[] = {0xC0, 0x4A, 0xC0, 0xBA, 0, 0, 0, 0, 0x00, 0, 2,    0,   0,
                                   0,    0,    0,    0,    0, 0, 0, 0, 0,    0, 0x80, 'h', 'i'};
    write_file("nameless.pak", scrambled_(plain, sizeof plain));
    ASSERT_TRUE(m_pak.add_pak_file("nameless.pak"));
    win::WIN32_FIND_DATAA data;
    win::HANDLE search = m_pak.find_first_file("*", &data);
    ASSERT_NE(search, win::INVALID_HANDLE_VALUE);
    std::vector<std::string> found;
    // The bound of 100 turns an endless search into a failed assertion instead of a hang. It is
    // tested before the next find call, so the loop stops there.
    do
        found.push_back(data.cFileName);
    while (found.size() < 100 && m_pak.find_next_file(search, &data));
    m_pak.find_close(search);
    ASSERT_LT(found.size(), 100u);
    EXPECT_EQ(found.front(), "");
    EXPECT_EQ(std::count(found.begin(), found.end(), ""), 1);
    EXPECT_NE(std::find(found.begin(), found.end(), "nameless.pak"), found.end());
}

TEST_F(PakTest, SignatureAndVersionAreChecked) {
    auto archive = [](std::uint32_t signature, std::uint32_t version) {
        std::string bytes;
        // Values go out lowest byte first: 0xBAC04AC1 becomes C1 4A C0 BA before scrambling, one
        // off the right signature in its first byte alone.
        for (std::uint32_t value : {signature, version})
            for (int i = 0; i < 4; ++i)
                bytes += static_cast<char>(((value >> (8 * i)) & 0xFF) ^ 0xF7);
        bytes += static_cast<char>(0x00 ^ 0xF7); // a record that would follow
        return bytes;
    };
    write_file("sig.pak", archive(0xBAC04AC1, 0));
    write_file("ver.pak", archive(Lumo::PAK_SIGNATURE, 1));
    EXPECT_FALSE(m_pak.add_pak_file("sig.pak"));
    EXPECT_FALSE(m_pak.add_pak_file("ver.pak"));
    EXPECT_FALSE(m_pak.add_pak_file("missing.pak"));
    EXPECT_TRUE(m_pak.is_in_archive("SIG.PAK")); // only its own name
    EXPECT_TRUE(m_pak.is_in_archive("ver.pak"));
}

TEST_F(PakTest, LastNameWinsAndOffsetsAreFixedUp) {
    write_archive("one.pak", {{"a.txt", "first", 0}, {"b.txt", "bee", 0}});
    // "A.TXT" replaces the "a.txt" of one.pak, and "C.txt" replaces "c.txt" within the same
    // archive. The replaced entry's bytes still take up room: "new!" starts 6 + 3 = 9 bytes into
    // the content, so the size of "old" has to be counted even though its name is lost.
    write_archive("two.pak", {{"A.TXT", "second", 0}, {"c.txt", "old", 0}, {"C.txt", "new!", 0}});
    ASSERT_TRUE(m_pak.add_pak_file("one.pak"));
    ASSERT_TRUE(m_pak.add_pak_file((m_root / "two.pak").string()));
    EXPECT_EQ(read_all("a.txt"), "second");
    EXPECT_EQ(read_all("b.txt"), "bee");
    EXPECT_EQ(read_all("c.txt"), "new!");
    // A name that no archive holds falls through to the disk.
    write_file("d.txt", "disk");
    EXPECT_EQ(read_all("d.txt"), "disk");
    EXPECT_EQ(read_all("nothing.txt"), "<none>");
}

TEST_F(PakTest, PathsAreNormalisedToKeys) {
    const std::string current = m_root.string();
    struct Case {
        std::string path;
        std::string key;
    };
    // A folder followed by ".." cancels out, but a leading ".." has nothing to cancel and stays.
    // Doubled separators become one, a single "." is kept, and the current folder is cut from the
    // front, while other absolute paths keep their root. Upper-casing covers ASCII letters and
    // leaves the byte 0xE0 as it is.
    const Case cases[] = {
        {"data/images/../fonts//Big.txt", "DATA\\FONTS\\BIG.TXT"},
        {"images\\..\\x.png", "X.PNG"},
        {"..\\x.png", "..\\X.PNG"},
        {"a/./b", "A\\.\\B"},
        {current + "/Data/x.png", "DATA\\X.PNG"},
        {"/elsewhere/x.png", "\\ELSEWHERE\\X.PNG"},
        {"\xC0\xE0z", "\xC0\xE0Z"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PakInterface::normalise_path(c.path), c.key) << c.path;

    write_archive("main.pak", {{"data\\fonts\\big.txt", "big", 0}});
    ASSERT_TRUE(m_pak.add_pak_file("main.pak"));
    EXPECT_EQ(read_all("data/images/../fonts//Big.txt"), "big");
    EXPECT_EQ(read_all((current + "/data/fonts/BIG.txt").c_str(), "r"), "big");
    // The extension is ignored: big.png is found because big.txt is in the archive.
    EXPECT_TRUE(m_pak.any_ext_exists("Data/Fonts/big.png"));
    EXPECT_FALSE(m_pak.any_ext_exists("Data/Fonts/small.png"));

    // Writing modes go to the disk even for archive names.
    std::filesystem::create_directories(m_root / "data/fonts");
    // The folder has to exist by now, since opening for writing does not create it. A null entry
    // marks a handle that belongs to a disk file.
    PakFileHandle* handle = m_pak.fopen("data/fonts/big.txt", "wb");
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->entry, nullptr);
    m_pak.fclose(handle);
    EXPECT_TRUE(std::filesystem::exists(m_root / "data/fonts/big.txt"));
}

TEST_F(PakTest, ReadsSeeksAndLines) {
    // The wide text needs its explicit length of 7, as its zero bytes would otherwise end the
    // string after "A". It holds three two-byte units and one odd byte.
    write_archive("main.pak", {{"n.bin", std::string("0123456789"), 0},
                               {"lines.txt", "one\r\ntwo\r\nlast", 0},
                               {"wide.txt", std::string("A\0\r\0B\0Z", 7), 0},
                               {"empty", "", 0}});
    ASSERT_TRUE(m_pak.add_pak_file("main.pak"));

    PakFileHandle* handle = m_pak.fopen("n.bin", "rb");
    ASSERT_NE(handle, nullptr);
    char buffer[16] = {};
    EXPECT_EQ(m_pak.fseek(handle, 4, 0), 0);
    // The return value counts whole elements, yet all 6 remaining bytes are copied and the
    // position moves to the end.
    EXPECT_EQ(m_pak.fread(buffer, 4, 3, handle), 1u); // 6 bytes left: one whole element
    EXPECT_EQ(m_pak.ftell(handle), 10);
    EXPECT_NE(m_pak.feof(handle), 0);
    EXPECT_EQ(std::string(buffer, 6), "456789");
    EXPECT_EQ(m_pak.fread(buffer, 0, 5, handle), 0u);
    // Origins are 0 for the start, 1 for the current position and 2 for the end. Targets outside
    // the entry are clamped: 10 + 5 stays at 10, and 10 - 50 becomes 0.
    m_pak.fseek(handle, 0, 2);
    EXPECT_EQ(m_pak.ftell(handle), 10);
    m_pak.fseek(handle, 5, 2);
    EXPECT_EQ(m_pak.ftell(handle), 10);
    m_pak.fseek(handle, -50, 1);
    EXPECT_EQ(m_pak.ftell(handle), 0);
    // At the start there is nothing to step back over, so the call returns its character but the
    // position stays 0.
    EXPECT_EQ(m_pak.ungetc('x', handle), 'x');
    EXPECT_EQ(m_pak.ftell(handle), 0);
    EXPECT_EQ(m_pak.fgetc(handle), '0');
    EXPECT_EQ(m_pak.ungetc('q', handle), 'q');
    EXPECT_EQ(m_pak.fgetc(handle), '0'); // the stored byte is read again
    m_pak.fclose(handle);

    handle = m_pak.fopen("lines.txt", "rb");
    char line[32];
    ASSERT_EQ(m_pak.fgets(line, sizeof line, handle), line);
    // For archive entries the carriage return is dropped even in "rb" mode, unlike binary reads
    // from the disk.
    EXPECT_STREQ(line, "one\n");
    EXPECT_EQ(m_pak.fgetc(handle), 't');
    m_pak.fgets(line, sizeof line, handle);
    EXPECT_STREQ(line, "wo\n");
    ASSERT_EQ(m_pak.fgets(line, sizeof line, handle), line);
    EXPECT_STREQ(line, "last");
    // At the end fgets must leave the caller's buffer untouched, so a known text is put there
    // first.
    std::strcpy(line, "kept");
    EXPECT_EQ(m_pak.fgets(line, sizeof line, handle), nullptr);
    EXPECT_STREQ(line, "kept");
    EXPECT_EQ(m_pak.fgetc(handle), -1);
    m_pak.fclose(handle);

    handle = m_pak.fopen("wide.txt", "r");
    EXPECT_EQ(m_pak.fgetwc(handle), u'A');
    EXPECT_EQ(m_pak.fgetwc(handle), u'B');   // the unit 13 is passed over
    EXPECT_EQ(m_pak.fgetwc(handle), 0xFFFF); // one byte left
    m_pak.fclose(handle);

    handle = m_pak.fopen("empty", "rb");
    // An entry of size 0 still opens; the end shows at the first read.
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(m_pak.fgetc(handle), -1);
    EXPECT_EQ(m_pak.fread(buffer, 1, 4, handle), 0u);
    m_pak.fclose(handle);
}

TEST_F(PakTest, FindReportsArchiveThenDisk) {
    write_archive("main.pak", {{"DATA\\A.PNG", "a", 0},
                               {"DATA\\SUB\\B.PNG", "b", 0},
                               {"DATA\\SUB\\C.PNG", "c", 0},
                               {"OTHER\\X.PNG", "x", 0}});
    ASSERT_TRUE(m_pak.add_pak_file("main.pak"));
    write_file("data/disk.txt", "d");
    std::vector<std::pair<std::string, win::DWORD>> found;
    win::WIN32_FIND_DATAA data;
    win::HANDLE search = m_pak.find_first_file("DATA\\*.*", &data);
    ASSERT_NE(search, win::INVALID_HANDLE_VALUE);
    // The first result is already in data when the search opens, so it is recorded before asking
    // for the next. The mask keeps just the directory bit, 0x10.
    do
        found.emplace_back(data.cFileName, data.dwFileAttributes & 0x10);
    while (m_pak.find_next_file(search, &data));
    EXPECT_TRUE(m_pak.find_close(search));
    // SUB holds two files but is reported once, as a folder. The dot entries and disk.txt come
    // from the real folder, after the archive's names.
    std::vector<std::pair<std::string, win::DWORD>> expected = {
        {"A.PNG", 0}, {"SUB", 0x10}, {".", 0x10}, {"..", 0x10}, {"disk.txt", 0}};
    EXPECT_EQ(found, expected);

    EXPECT_EQ(m_pak.find_first_file("NOWHERE\\*.*", &data), win::INVALID_HANDLE_VALUE);
    // Nothing in the archive matches, so the very first result has to come from the disk.
    search = m_pak.find_first_file("data\\*.txt", &data);
    ASSERT_NE(search, win::INVALID_HANDLE_VALUE);
    EXPECT_STREQ(data.cFileName, "disk.txt");
    m_pak.find_close(search);
}

TEST_F(PakTest, EntriesOutsideTheFileAreCut) {
    std::string bytes;
    std::string error;
    ASSERT_TRUE(Lumo::pak_build_archive({{"big", "12345", 0}, {"neg", "", 0}}, &bytes, &error));
    // Claim 1000 bytes for "big" and -5 for "neg" in the scrambled directory.
    const std::size_t big_size = 8 + 2 + 3;
    // The size is stored lowest byte first, and 1000 is 0x3E8. The two upper bytes are already
    // zero from the real size 5. The field lies at 13: header 8, flag and length bytes 2, name 3.
    bytes[big_size] = static_cast<char>(0xE8 ^ 0xF7);
    bytes[big_size + 1] = static_cast<char>(0x03 ^ 0xF7);
    // From one size field to the next: 4 size and 8 time bytes, then the next record's 2 leading
    // bytes and 3 name bytes, giving 13 + 12 + 5 = 30. There -5 is written as FB FF FF FF.
    const std::size_t neg_size = big_size + 12 + 2 + 3;
    for (int i = 0; i < 4; ++i)
        bytes[neg_size + i] = static_cast<char>((i == 0 ? 0xFB : 0xFF) ^ 0xF7);
    write_file("cut.pak", bytes);
    ASSERT_TRUE(m_pak.add_pak_file("cut.pak"));
    EXPECT_EQ(read_all("big"), "12345");
    EXPECT_EQ(read_all("neg"), "");
}

TEST_F(PakTest, XmlReadsThroughTheArchiveKeepingLines) {
    write_archive("main.pak", {{"doc.xml", "<a>\r\n<b x=\"1\"/>\r\n</a>\r\n", 0}});
    ASSERT_TRUE(m_pak.add_pak_file("main.pak"));
    // The parser is handed no archive, so the fixture's instance must be the registered one. The
    // document is not on disk, and opening it succeeds through the archive alone.
    ASSERT_EQ(GetPakPtr(), &m_pak);
    Lumo::XMLParser parser;
    ASSERT_TRUE(parser.open_file("DOC.xml"));
    Lumo::XMLElement element;
    int count = 0;
    while (parser.next_element(&element))
        ++count;
    EXPECT_FALSE(parser.has_failed());
    EXPECT_EQ(count, 4);
    EXPECT_EQ(parser.get_current_line(), 4);
}

TEST_F(PakTest, BrokenArchivesFailCleanly) {
    std::string good;
    std::string error;
    ASSERT_TRUE(
        Lumo::pak_build_archive({{"x\\one", "abc", 0}, {"two", "defgh", 0}}, &good, &error));
    // The fixed seed makes every run damage the same bytes, so a failing round can be repeated.
    std::mt19937 random(3);
    for (int round = 0; round < 200; ++round) {
        // The cut length runs from 0 to the full size inclusive. Odd rounds also overwrite up to
        // three bytes, which is why an empty string has to be skipped before taking a remainder by
        // its size.
        std::string bytes = good.substr(0, random() % (good.size() + 1));
        if (round % 2)
            for (int i = 0; i < 3 && !bytes.empty(); ++i)
                bytes[random() % bytes.size()] = static_cast<char>(random());
        const std::string name = "broken" + std::to_string(round) + ".pak";
        write_file(name, bytes);
        PakInterface pak;
        // The result is ignored on purpose, as are the bytes read below: a damaged archive may
        // load or be refused, and the test asks just that nothing crashes or hangs.
        pak.add_pak_file(name);
        for (const char* path : {"x\\one", "two"}) {
            if (PakFileHandle* handle = pak.fopen(path, "rb")) {
                char buffer[16];
                pak.fread(buffer, 1, sizeof buffer, handle);
                pak.fclose(handle);
            }
        }
    }
}

// Has no PakInterface member, so its tests begin with an empty slot.
class PakHelpersTest : public TempFolderTest {};

TEST_F(PakHelpersTest, WithoutAnInstanceTheHelpersUseTheDisk) {
    ASSERT_EQ(GetPakPtr(), nullptr);
    write_file("Data/file.txt", "ab\ncd");
    // Letter case and separator both differ from the name on disk, and the file is still found.
    PakFileHandle* handle = pak_fopen("data\\FILE.txt", "rb");
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->entry, nullptr);
    EXPECT_EQ(pak_fgetc(handle), 'a');
    EXPECT_EQ(pak_ungetc('a', handle), 'a');
    char line[8];
    EXPECT_STREQ(pak_fgets(line, sizeof line, handle), "ab\n");
    EXPECT_EQ(pak_ftell(handle), 3);
    // Two bytes form one unit, low byte first.
    EXPECT_EQ(pak_fgetwc(handle), 'c' | ('d' << 8));
    EXPECT_EQ(pak_fgetwc(handle), 0xFFFF);
    EXPECT_NE(pak_feof(handle), 0);
    EXPECT_EQ(pak_fseek(handle, 1, 0), 0);
    char buffer[4] = {};
    // Reading two elements of two bytes from position 1 takes the last four bytes, exactly filling
    // the buffer. The seek before it also has to lift the end-of-file state.
    EXPECT_EQ(pak_fread(buffer, 2, 2, handle), 2u);
    EXPECT_EQ(pak_fclose(handle), 0);
    EXPECT_EQ(pak_fopen("missing.txt", "rb"), nullptr);
    EXPECT_TRUE(pak_file_exists("DATA/file.txt"));
    EXPECT_TRUE(pak_file_exists("data"));
    EXPECT_FALSE(pak_file_exists("nothing"));
    // Without an instance the answer is no, although Data/file.txt exists on disk.
    EXPECT_FALSE(pak_any_ext_exists("data/file"));
}

TEST_F(PakHelpersTest, DiskTextModeDropsCarriageReturnsAndStopsAtCtrlZ) {
    // The literal is split because the "a" and "f" of "after" are hex digits and would become part
    // of the \x1A escape.
    write_file("t.txt", "a\r\nb\rc\x1A"
                        "after");
    PakFileHandle* handle = pak_fopen("t.txt", "r");
    ASSERT_NE(handle, nullptr);
    char line[16];
    EXPECT_STREQ(pak_fgets(line, sizeof line, handle), "a\n");
    // A carriage return not followed by a line feed is kept, and the byte 0x1A ends the text, so
    // "after" is never delivered.
    EXPECT_STREQ(pak_fgets(line, sizeof line, handle), "b\rc");
    EXPECT_EQ(pak_fgets(line, sizeof line, handle), nullptr);
    pak_fclose(handle);
    handle = pak_fopen("t.txt", "rb");
    EXPECT_STREQ(pak_fgets(line, sizeof line, handle), "a\r\n");
    pak_fclose(handle);
}

TEST_F(PakHelpersTest, FirstInstanceRegisters) {
    // Held by pointer so that it can be destroyed while the second instance is still alive. The
    // slot then becomes empty; the second does not move up into it.
    auto first = std::make_unique<PakInterface>();
    PakInterface second;
    EXPECT_EQ(GetPakPtr(), first.get());
    first.reset();
    EXPECT_EQ(GetPakPtr(), nullptr);
}

TEST_F(PakHelpersTest, PackerWritesAFolder) {
    write_file("src/Data/a.txt", "alpha");
    write_file("src/b.bin", std::string("\0\1", 2));
    std::string error;
    ASSERT_TRUE(
        Lumo::pak_pack_folder((m_root / "src").string(), (m_root / "main.pak").string(), &error))
        << error;
    PakInterface pak;
    ASSERT_TRUE(pak.add_pak_file("main.pak"));
    // Names are stored relative to the packed folder, without "src".
    EXPECT_TRUE(pak.is_in_archive("data\\a.txt"));
    EXPECT_TRUE(pak.is_in_archive("B.BIN"));
    // With the sources gone, the bytes read below cannot come from them.
    std::filesystem::remove_all(m_root / "src");
    PakFileHandle* handle = pak.fopen("Data/A.txt", "r");
    ASSERT_NE(handle, nullptr);
    char buffer[8] = {};
    EXPECT_EQ(pak.fread(buffer, 1, 8, handle), 5u);
    EXPECT_STREQ(buffer, "alpha");
    pak.fclose(handle);
    // A record keeps its name length in one byte, so 255 is the longest name and 256 must be
    // refused. The one string serves as both outputs because just the return value is checked.
    EXPECT_FALSE(Lumo::pak_build_archive({{std::string(256, 'n'), "", 0}}, &error, &error));
}

} // namespace
