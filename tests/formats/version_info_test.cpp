/*
 * Checks how VersionInfo finds version strings in a section of an ELF file. Each test writes a
 * module to one path in a temporary directory, with string tables keyed by language and code page,
 * and then queries an object made for that path. The first query loads the block and searches the
 * pairs in a fixed order, and the pair it settles on serves the later queries until a reload.
 * Other tests cover damaged files, derived version texts and the layout of the about text.
 */
#include "version_info.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "elf_test_file.h"

#include "temp_dir.h"

namespace recedit::testing {
namespace {

using Values = std::vector<std::pair<std::string, std::string>>;

class VersionInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = (dir / "module").string();
  }

  void WriteFile(const ElfBytes& bytes) const {
    // Truncates, because several tests write one module after another to the same path.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  void WriteModule(const std::vector<VersionStringTable>& tables) const {
    WriteFile(ElfFile({{".text", ElfBytes(16, 0x90)},
                       {std::string(kVersionSectionName), BuildVersionBlock(tables)}}));
  }
  // One table under 0409/1252.
  void WriteModule(Values values) const { WriteModule({{0x0409, 1252, std::move(values)}}); }

  // An empty key stands for a module that could not be loaded, while a named key means that the
  // block was loaded but the string was not found.
  static void ExpectVerError(const std::function<void()>& f, const std::string& module,
                             const std::string& key) {
    try {
      f();
      ADD_FAILURE() << "no EVerError for " << key;
    } catch (const EVerError& e) {
      EXPECT_EQ(e.moduleName, module);
      EXPECT_EQ(e.keyName, key);
    }
  }

  TempDir temp_{"recedit-version"};
  // Refers into temp_, so temp_ has to stay declared before it.
  const std::filesystem::path& dir = temp_.path;
  std::string path;
};

TEST_F(VersionInfoTest, FindsStringsUnder0409And1252) {
  WriteModule(Values{{"CompanyName", "Acme"}, {"Empty", ""}});
  VersionInfo info(path);
  // The constructor only takes the path; loading waits for the first query.
  EXPECT_FALSE(info.Loaded());
  EXPECT_EQ(info.VersionValue("CompanyName"), "Acme");
  EXPECT_TRUE(info.Loaded());
  EXPECT_TRUE(info.TranslationFound());
  EXPECT_EQ(info.CurrentLanguage(), 0x0409);
  EXPECT_EQ(info.CurrentCodePage(), 1252);
  // A string that is present but empty counts as found and does not throw.
  EXPECT_EQ(info.VersionValue("Empty"), "");
}

// Code pages are the outer loop and languages the inner one.
TEST_F(VersionInfoTest, SearchOrderPicksTheFirstCandidatePair) {
  struct Case {
    std::vector<std::pair<std::uint16_t, std::uint16_t>> pairs;
    std::pair<std::uint16_t, std::uint16_t> found;
  };
  // Language 0000 comes before 0408, which comes before 0409. A code page outweighs this order:
  // 1251 is tried before 1252, so 100C/1251 beats 0000/1252 although 100C is a late language. The
  // last case spells 1252 in hexadecimal.
  const std::vector<Case> cases = {
      {{{0x0409, 1252}, {0x0000, 1252}}, {0x0000, 1252}},
      {{{0x0409, 1252}, {0x0408, 1252}, {0x040A, 1252}}, {0x0408, 1252}},
      {{{0x0000, 1252}, {0x100C, 1251}}, {0x100C, 1251}},
      {{{0x0409, 65001}, {0x100C, 852}}, {0x100C, 852}},
      {{{0x100C, 65001}}, {0x100C, 65001}},  // the last pair of all
      {{{0x0409, 0x04E4}}, {0x0409, 1252}},
  };
  for (const Case& c : cases) {
    std::vector<VersionStringTable> tables;
    for (const auto& [language, codePage] : c.pairs) {
      // The value names its own table in decimal, such as 1033/1252 for 0409/1252, so the string
      // returned shows which table was read.
      tables.push_back({language,
                        codePage,
                        {{"Key", std::to_string(language) + "/" + std::to_string(codePage)}}});
    }
    WriteModule(tables);
    VersionInfo info(path);
    EXPECT_EQ(info.VersionValue("Key"),
              std::to_string(c.found.first) + "/" + std::to_string(c.found.second));
    EXPECT_EQ(info.CurrentLanguage(), c.found.first);
    EXPECT_EQ(info.CurrentCodePage(), c.found.second);
  }
}

