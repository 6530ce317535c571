/*
 * Checks a set of string keys in its two stored forms, XML attributes and a byte stream, and then
 * its containment, equality, moves and dump. Holders are built by inserting plain strings and
 * flattened back through their iterators, so one vector comparison covers content, order and
 * dropped duplicates. Hand-made bytes with known counts probe the reader, while log text captured
 * by the fixture shows the complaints and the dump.
 */
#include "logic/logic_fixture.h"
#include "zorva/io/stream_bytes.h"

#include "logic/objects/KeysHolder.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/OStream.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using zorva::game::logic::KeysHolder;
using zorva::io::IStream;
using zorva::io::MemBuf;
using zorva::io::OStream;
using zorva::lumo::xml::Node;
using zorva::testing::Bytes;

// Inserts one key at a time, so tests may pass keys unsorted or repeated and still get the same
// set.
KeysHolder holder(const std::vector<std::string>& keys) {
    KeysHolder made;
    for (const std::string& key : keys)
        made.insert(key);
    return made;
}

// Keeps the iteration order, so a comparison with a literal vector also checks the sorting.
std::vector<std::string> keys_of(const KeysHolder& keys) {
    return std::vector<std::string>(keys.begin(), keys.end());
}

class KeysHolderTest : public logic_test::LogicTest {};

TEST_F(KeysHolderTest, XmlReadingStopsAtTheFirstMissingNumber) {
    Node node;
    // Numbering has a gap: key0 is taken, key1 is absent and ends the reading, so key2 is not
    // reached. A bare "key" has no number and does not count. "old" disappears because reading
    // replaces the contents.
    node.attributes = {{"key0", L"red"}, {"key2", L"blue"}, {"key", L"none"}};
    KeysHolder keys = holder({"old"});
    keys.read_xml(node);
    EXPECT_EQ(keys_of(keys), (std::vector<std::string>{"red"}));

    // Wide values come back as cp1251 keys; duplicates collapse.
    node.attributes = {{"key0", L"\x043A\x043E\x0442"}, {"key1", L"b"}, {"key2", L"b"}};
    keys.read_xml(node);
    // The three Cyrillic letters become the bytes EA EE F2. They sort after "b" (62) because
    // std::string compares characters as unsigned.
    EXPECT_EQ(keys_of(keys), (std::vector<std::string>{"b", "\xEA\xEE\xF2"}));
}

TEST_F(KeysHolderTest, XmlWritingReplacesAClashingAttributeAndSaysSo) {
    Node node;
    node.attributes["key0"] = L"stale";
    // Numbers follow the sorted order, not the insertion order: "a" becomes key0 and overwrites
    // "stale", "b" becomes key1.
    holder({"b", "a"}).write_xml(node);
    EXPECT_EQ(node.attributes.at("key0"), L"a");
    EXPECT_EQ(node.attributes.at("key1"), L"b");
    EXPECT_TRUE(logged("EXPECT: !xml_node.attribute(key_name)")) << m_log.text();

    KeysHolder back;
    back.read_xml(node);
    EXPECT_EQ(back, holder({"a", "b"}));
}

TEST_F(KeysHolderTest, StreamFormWritesTheSetInOrderAndReadsTheHandMadeBytes) {
    MemBuf buffer;
    zorva::testing::fill(
        buffer, Bytes().text(std::string(1, '\0')).u32(3).name("b").name("a").name("b").str());
    IStream in(&buffer);
    KeysHolder keys = holder({"old"});
    keys.read(in);
    EXPECT_TRUE(in.good());
    EXPECT_EQ(keys_of(keys), (std::vector<std::string>{"a", "b"}));

    MemBuf out_buffer;
    OStream out(&out_buffer);
    keys.write(out);
    // The count written is the size of the set, 2, not the 3 that was read.
    EXPECT_EQ(zorva::testing::contents(out_buffer),
              std::string(1, '\0') + Bytes().u32(2).name("a").name("b").str());

    // The version is not looked at; the count may come behind the marker -2.
    MemBuf marked;
    // 0xFFFFFFFE is -2 as a signed 32-bit number, so the next number, 1, is the real count.
    zorva::testing::fill(marked, "\x07" + Bytes().u32(0xFFFFFFFE).u32(1).name("k").str());
    IStream marked_in(&marked);
    keys.read(marked_in);
    EXPECT_EQ(keys_of(keys), (std::vector<std::string>{"k"}));
}

