/*
 * Finds a search text in cell texts and builds the replaced text. The matcher prepares the search
 * once, as a compiled expression or as plain text folded in advance, and then answers for one cell
 * after another. The replacer borrows that matcher and its search state, so the matcher must
 * outlive it. It copies the stretches between matches and puts the replacement in place of each
 * match.
 */
#include "cell_matcher.h"

#include <re2/re2.h>

#include <array>

namespace recedit {

namespace {

// Lower case of every byte read as Latin-1: A-Z and the accented capitals (not the
// multiplication sign) fold onto their small letters.
constexpr std::array<unsigned char, 256> MakeFoldTable() {
  std::array<unsigned char, 256> table{};
  for (int i = 0; i < 256; ++i) {
    // Capitals lie 0x20 below their small letters, so 0xC0 becomes 0xE0. Without the exception
    // 0xD7 would fold onto the division sign, 0xF7.
    const bool upper = (i >= 'A' && i <= 'Z') || (i >= 0xC0 && i <= 0xDE && i != 0xD7);
    table[static_cast<std::size_t>(i)] = static_cast<unsigned char>(upper ? i + 0x20 : i);
  }
  return table;
}
constexpr std::array<unsigned char, 256> kFold = MakeFoldTable();

// The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
unsigned char Fold(char c) { return kFold[static_cast<unsigned char>(c)]; }

constexpr int kMaxGroups = 10;  // \0 to \9

}  // namespace

CellMatcher::CellMatcher(std::string_view text, SearchOptions options)
    : text_(text), options_(options) {
  // An expression keeps its text unfolded and leaves case to RE2, because folding would turn \D
  // into \d.
  if (options_.regularExpression) {
    re2::RE2::Options re(re2::RE2::Quiet);
    re.set_encoding(re2::RE2::Options::EncodingLatin1);
    re.set_case_sensitive(options_.matchCase);
    regex_ = std::make_unique<re2::RE2>(re2::StringPiece(text_), re);
    if (!regex_->ok()) throw InvalidSearch("Invalid regular expression: " + regex_->error());
  } else if (!options_.matchCase) {
    for (char& c : text_) c = static_cast<char>(Fold(c));
  }
}

// Defined here because deleting regex_ needs the complete RE2 type, which the header only
// declares.
CellMatcher::~CellMatcher() = default;

// Needs a non-empty text_, which the callers check first. Only the cell is folded here, since
// text_ already is.
std::size_t CellMatcher::FindPlain(std::string_view cell, std::size_t from) const {
  if (options_.matchCase) return cell.find(text_, from);
  const std::size_t n = text_.size();
  if (n > cell.size()) return std::string_view::npos;
  const auto first = static_cast<unsigned char>(text_[0]);
  for (std::size_t i = from; i + n <= cell.size(); ++i) {
    if (Fold(cell[i]) != first) continue;
    std::size_t j = 1;
    while (j < n && Fold(cell[i + j]) == static_cast<unsigned char>(text_[j])) ++j;
    if (j == n) return i;
  }
  return std::string_view::npos;
}

bool CellMatcher::PlainEquals(std::string_view cell) const {
  if (cell.size() != text_.size()) return false;
  if (options_.matchCase) return cell == text_;
  for (std::size_t i = 0; i < cell.size(); ++i) {
    if (Fold(cell[i]) != static_cast<unsigned char>(text_[i])) return false;
  }
  return true;
}

bool CellMatcher::Matches(std::string_view cell) const {
  if (regex_) {
    return regex_->Match(cell, 0, cell.size(),
                         options_.wholeCell ? re2::RE2::ANCHOR_BOTH : re2::RE2::UNANCHORED, nullptr,
                         0);
  }
  if (options_.wholeCell || text_.empty()) return PlainEquals(cell);
  return FindPlain(cell, 0) != std::string_view::npos;
}

CellReplacer::CellReplacer(const CellMatcher& matcher, std::string replacement)
    : matcher_(matcher), replacement_(std::move(replacement)) {
  if (!matcher_.regex_) return;
  std::string error;
  if (!matcher_.regex_->CheckRewriteString(replacement_, &error)) {
    throw InvalidSearch("Invalid replacement: " + error);
  }
  // MaxSubmatch gives the highest group named, so "\2-\1" needs 3 entries and a replacement
  // without groups needs 1, for the whole match.
  groups_ = 1 + re2::RE2::MaxSubmatch(replacement_);
}

bool CellReplacer::Apply(std::string_view cell, std::string& out) const {
  out.clear();
  if (matcher_.regex_) {
    return ApplyRegex(cell, out);
  }
  if (!matcher_.Matches(cell)) return false;
  ApplyPlain(cell, out);
  return true;
}

void CellReplacer::ApplyPlain(std::string_view cell, std::string& out) const {
  // An empty text must not reach the loop below, where copied would never advance.
  if (matcher_.options_.wholeCell || matcher_.text_.empty()) {
    out = replacement_;
    return;
  }
  std::size_t copied = 0;
  // The search resumes behind each match, so matches do not overlap: replacing "aa" by "x" turns
  // "aaaab" into "xxb".
  for (std::size_t at = matcher_.FindPlain(cell, 0); at != std::string_view::npos;
       at = matcher_.FindPlain(cell, copied)) {
    out.append(cell.substr(copied, at - copied)).append(replacement_);
    copied = at + matcher_.text_.size();
  }
  out.append(cell.substr(copied));
}

bool CellReplacer::ApplyRegex(std::string_view cell, std::string& out) const {
  const re2::RE2& re = *matcher_.regex_;
  re2::StringPiece groups[kMaxGroups];
  if (matcher_.options_.wholeCell) {
    if (!re.Match(cell, 0, cell.size(), re2::RE2::ANCHOR_BOTH, groups, groups_)) return false;
    re.Rewrite(&out, replacement_, groups, groups_);
    return true;
  }
  std::size_t copied = 0;
  std::size_t pos = 0;
  bool matched = false;
  // The whole cell is passed with a start position, so ^ still means the start of the cell. pos
  // may equal the size, which lets an empty match at the end count: x* replaced by "-" turns "ab"
  // into "-a-b-".
  while (pos <= cell.size() &&
         re.Match(cell, pos, cell.size(), re2::RE2::UNANCHORED, groups, groups_)) {
    matched = true;
    const auto start = static_cast<std::size_t>(groups[0].data() - cell.data());
    const std::size_t end = start + groups[0].size();
    out.append(cell.substr(copied, start - copied));
    re.Rewrite(&out, replacement_, groups, groups_);
    copied = end;
    // An empty match moves on by one byte, which it keeps, so that the loop ends.
    if (end == start) {
      if (end == cell.size()) break;
      out.push_back(cell[end]);
      copied = end + 1;
    }
    pos = copied;
  }
  if (!matched) return false;
  out.append(cell.substr(copied));
  return true;
}

}  // namespace recedit