TEST_F(VersionInfoTest, ASettledPairIsNeverLeft) {
  WriteModule({{0x0409, 1252, {{"CompanyName", "Acme"}}}, {0x0407, 1252, {{"Comments", "x"}}}});
  VersionInfo info(path);
  EXPECT_EQ(info.VersionValue("CompanyName"), "Acme");
  // Comments exists only under 0407/1252, and the first query has already settled on 0409/1252.
  // VersionValueDef gives empty text where VersionValue throws.
  ExpectVerError([&] { (void)info.VersionValue("Comments"); }, path, "Comments");
  EXPECT_EQ(info.VersionValueDef("Comments"), "");
  EXPECT_EQ(info.CurrentLanguage(), 0x0409);
}

TEST_F(VersionInfoTest, AFruitlessSearchSettlesOnTheFirstPair) {
  WriteModule({{0x100C, 65001, {{"CompanyName", "Acme"}}}});
  VersionInfo info(path);
  ExpectVerError([&] { (void)info.VersionValue("ProductName"); }, path, "ProductName");
  EXPECT_TRUE(info.TranslationFound());
  // 0000/852 is the first pair tried. The module has no such table, yet the pair counts as found
  // from here on.
  EXPECT_EQ(info.CurrentLanguage(), 0x0000);
  EXPECT_EQ(info.CurrentCodePage(), 852);
  // No new search: a key that is there is not found any more.
  ExpectVerError([&] { (void)info.VersionValue("CompanyName"); }, path, "CompanyName");
}

TEST_F(VersionInfoTest, ReloadingStartsTheSearchAgain) {
  WriteModule({{0x0407, 1252, {{"CompanyName", "Acme"}}}});
  VersionInfo info(path);
  EXPECT_EQ(info.VersionValueDef("Missing"), "");
  // The fruitless query above has settled on the first pair, where CompanyName would not be found.
  // Loading again drops that choice, so the next query can reach 0407/1252.
  info.LoadVersionInfo(path);
  EXPECT_FALSE(info.TranslationFound());
  EXPECT_EQ(info.VersionValue("CompanyName"), "Acme");
}

TEST_F(VersionInfoTest, AFailedLoadIsTriedAgainByTheNextQuery) {
  VersionInfo info(path);
  // No module has been written yet, so this query fails while loading. The object stays unloaded,
  // which is why the same object succeeds once the file exists.
  ExpectVerError([&] { (void)info.VersionValue("CompanyName"); }, path, "");
  EXPECT_FALSE(info.Loaded());
  EXPECT_EQ(info.VersionValueDef("CompanyName"), "");
  WriteModule(Values{{"CompanyName", "Acme"}});
  EXPECT_EQ(info.VersionValue("CompanyName"), "Acme");
}

