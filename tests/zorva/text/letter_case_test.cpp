#include "zorva/text/letter_case.h"

#include "zorva/text/text_helpers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every capital of the code page against its small letter, both given as code-page bytes; the
// small letters, digits and signs stay.
TEST(LetterCaseTest, CapitalsOfTheCodePageFoldToTheirSmallLetters) {
    std::string capitals = "AZ\xC0\xDF\xA8\x80\x81\x8A\x8C\x8D\x8E\x8F\xA1\xA3\xA5\xAA\xAF\xB2\xBD";
    std::string smalls = "az\xE0\xFF\xB8\x90\x83\x9A\x9C\x9D\x9E\x9F\xA2\xBC\xB4\xBA\xBF\xB3\xBE";
    const std::wstring wide_capitals = zorva::to_wstring(capitals);
    const std::wstring wide_smalls = zorva::to_wstring(smalls);
    ASSERT_EQ(wide_capitals.size(), wide_smalls.size());
    for (std::size_t n = 0; n < wide_capitals.size(); ++n) {
        EXPECT_EQ(zorva::to_lower_cp1251_letter(wide_capitals[n]), wide_smalls[n]) << n;
        EXPECT_EQ(zorva::to_lower_cp1251_letter(wide_smalls[n]), wide_smalls[n]) << n;
    }
    for (wchar_t other : {L'.', L'-', L'0', L' ', L'\0', L'\x4E2D'})
        EXPECT_EQ(zorva::to_lower_cp1251_letter(other), other);
}

} // namespace
