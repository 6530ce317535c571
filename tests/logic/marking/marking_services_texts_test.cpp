// The texts and readers of neighbouring libraries that the dynamic objects and the marking file
// call, under the names they are built with, with the forms the marking's messages rely on.
#include "lib/converters/key_values.h"
#include "lib/gui_services/value_texts.h"
#include "zorva/io/stream_bytes.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/str_dup_stream.h"
#include "zorva/text/BasicStrDup.h"
#include "zorva/text/text_helpers.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(MarkingServiceTexts, ExistUnderTheirBuiltNamesAndWriteTheFormsUsed) {
    using zorva::game::gui::point2f_to_text;
    using zorva::game::gui::point2i_to_string;
    EXPECT_EQ(point2f_to_text(zorva::math::Point2<float>(1024.0f, 100.0f)), "1024; 100");
    EXPECT_EQ(point2f_to_text(zorva::math::Point2<float>(-0.5f, 2.25f)), "-0.5; 2.25");
    EXPECT_EQ(point2i_to_string(zorva::math::Point2<int>(3, -4)), "3; -4");
    // The child's attribute is wide; its name is narrowed through code page 1251.
    EXPECT_EQ(zorva::to_narrow_string(L"key\u0439"), "key\xE9");
    static_assert(std::is_same_v<decltype(&zorva::game::lib::bool_by_key),
                                 bool (*)(const zorva::lumo::XmlAttributesReader&,
                                          const std::string&, bool)>);

    // read_str_dup reads write_string's form; the byte read is operator>> on a one-byte value.
    zorva::io::MemBuf buffer;
    zorva::testing::fill(buffer, zorva::testing::Bytes().text("\x07").name("door").str());
    zorva::io::IStream in(&buffer);
    std::uint8_t byte = 0;
    in >> byte;
    zorva::BasicStrDup name;
    EXPECT_TRUE(zorva::io::read_str_dup(in, name));
    EXPECT_EQ(byte, 7);
    EXPECT_EQ(name, zorva::BasicStrDup("door"));
}

} // namespace
