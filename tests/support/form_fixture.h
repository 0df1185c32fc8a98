#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "document_setup.h"
#include "editor_window.h"
#include "editor_window_internals.h"
#include "fake_platform.h"
#include "grid_selection.h"
#include "temp_dir.h"

namespace recedit::testing {

// A started window logic (settings read) in its own temporary directory, which plays the
// executable's directory.
class FormTest : public ::testing::Test {
 protected:
  void SetUp() override { Start({}); }
  // The scripted platform promises that every test shows exactly the questions the user sees.
  void TearDown() override {
    EXPECT_EQ(platform.unansweredQuestions, 0) << "a question without a scripted answer";
    EXPECT_TRUE(platform.answers.empty()) << "scripted answers left unused";
    EXPECT_TRUE(platform.choiceAnswers.empty()) << "scripted choices left unused";
    EXPECT_TRUE(platform.guessAnswers.empty()) << "scripted guess choices left unused";
    EXPECT_TRUE(platform.fileDialogAnswers.empty()) << "scripted file dialogs left unused";
  }

  // Starts a fresh form with these command-line arguments.
  void Start(std::vector<std::string> args) {
    form.reset();
    form = std::make_unique<EditorWindow>(platform, (dir / "recedit").string(), std::move(args));
    form->Start();
  }

  [[nodiscard]] std::string Path(const std::string& name) const { return (dir / name).string(); }

  TempDir temp_{"recedit-test"};
  const std::filesystem::path& dir = temp_.path;
  FakePlatform platform;
  std::unique_ptr<EditorWindow> form;
};

}  // namespace recedit::testing
