/*
 * Tests the logic behind the format dialog without showing it: cleaning the version boxes,
 * filtering their keys, and moving fields to and from the settings. The box functions work on text
 * alone, while StoreFormatDialog turns the fields into stored values that FormatDialogFieldsOf
 * reads back.
 */
#include "format_dialog_logic.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "form_fixture.h"

namespace recedit::testing {
namespace {

using FormatDialogConfirmTest = FormTest;

// Digits count up to the first other character, so "12a" gives "12" and "x" gives "0". Values
// above 255 become 255, even one too large for 64 bits, while leading zeros are kept.
TEST(FormatDialogLogic, VersionBoxText) {
  const std::pair<const char*, const char*> cases[] = {{"", "0"},
                                                       {"0", "0"},
                                                       {"7", "7"},
                                                       {"255", "255"},
                                                       {"256", "255"},
                                                       {"300", "255"},
                                                       {"999", "255"},
                                                       {"007", "007"},
                                                       {"12a", "12"},
                                                       {"x", "0"},
                                                       {"1000000000000000000000", "255"}};
  for (const auto& [text, expected] : cases) EXPECT_EQ(VersionBoxText(text), expected) << text;
}

TEST(FormatDialogLogic, VersionKeyFilter) {
  // Goes through all byte values; those above 127 turn negative where char is signed and must be
  // refused too. Backspace passes so that digits can be deleted.
  for (int c = 0; c < 256; ++c) {
    const bool passes = (c >= '0' && c <= '9') || c == '\b';
    EXPECT_EQ(VersionBoxTakes(static_cast<char>(c)), passes) << c;
  }
}

TEST_F(FormatDialogConfirmTest, StoresTheFieldsAndSaves) {
  const FormatDialogFields empty = FormatDialogFieldsOf(form->settings.format);
  EXPECT_EQ(empty, (FormatDialogFields{"", "0", "0", false, false, false}));

  StoreFormatDialog(form->settings, {std::string(40, 'q'), "255", "007", true, true, false});
  EXPECT_EQ(form->settings.format.id, std::string(32, 'q'));
  EXPECT_EQ(form->settings.format.versionMajor, 255);
  EXPECT_EQ(form->settings.format.versionMinor, 7);
  EXPECT_TRUE(form->settings.format.hasHeaderLength);
  EXPECT_TRUE(form->settings.format.hasFieldTable);
  EXPECT_FALSE(form->settings.format.hasRecordCount);
  // The id is cut from 40 to 32 characters, and "007" returns as "7" because the version is stored
  // as a number.
  EXPECT_EQ(FormatDialogFieldsOf(form->settings.format),
            (FormatDialogFields{std::string(32, 'q'), "255", "7", true, true, false}));
  Start({});
  EXPECT_EQ(form->settings.format.id, std::string(32, 'q'));

  // The explicit length 3 keeps the zero byte in the string; the stored id ends before it. Storing
  // does not clamp as VersionBoxText does: 300 wraps to 44, and an empty box gives 0.
  StoreFormatDialog(form->settings, {std::string("a\0b", 3), "300", "", false, false, true});
  EXPECT_EQ(form->settings.format.id, "a");
  EXPECT_EQ(form->settings.format.versionMajor, 300 % 256);
  EXPECT_EQ(form->settings.format.versionMinor, 0);
}

}  // namespace
}  // namespace recedit::testing
