/*
 * Tests how the editor window guards unsaved changes, starts up and shows notices. A fake platform
 * stands in for the user: a test queues answers, runs a window operation, then reads which
 * questions, dialogs and messages were recorded. CanClose rests on the same save question as
 * ConfirmSave, so the two are checked together.
 */
#include <gtest/gtest.h>

#include "form_fixture.h"
#include "notice.h"

namespace recedit::testing {
namespace {

using EditorWindowTest = FormTest;

TEST_F(EditorWindowTest, AppDirIsTheExecutablesDirectoryWithASeparator) {
  EXPECT_EQ(form->Settings().appDir, dir.string() + "/");
}

// An unmodified document gives No without a question, which callers can treat as nothing left to
// save.
TEST_F(EditorWindowTest, ConfirmSaveAsksOnlyWhenModified) {
  EXPECT_EQ(form->Files().ConfirmSave(), Answer::No);
  EXPECT_TRUE(platform.questions.empty());
  EXPECT_TRUE(form->CanClose());
}

TEST_F(EditorWindowTest, ConfirmSaveAnswers) {
  SetCellText(WritableDocument(*form), 1, 1, "x");
  // The answers are used in order: ConfirmSave takes No, and CanClose asks again and takes Cancel,
  // because No leaves the document modified.
  platform.answers = {Answer::No, Answer::Cancel};
  EXPECT_EQ(form->Files().ConfirmSave(), Answer::No);
  EXPECT_EQ(platform.questions.back(), "Data is modified. Save?");
  EXPECT_FALSE(form->CanClose());  // Cancel keeps the window
  EXPECT_EQ(form->Grid().Cell(1, 1), "x");
  EXPECT_TRUE(form->Content().Modified());
}

// A Yes whose save does not succeed (its dialog cancelled, or the write failed) must not let the
// window close and lose the changes.
TEST_F(EditorWindowTest, YesWithAFailedSaveKeepsTheWindowOpen) {
  SetCellText(WritableDocument(*form), 1, 1, "x");
  platform.answers = {Answer::Yes};
  // An empty optional stands for a cancelled file dialog, so the user's Yes comes back from
  // ConfirmSave as Cancel.
  platform.fileDialogAnswers = {std::nullopt};
  EXPECT_EQ(form->Files().ConfirmSave(), Answer::Cancel);
  EXPECT_TRUE(form->Content().Modified());
  platform.answers = {Answer::Yes};
  EXPECT_FALSE(form->CanClose());
}

TEST_F(EditorWindowTest, FirstPaintWithoutArgumentOpensNothing) {
  form->OpenStartupFile();
  EXPECT_TRUE(form->StartupFileDone());
  EXPECT_TRUE(platform.fileDialogsShown.empty());
  // An empty argument counts as no argument: the startup step is marked done with no dialog and no
  // error message.
  Start({""});
  form->OpenStartupFile();
  EXPECT_TRUE(form->StartupFileDone());
  EXPECT_TRUE(platform.fileDialogsShown.empty());
  EXPECT_TRUE(platform.messages.empty());
}

struct NoticeCase {
  NoticeKind kind;
  const char* title;
};

class ShowNoticeTest : public ::testing::TestWithParam<NoticeCase> {};

TEST_P(ShowNoticeTest, TitleFollowsTheKind) {
  FakePlatform platform;
  ShowNotice(platform, "text", GetParam().kind);
  // Stops the test here if no message was recorded, since the lines below index the first one.
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0].text, "text");
  EXPECT_EQ(platform.messages[0].title, GetParam().title);
  EXPECT_EQ(platform.messages[0].kind, GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(Icons, ShowNoticeTest,
                         ::testing::Values(NoticeCase{NoticeKind::Error, "Error"},
                                           NoticeCase{NoticeKind::Warning, "Warning"},
                                           NoticeCase{NoticeKind::Information, "Information"}));

}  // namespace
}  // namespace recedit::testing
