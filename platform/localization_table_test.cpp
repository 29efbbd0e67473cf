/*
 * Feeds small CSV texts to a fresh table in each test and checks lookups, fallbacks, the change
 * event and refused input. The shared sample table is irregular on purpose, so loading it already
 * exercises the column mapping and short rows.
 */
#include "platform/localization_table.h"

#include <gtest/gtest.h>

using platform::LocalizationTable;

namespace {

// Columns out of order, an unknown column, a missing cell, an empty cell and a short row.
constexpr const char* kTable =
    "key,fr,en,de,es,it,pt,notes\n"
    "STR_PASS,Passe,Pass,Passen,Paso,Passo,Passo,the bid button\n"
    "QUITCONFIRMATION,\"Quitter, vraiment ?\",\"Quit, really?\",,,,\n"
    "ONLYENGLISH,,Only English\n"
    "EMPTY,,,,,,\n";

}  // namespace

TEST(LocalizationTable, LooksUpByKeyNameWithEnglishAndKeyFallbacks) {
  LocalizationTable t;
  ASSERT_TRUE(t.LoadFromText(kTable));
  EXPECT_EQ(t.CurrentLanguage(), "en");
  EXPECT_TRUE(t.IsFirstLanguage());
  EXPECT_EQ(t.Lookup("STR_PASS"), "Pass");
  ASSERT_TRUE(t.SetLanguage("de"));
  EXPECT_FALSE(t.IsFirstLanguage());
  EXPECT_EQ(t.Lookup("STR_PASS"), "Passen");
  EXPECT_EQ(t.Lookup("QUITCONFIRMATION"), "Quit, really?");  // empty German cell
  EXPECT_EQ(t.Lookup("ONLYENGLISH"), "Only English");        // row shorter than the header
  EXPECT_EQ(t.Lookup("EMPTY"), "EMPTY");                     // no text at all
  EXPECT_EQ(t.Lookup("NOSUCHKEY"), "NOSUCHKEY");
  ASSERT_TRUE(t.SetLanguage("fr"));
  EXPECT_EQ(t.Lookup("QUITCONFIRMATION"), "Quitter, vraiment ?");
  // Find has no fallback: the empty German cell gives none, where Lookup gave the English text.
  EXPECT_EQ(t.Find("QUITCONFIRMATION", "de"), std::nullopt);
  EXPECT_EQ(t.Find("STR_PASS", "pt"), "Passo");
  // The column was ignored on loading, so its text cannot be reached by name.
  EXPECT_EQ(t.Find("STR_PASS", "notes"), std::nullopt);
}

TEST(LocalizationTable, LanguageChangedEventFiresOnRealChangesOnly) {
  LocalizationTable t;
  ASSERT_TRUE(t.LoadFromText(kTable));
  // Each entry pairs the language with a lookup made inside the handler, which proves that the
  // switch is complete when the event fires.
  std::vector<std::string> seen;
  t.onLanguageChanged.Subscribe(
      [&] { seen.push_back(t.CurrentLanguage() + ":" + t.Lookup("STR_PASS")); });
  EXPECT_TRUE(t.SetLanguage("en"));  // already English: nothing to tell
  EXPECT_TRUE(t.SetLanguage("it"));
  EXPECT_FALSE(t.SetLanguage("xx"));  // unsupported: no change
  // Codes are compared exactly, so upper case is unsupported too.
  EXPECT_FALSE(t.SetLanguage("EN"));
  EXPECT_TRUE(t.SetLanguage("en"));
  // Five calls leave two entries: one call repeated the current language and two were refused.
  EXPECT_EQ(seen, (std::vector<std::string>{"it:Passo", "en:Pass"}));
  EXPECT_EQ(t.CurrentLanguage(), "en");
}

TEST(LocalizationTable, MalformedTablesAreRefusedAndTheOldTableStays) {
  LocalizationTable t;
  ASSERT_TRUE(t.LoadFromText(kTable));
  const char* bad[] = {
      "",                                    // nothing
      "STR_PASS,Pass\n",                     // no header
      "key,fr,de\nSTR_PASS,Passe,Passen\n",  // no English column
      "key,en\nSTR_PASS,\"Pass\n",           // unclosed quote
  };
  // Every refusal must give a reason, and the text from the first load must still be found
  // afterwards.
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    std::string error;
    EXPECT_FALSE(t.LoadFromText(text, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(t.Lookup("STR_PASS"), "Pass");
  }
  std::string error;
  EXPECT_FALSE(t.LoadFromFile("no/such/texts.csv", &error));
  // The message has to name the file, which LoadFromText alone could not do.
  EXPECT_NE(error.find("no/such/texts.csv"), std::string::npos);
}

TEST(LocalizationTable, DuplicateKeysKeepTheLastRow) {
  LocalizationTable t;
  // The second row lands on the same entry and overwrites "Okay".
  ASSERT_TRUE(t.LoadFromText("key,en\nOK,Okay\nOK,OK\n"));
  EXPECT_EQ(t.Lookup("OK"), "OK");
  // The expected text equals the key name, which a missing key would return as well, so this check
  // shows that the row exists, and only once.
  EXPECT_EQ(t.Keys(), (std::vector<std::string>{"OK"}));
}
