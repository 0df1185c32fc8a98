#include "row_buffer.h"

#include <gtest/gtest.h>

#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#define RECEDIT_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RECEDIT_TEST_ASAN 1
#endif
#endif

namespace recedit {
namespace {

#ifdef RECEDIT_TEST_ASAN
// A volatile access cannot be proved away by the compiler.
void Touch(char* buffer) { *static_cast<volatile char*>(buffer + 3) = 'x'; }
#endif

enum class Misuse { AfterRelease, BeyondEnd };

class RowBufferMisuse : public ::testing::TestWithParam<Misuse> {};

// Slabs stay allocated while their buffers come and go, so only poisoning lets the sanitizer see
// a buffer used after its release or past its end.
TEST_P(RowBufferMisuse, IsReportedByTheSanitizer) {
#ifndef RECEDIT_TEST_ASAN
  GTEST_SKIP() << "needs the AddressSanitizer build";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  char* keep = AllocateRowBuffer(16);  // holds the slab
  char* buffer = AllocateRowBuffer(24);
  std::memset(buffer, 'a', 24);
  if (GetParam() == Misuse::AfterRelease) {
    ReleaseRowBuffer(buffer);
    EXPECT_DEATH(Touch(buffer), "use-after-poison");
  } else {
    EXPECT_DEATH(Touch(buffer + 24), "use-after-poison");
    ReleaseRowBuffer(buffer);
  }
  ReleaseRowBuffer(keep);
#endif
}

INSTANTIATE_TEST_SUITE_P(Slab, RowBufferMisuse,
                         ::testing::Values(Misuse::AfterRelease, Misuse::BeyondEnd));

}  // namespace
}  // namespace recedit
