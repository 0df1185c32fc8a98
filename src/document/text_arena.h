#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace recedit {

// Copies of texts that a command keeps while it reads many rows: the rows' own views die as
// other rows are read. Texts go into large blocks, so a copy costs no allocation of its own, and
// a copy stays where it is until the arena goes.
class TextArena {
 public:
  TextArena() = default;
  TextArena(const TextArena&) = delete;
  TextArena& operator=(const TextArena&) = delete;
  TextArena(TextArena&&) noexcept = default;
  TextArena& operator=(TextArena&&) noexcept = default;

  // A copy of text that lives as long as the arena.
  [[nodiscard]] std::string_view Keep(std::string_view text);
  // Drops every copy.
  void Clear();

 private:
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* free_ = nullptr;
  std::size_t left_ = 0;
};

}  // namespace recedit
