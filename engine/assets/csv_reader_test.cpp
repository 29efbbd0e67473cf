/*
 * Checks the CSV parser with two tables of small texts: one compares the full records of valid
 * input, the other the reported line of malformed input. A new case is one more row.
 */
#include "engine/assets/csv_reader.h"

#include <gtest/gtest.h>

using engine::CsvError;
using engine::CsvRecord;
using engine::ParseCsv;
using Records = std::vector<CsvRecord>;

// Every row is parsed without an error argument, which also covers the default null pointer.
TEST(CsvReader, ReadsWellFormedTexts) {
  struct Case {
    const char* name;
    std::string text;
    Records want;
  };
  const Case cases[] = {
      {"plain", "a,b,c\n1,2,3\n", {{"a", "b", "c"}, {"1", "2", "3"}}},
      {"no final newline", "a,b", {{"a", "b"}}},
      {"crlf", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
      {"empty fields", ",x,\n", {{"", "x", ""}}},
      {"trailing comma at end", "a,", {{"a", ""}}},
      {"quoted comma and newline", "k,\"one, two\nthree\"\n", {{"k", "one, two\nthree"}}},
      {"doubled quotes", "k,\"say \"\"hi\"\"\"\n", {{"k", "say \"hi\""}}},
      {"empty quoted field", "\"\",b\n", {{"", "b"}}},
      {"blank lines skipped", "a\n\n\r\nb\n", {{"a"}, {"b"}}},
      {"utf-8 and bom", "\xEF\xBB\xBFk,Ça coûte {0} pièces\n", {{"k", "Ça coûte {0} pièces"}}},
      {"crlf inside quotes kept", "k,\"a\r\nb\"\r\n", {{"k", "a\r\nb"}}},
      {"nothing", "", {}},
  };
  for (const auto& c : cases) {
    // Adds the row's name to a failure message, since all rows share the same checks.
    SCOPED_TRACE(c.name);
    auto got = ParseCsv(c.text);
    // Must be an ASSERT: it leaves the test before the empty optional would be dereferenced below.
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, c.want);
  }
}

TEST(CsvReader, RefusesMalformedTextsAndSaysWhere) {
  struct Case {
    const char* name;
    std::string text;
    int line;
  };
  const Case cases[] = {
      {"unclosed quote", "a,b\nk,\"never\nclosed\n", 2},
      {"text after closing quote", "k,\"ab\"c\n", 1},
      {"quote inside unquoted field", "a\nk,ab\"c\n", 2},
      {"invalid utf-8", "k,\xC3\x28\n", 0},
      {"overlong utf-8", "k,\xC0\xAF\n", 0},
      {"truncated utf-8 at end", "k,\xE2\x82", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CsvError err;
    EXPECT_FALSE(ParseCsv(c.text, &err).has_value());
    EXPECT_EQ(err.line, c.line);
    EXPECT_FALSE(err.message.empty());
  }
}
