/*
 * Checks the preference store against real files: typed access in memory, what survives a reopen,
 * a save stopped before its rename, and damaged input. Each test that touches the disk works in
 * its own temporary folder, which is removed when the test scope ends. Reopening the same path
 * stands in for a restart of the program, since a new store knows just what the file holds.
 */
#include "engine/store/preference_store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using engine::PreferenceStore;

namespace {

// Owns a unique folder for the length of a scope. If it could not be made, the path stays empty
// and the destructor removes nothing.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "varnel-store-XXXXXX").string();
    // mkdtemp overwrites the trailing X characters in place, so it needs the string's writable
    // buffer.
    char* made = ::mkdtemp(pattern.data());
    if (made) path_ = made;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

void WriteText(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

TEST(PreferenceStore, TypedValuesDefaultsHasAndDelete) {
  PreferenceStore s;
  EXPECT_FALSE(s.HasKey("coins"));
  EXPECT_EQ(s.GetInt("coins", -1), -1);
  s.SetInt("coins", 700);
  s.SetFloat("volume", 0.25f);
  s.SetString("playerName", "Zoë");
  EXPECT_TRUE(s.HasKey("coins"));
  EXPECT_EQ(s.GetInt("coins", -1), 700);
  EXPECT_FLOAT_EQ(s.GetFloat("volume"), 0.25f);
  EXPECT_EQ(s.GetString("playerName", "Player"), "Zoë");
  // Another type under the key reads as the default.
  EXPECT_EQ(s.GetInt("playerName", 5), 5);
  EXPECT_EQ(s.GetString("coins", "x"), "x");
  // Overwriting with a text changes the key's type, so the int read below falls back to its
  // default although the key exists.
  s.SetString("coins", "now a text");
  EXPECT_EQ(s.GetInt("coins", -1), -1);
  s.DeleteKey("coins");
  EXPECT_FALSE(s.HasKey("coins"));
  s.DeleteAll();
  EXPECT_EQ(s.size(), 0u);
  EXPECT_TRUE(s.Save());  // in-memory: nothing to write, nothing fails
}

TEST(PreferenceStore, ValuesSurviveAReopenOnlyAfterSave) {
  TempFolder dir;
  // The folder "sub" does not exist yet, so Save has to create it.
  const fs::path file = dir.path() / "sub" / "preferences.json";
  {
    auto s = PreferenceStore::Open(file);
    s.SetInt("launchCount", 3);
    // The lowest 32-bit value sits right on the edge of the range check made while loading.
    s.SetInt("min", INT32_MIN);
    s.SetFloat("volume", 0.5f);
    // Quotes and a line break must be escaped on writing and restored on reading.
    s.SetString("playerName", "Ana \"quoted\"\nline");
    ASSERT_TRUE(s.Save());
    s.SetInt("unsaved", 1);
  }
  auto s = PreferenceStore::Open(file);
  EXPECT_EQ(s.GetInt("launchCount"), 3);
  EXPECT_EQ(s.GetInt("min"), INT32_MIN);
  EXPECT_FLOAT_EQ(s.GetFloat("volume"), 0.5f);
  EXPECT_EQ(s.GetString("playerName"), "Ana \"quoted\"\nline");
  EXPECT_FALSE(s.HasKey("unsaved"));
  // Follows from the 0600 mode given to the temp file, which the rename preserves.
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::others_read, fs::perms::none);
}

TEST(PreferenceStore, CrashBetweenWriteAndRenameKeepsTheOldValues) {
  TempFolder dir;
  const fs::path file = dir.path() / "preferences.json";
  {
    auto s = PreferenceStore::Open(file);
    s.SetInt("coins", 700);
    ASSERT_TRUE(s.Save());
    s.SetInt("coins", 200);
    s.SetString("new", "value");
    s.SetBeforeRenameHookForTest([] { return false; });  // the process "dies" here
    EXPECT_FALSE(s.Save());
    EXPECT_TRUE(fs::exists(PreferenceStore::TempPath(file)));
  }
  // The hook belonged to the store that went out of scope, so this one can save normally. It must
  // see the 700 from the first save, not the 200 that got only as far as the temp file.
  auto s = PreferenceStore::Open(file);
  EXPECT_EQ(s.GetInt("coins"), 700);
  EXPECT_FALSE(s.HasKey("new"));
  EXPECT_FALSE(fs::exists(PreferenceStore::TempPath(file)));  // the stray temp is cleared
  s.SetInt("coins", 300);
  ASSERT_TRUE(s.Save());
  EXPECT_EQ(PreferenceStore::Open(file).GetInt("coins"), 300);
}

TEST(PreferenceStore, UnreadableFilesAreSetAsideAndTheStoreStartsEmpty) {
  // Each text makes the whole document unusable, which is a different path from a single bad
  // entry; the last one is a file that exists with no content.
  const std::string cases[] = {
      "{\"ints\": {\"coins\": 7",  // cut short
      "[1, 2, 3]",                 // not an object
      "\xff\xfe garbage",
      "",
  };
  for (const auto& content : cases) {
    SCOPED_TRACE(content);
    TempFolder dir;
    const fs::path file = dir.path() / "preferences.json";
    WriteText(file, content);
    auto s = PreferenceStore::Open(file);
    EXPECT_EQ(s.size(), 0u);
    const fs::path aside = PreferenceStore::SetAsidePath(file);
    ASSERT_TRUE(fs::exists(aside));
    EXPECT_EQ(ReadText(aside), content);  // kept as it was, for a look later
    EXPECT_FALSE(fs::exists(file));
    // Setting the file aside must not block later saves: the original name is free again and takes
    // a new, readable file.
    s.SetInt("coins", 1);
    ASSERT_TRUE(s.Save());
    EXPECT_EQ(PreferenceStore::Open(file).GetInt("coins"), 1);
  }
}

TEST(PreferenceStore, BadEntriesInAGoodFileAreDroppedOneByOne) {
  TempFolder dir;
  const fs::path file = dir.path() / "preferences.json";
  // Among the ints, "big" is out of 32-bit range, "text" is a string and "fl" has a fraction. The
  // float "f" is written as an integer and still loads. "unknown" is not a section the loader
  // looks up, so its type does not matter.
  WriteText(file, R"({"ints": {"ok": 4, "big": 99999999999, "text": "x", "fl": 1.5},
                     "floats": {"f": 2, "bad": null},
                     "strings": {"s": "yes", "n": 3},
                     "unknown": 12})");
  auto s = PreferenceStore::Open(file);
  EXPECT_EQ(s.GetInt("ok"), 4);
  EXPECT_FALSE(s.HasKey("big"));
  EXPECT_FALSE(s.HasKey("text"));
  EXPECT_FALSE(s.HasKey("fl"));
  EXPECT_FLOAT_EQ(s.GetFloat("f"), 2.0f);
  EXPECT_FALSE(s.HasKey("bad"));
  EXPECT_EQ(s.GetString("s"), "yes");
  EXPECT_FALSE(s.HasKey("n"));
  // Dropped entries do not make the file unreadable, so it stays where it is.
  EXPECT_FALSE(fs::exists(PreferenceStore::SetAsidePath(file)));
}

TEST(PreferenceStore, DefaultPathFollowsTheDataFolderSetting) {
  EXPECT_EQ(PreferenceStore::DefaultPath("/data/x"), fs::path("/data/x/preferences.json"));
  // Without a folder argument the directory depends on the environment, so just the file name is
  // checked.
  EXPECT_EQ(PreferenceStore::DefaultPath().filename(), "preferences.json");
}
