/*
 * Checks the recent-files list on its own, without a window: what adding, removing, clearing and
 * building from a stored list leave in Paths(), newest name first.
 */
#include "recent_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace recedit::testing {
namespace {

using Paths = std::vector<std::string>;

TEST(RecentFilesTest, MostRecentFirstAndEachFileOnce) {
  RecentFiles recent;
  recent.Add("/a");
  recent.Add("/b");
  recent.Add("/c");
  recent.Add("/a");
  EXPECT_EQ(recent.Paths(), (Paths{"/a", "/c", "/b"}));
}

TEST(RecentFilesTest, KeepsTheEightLatest) {
  RecentFiles recent;
  for (int i = 1; i <= 10; ++i) recent.Add("/f" + std::to_string(i));
  EXPECT_EQ(recent.Paths(), (Paths{"/f10", "/f9", "/f8", "/f7", "/f6", "/f5", "/f4", "/f3"}));
  // A file already listed moves up without pushing another out.
  recent.Add("/f3");
  EXPECT_EQ(recent.Paths(), (Paths{"/f3", "/f10", "/f9", "/f8", "/f7", "/f6", "/f5", "/f4"}));
}

TEST(RecentFilesTest, RemoveAndClear) {
  RecentFiles recent(Paths{"/a", "/b", "/c"});
  recent.Remove("/b");
  // Removing a name that is not listed changes nothing.
  recent.Remove("/not listed");
  EXPECT_EQ(recent.Paths(), (Paths{"/a", "/c"}));
  recent.Clear();
  EXPECT_TRUE(recent.Paths().empty());
}

// A stored list may have been edited by hand.
TEST(RecentFilesTest, AStoredListIsCleanedOnLoad) {
  const RecentFiles recent(Paths{"/a", "", "/b", "/a", "/c", "/d", "/e", "/f", "/g", "/h", "/i"});
  // The empty name and the second "/a" go before the limit of eight counts: eleven stored names
  // give nine different ones, and the ninth, "/i", falls off the end.
  EXPECT_EQ(recent.Paths(), (Paths{"/a", "/b", "/c", "/d", "/e", "/f", "/g", "/h"}));
}

TEST(RecentFilesTest, AnEmptyNameIsNotListed) {
  RecentFiles recent;
  recent.Add("");
  EXPECT_TRUE(recent.Paths().empty());
}

}  // namespace
}  // namespace recedit::testing