TEST_F(VersionInfoTest, UnsoundFilesGiveEVerErrorWithAnEmptyKey) {
  const ElfBytes good = ElfFile(
      {{std::string(kVersionSectionName), BuildVersionBlock({{0x0409, 1252, {{"A", "b"}}}})}});
  std::vector<ElfBytes> bad;
  // Cuts the good file at each length from zero to one byte less than the whole.
  for (std::size_t n = 0; n < good.size(); ++n) bad.emplace_back(good.begin(), good.begin() + n);
  bad.push_back(ElfFile({{".data", ElfBytes(8, 1)}}));               // no version section
  bad.push_back(ElfFile({{std::string(kVersionSectionName), {}}}));  // an empty block
  bad.push_back(ElfFile({{std::string(kVersionSectionName),
                          ElfBytes{'R', 'V', 'B', '1', 200, 0, 0, 0, 1, 0, 0, 0}}}));
  ElfBytes wrongClass = good;
  // Byte 4 of an ELF file tells its class, and 1 marks a 32-bit file.
  wrongClass[4] = 1;
  bad.push_back(wrongClass);
  // Offsets and sizes pointing far beyond the file, in the header and in the section table.
  const std::size_t shoff = good.size() - 64 * 3;
  // In the file header, 0x28 is the offset of the section table, 0x3C the number of its entries
  // and 0x3E the index of the section with the names. In a table entry, 24 is the section's offset
  // and 32 its size.
  for (auto [at, bytes] : {std::pair{0x28, 8}, std::pair{0x3C, 2}, std::pair{0x3E, 2},
                           std::pair{static_cast<int>(shoff + 64 + 24), 8},
                           std::pair{static_cast<int>(shoff + 64 + 32), 8},
                           std::pair{static_cast<int>(shoff + 128 + 32), 8}}) {
    ElfBytes b = good;
    // Sets every bit of the field: for two bytes the shift is 64 - 16 = 48, which leaves FFFF, and
    // for eight bytes it is 0.
    PutLE(b, static_cast<std::size_t>(at), ~std::uint64_t{0} >> (64 - 8 * bytes), bytes);
    bad.push_back(b);
  }
  for (std::size_t i = 0; i < bad.size(); ++i) {
    WriteFile(bad[i]);
    VersionInfo info(path);
    ExpectVerError([&] { info.LoadVersionInfo(path); }, path, "");
    EXPECT_FALSE(info.Loaded()) << i;
  }
  // The unaltered file still loads, so the failures above come from the changes made to it.
  WriteFile(good);
  VersionInfo info(path);
  EXPECT_EQ(info.VersionValue("A"), "b");
  VersionInfo directory(dir.string());
  ExpectVerError([&] { (void)directory.VersionValue("A"); }, dir.string(), "");
}

TEST_F(VersionInfoTest, ShortVersionsEndBeforeTheSecondSeparator) {
  struct Case {
    const char* version;
    const char* shortened;
  };
  // A point or a comma separates. Text with fewer than two separators is returned whole, and a
  // blank after a separator is kept.
  for (const Case& c : {Case{"2.05.1.7", "2.05"}, Case{"3", "3"}, Case{"1.2", "1.2"},
                        Case{"1, 2, 3, 4", "1, 2"}, Case{"1,2.3", "1,2"}, Case{"", ""}}) {
    WriteModule(Values{{"ProductVersion", c.version}, {"FileVersion", c.version}});
    VersionInfo info(path);
    // The module stores no key of this name; the text is derived from ProductVersion.
    EXPECT_EQ(info.VersionValue("ProductVersionShort"), c.shortened) << c.version;
    EXPECT_EQ(info.VersionValue("FileVersionShort"), c.shortened) << c.version;
    EXPECT_EQ(info.VersionValue("ProductVersion"), c.version);
  }
}

TEST_F(VersionInfoTest, VersionNumbersArePartsModulo256) {
  struct Case {
    const char* version;
    std::uint8_t parts[4];
  };
  // 300 gives 300 - 256 = 44 and -1 gives 255. Parts that are missing, empty or not a number give
  // 0. So does 9999999999, whose remainder would be 255, so a number too large is treated like an
  // unreadable one.
  for (const Case& c :
       {Case{"1, 2, 3, 4", {1, 2, 3, 4}}, Case{"1.2", {1, 2, 0, 0}},
        Case{"1.2.300.x", {1, 2, 44, 0}}, Case{"", {0, 0, 0, 0}},
        Case{"1..-1.$10", {1, 0, 255, 16}}, Case{"7.8.9999999999.4", {7, 8, 0, 4}}}) {
    WriteModule(Values{{"FileVersion", c.version}, {"ProductVersion", "9.9.9.9"}});
    VersionInfo info(path);
    for (int part = 0; part < 4; ++part) {
      EXPECT_EQ(info.VersionNumber(part, false), c.parts[part]) << c.version << " " << part;
    }
    // The second argument picks the product version when true and the file version when false.
    EXPECT_EQ(info.VersionNumber(3, true), 9);
  }
  WriteModule(Values{{"ProductVersion", "1.2.3.4"}});
  VersionInfo info(path);
  // A missing FileVersion is an error, not a row of zeros, and ProductVersion does not stand in
  // for it.
  ExpectVerError([&] { (void)info.VersionNumber(2, false); }, path, "FileVersion");
}

