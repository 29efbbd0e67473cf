/*
 * Checks the reuse of statements through its visible effects, on real database files in a folder
 * of each test's own. The first test has one connection write and another read, and takes the same
 * texts again to see that bindings, position and snapshot are gone. The second steps two
 * statements of one text together, reopens the connection while one is held, and then runs a table
 * of SQL texts whose order matters.
 */
#include "server/store/sqlite_db.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace server::store {
namespace {

namespace fs = std::filesystem;

class SqliteDbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // ctest runs each test in a process of its own, side by side: the process id keeps their
    // folders apart (a fixture's address is the same in every process).
    dir_ = fs::temp_directory_path() /
           ("varnel-sqlite-db-test-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string File(const char* name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

TEST_F(SqliteDbTest, AStatementTakenAgainStartsAfreshWithNothingBoundAndTheNewestData) {
  const std::string file = File("a.db");
  SqliteDb writer;
  ASSERT_TRUE(writer.Open(file, SqliteDb::Sync::Off));
  ASSERT_TRUE(
      writer.Exec("CREATE TABLE t(k INTEGER PRIMARY KEY, v TEXT); "
                  "INSERT INTO t VALUES(1, 'one'); INSERT INTO t VALUES(2, 'two')"));
  SqliteDb reader;
  ASSERT_TRUE(reader.OpenReadOnly(file));
  const char* byKey = "SELECT v FROM t WHERE k=?";
  const char* all = "SELECT k FROM t ORDER BY k";
  {
    Statement s = reader.Prepare(byKey);
    s.Bind(1, 2);
    ASSERT_TRUE(s.Step());
    EXPECT_EQ(s.Text(0), "two");
  }
  {
    Statement s = reader.Prepare(byKey);
    // Unbound, the parameter is NULL, and k=NULL matches no row, so the first step ends the
    // statement.
    EXPECT_FALSE(s.Step()) << "the key bound before is still bound";
    EXPECT_TRUE(s.Done());
  }
  {
    Statement s = reader.Prepare(all);
    ASSERT_TRUE(s.Step());  // left after its first row, in the middle of its read
  }
  {
    Statement s = writer.Prepare("INSERT INTO t VALUES(3, 'three')");
    ASSERT_TRUE(s.Run()) << "a statement left half-read holds up the writer";
  }
  Statement s = reader.Prepare(all);
  int rows = 0;
  // Going on from the earlier stop would start at 2, and an old snapshot would end after 2; a
  // fresh read gives 1, 2, 3.
  for (std::int64_t expected = 1; s.Step(); ++expected, ++rows) EXPECT_EQ(s.Int(0), expected);
  EXPECT_EQ(rows, 3) << "the read went on from where it was left, or from an older snapshot";
}

TEST_F(SqliteDbTest, StatementsOfOneTextRunSideBySideAndNoneOutlivesItsConnection) {
  SqliteDb db;
  ASSERT_TRUE(db.Open(File("a.db"), SqliteDb::Sync::Off));
  ASSERT_TRUE(
      db.Exec("CREATE TABLE t(k INTEGER); INSERT INTO t VALUES(1); INSERT INTO t VALUES(2)"));
  const char* all = "SELECT k FROM t ORDER BY k";
  {
    Statement outer = db.Prepare(all);
    Statement inner = db.Prepare(all);
    // inner steps twice and outer once: with a shared handle both would stand on the same row.
    ASSERT_TRUE(outer.Step() && inner.Step() && inner.Step());
    EXPECT_EQ(outer.Int(0), 1);
    EXPECT_EQ(inner.Int(0), 2);
  }
  // Held across a reopen on another file, whose table has another shape.
  Statement held = db.Prepare(all);
  db.Close();
  ASSERT_TRUE(db.Open(File("b.db"), SqliteDb::Sync::Off));
  ASSERT_TRUE(db.Exec("CREATE TABLE t(k INTEGER, extra TEXT); INSERT INTO t VALUES(7, 'x')"));
  // Releasing the old statement here must get it finalized, not kept: its handle belongs to the
  // closed connection.
  held = Statement();
  Statement fresh = db.Prepare(all);
  ASSERT_TRUE(fresh.Step());
  EXPECT_EQ(fresh.Int(0), 7) << "a statement of the closed connection was handed out";

  struct Case {
    const char* sql;
    bool ok;
  };
  // The cases run in order on one connection: the first COMMIT ends the transaction that BEGIN
  // opened, so the second must fail.
  const Case cases[] = {
      {"", true},
      {"-- nothing", true},
      {"BEGIN IMMEDIATE", true},
      {"COMMIT", true},
      {"COMMIT", false},  // no transaction is open
      {"SELEC nonsense", false},
      {"INSERT INTO t VALUES(8, 'y'); INSERT INTO t VALUES(9, 'z')", true},
  };
  for (const Case& c : cases) EXPECT_EQ(db.Exec(c.sql), c.ok) << c.sql;
  Statement count = db.Prepare("SELECT count(*) FROM t");
  ASSERT_TRUE(count.Step());
  // The row 7 from above plus 8 and 9 from the last case.
  EXPECT_EQ(count.Int(0), 3);
}

}  // namespace
}  // namespace server::store
