#pragma once

#include <cstddef>

#include "cell_store.h"

namespace recedit::testing {

// The row cache of every store made while this lives holds one row, so that each read of a row
// evicts the row read before it, as reading thousands of records does with the real cache.
// Derive from it first (or make it the first member), so that it is made before any document.
class OneRowCache {
 public:
  OneRowCache() { SetRowCacheRowsForTests(1); }
  OneRowCache(const OneRowCache&) = delete;
  OneRowCache& operator=(const OneRowCache&) = delete;
  ~OneRowCache() { SetRowCacheRowsForTests(kDefaultRowCacheRows); }

  static constexpr std::size_t kDefaultRowCacheRows = 16;
};

}  // namespace recedit::testing