TEST_F(VersionInfoTest, AboutTextLayout) {
  const Values full = {{"CompanyName", "Company"}, {"FileDescription", "Description"},
                       {"ProductName", "Product"}, {"ProductVersion", "2.3.0.7"},
                       {"FileVersion", "2.3.0.7"}, {"LegalCopyright", "Legal notice"},
                       {"Comments", "Comments"}};
  // Copies the full set without the named keys and adds the extra ones at the end. To change a
  // value, a case names its key in both arguments, which avoids two entries for one key.
  auto without = [&](std::vector<std::string> keys, Values extra = {}) {
    Values values;
    for (const auto& kv : full) {
      if (std::find(keys.begin(), keys.end(), kv.first) == keys.end()) values.push_back(kv);
    }
    values.insert(values.end(), extra.begin(), extra.end());
    return values;
  };
  struct Case {
    Values values;
    const char* text;
  };
  // Some lines depend on others: trademarks need a company name, the product needs a description,
  // and the two build texts need comments. The version comes from ProductVersion and the build
  // from the last two parts of FileVersion, so 1.0 gives Build 0.0. An empty CompanyName still
  // counts as found, which lets the search settle on the right pair.
  const std::vector<Case> cases = {
      {full,
       "Company\r\n\r\nDescription\r\nProduct\r\nVersion 2.3 (Build 0.7)\r\n\r\nLegal notice"
       "\r\n\r\nComments"},
      {without({}, {{"LegalTrademarks", "TM"}, {"SpecialBuild", "S"}, {"PrivateBuild", "P"}}),
       "Company, TM\r\n\r\nDescription\r\nProduct\r\nVersion 2.3 (Build 0.7)\r\n\r\nLegal notice"
       "\r\n\r\nComments\r\nS\r\nP"},
      {without({"CompanyName"}, {{"CompanyName", ""}, {"LegalTrademarks", "TM"}}),
       "Description\r\nProduct\r\nVersion 2.3 (Build 0.7)\r\n\r\nLegal notice\r\n\r\nComments"},
      {without({"FileDescription"}),
       "Company\r\n\r\nVersion 2.3 (Build 0.7)\r\n\r\nLegal notice\r\n\r\nComments"},
      {without({"ProductName", "LegalCopyright"}),
       "Company\r\n\r\nDescription\r\nVersion 2.3 (Build 0.7)\r\n\r\nComments"},
      {without({"Comments"}, {{"SpecialBuild", "S"}, {"PrivateBuild", "P"}}),
       "Company\r\n\r\nDescription\r\nProduct\r\nVersion 2.3 (Build 0.7)\r\n\r\nLegal notice"},
      {Values{{"CompanyName", ""}, {"FileVersion", "1.0"}}, "Version  (Build 0.0)"},
  };
  for (const Case& c : cases) {
    WriteModule(c.values);
    VersionInfo info(path);
    EXPECT_EQ(info.AboutText(), c.text);
  }
}

// The first key asked for is the company name; when no pair holds it, the fruitless search
// settles on the first pair and the file version cannot be had either.
TEST_F(VersionInfoTest, AboutTextNeedsABlockAndItsFirstKey) {
  VersionInfo info(path);
  ExpectVerError([&] { (void)info.AboutText(); }, path, "");
  WriteModule(Values{{"FileVersion", "1.2.3.4"}});
  // FileVersion is present under 0409/1252, but the search for the company name has settled on
  // 0000/852.
  ExpectVerError([&] { (void)info.AboutText(); }, path, "FileVersion");
}

}  // namespace
}  // namespace recedit::testing