TEST_F(KeysHolderTest, AHugeCountKeepsTheKeysThereAndFailsTheStreamAtOnce) {
    MemBuf buffer;
    zorva::testing::fill(buffer,
                         std::string(1, '\0') + Bytes().u32(0x7FFFFFFF).name("x").name("y").str());
    IStream in(&buffer);
    // With the exception mask cleared, a failed read is reported by fail() instead of a throw.
    in.exceptions(0);
    KeysHolder keys;
    keys.read(in);
    EXPECT_TRUE(in.fail());
    EXPECT_EQ(keys_of(keys), (std::vector<std::string>{"x", "y"}));

    // Another negative count fails before any key.
    MemBuf negative;
    // 0xFFFFFFFF is -1, which is not the marker. The holder still has "x" and "y" from the first
    // read and ends up empty, so old keys go even when the read fails.
    zorva::testing::fill(negative, std::string(1, '\0') + Bytes().u32(0xFFFFFFFF).name("x").str());
    IStream negative_in(&negative);
    negative_in.exceptions(0);
    keys.read(negative_in);
    EXPECT_TRUE(negative_in.fail());
    EXPECT_TRUE(keys.empty());
}

TEST_F(KeysHolderTest, ContainsAllAsATable) {
    struct Case {
        std::vector<std::string> keys;
        std::vector<std::string> other;
        bool contains;
    };
    // An empty other set is contained in any holder, even an empty one, and a single absent key is
    // enough for false.
    for (const Case& c : {
             Case{{}, {}, true},
             Case{{"a"}, {}, true},
             Case{{}, {"a"}, false},
             Case{{"a", "b", "c"}, {"c", "a"}, true},
             Case{{"a", "c"}, {"a", "b"}, false},
             Case{{"a"}, {"a", "b"}, false},
         }) {
        EXPECT_EQ(holder(c.keys).contains_all(holder(c.other)), c.contains)
            << c.keys.size() << " keys, other " << c.other.size();
    }
}

TEST_F(KeysHolderTest, EqualityIgnoresTheInsertionOrderAndAMovedFromHolderStaysUsable) {
    EXPECT_EQ(holder({"x", "y", "z"}), holder({"z", "x", "y", "x"}));
    EXPECT_FALSE(holder({"x"}) == holder({"x", "y"}));
    EXPECT_NE(holder({"x"}).find("x"), holder({"x"}).end());

    KeysHolder source = holder({"a"});
    KeysHolder moved = std::move(source);
    EXPECT_EQ(keys_of(moved), (std::vector<std::string>{"a"}));
    // A moved-from holder stays usable: it has no null state.
    source.clear();
    source.insert("b");
    EXPECT_EQ(keys_of(source), (std::vector<std::string>{"b"}));
    // A copy owns its keys: inserting "c" into it leaves the source with "a" alone.
    KeysHolder copy = moved;
    copy.insert("c");
    EXPECT_EQ(keys_of(moved), (std::vector<std::string>{"a"}));
}

TEST_F(KeysHolderTest, DumpListsTheKeysOnItsChannel) {
    holder({"b", "a"}).dump();
    std::string text = m_log.text();
    std::size_t dumping = text.find("[Logic.KeysHolder] Dumping keys...");
    std::size_t a = text.find("[Logic.KeysHolder] a");
    std::size_t b = text.find("[Logic.KeysHolder] b");
    ASSERT_NE(dumping, std::string::npos) << text;
    ASSERT_NE(a, std::string::npos) << text;
    ASSERT_NE(b, std::string::npos) << text;
    // Comparing the offsets in the text proves the order: heading first, then the keys sorted
    // although they were inserted as b, a.
    EXPECT_LT(dumping, a);
    EXPECT_LT(a, b);
}

} // namespace
