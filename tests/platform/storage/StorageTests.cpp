/*
 * Checks the storage code against real files: the settings store on SQLite, whole-file
 * replacement, output files and the choice of the data folder. StorageTest gives each test a
 * temporary folder and gathers logged errors, so a test can check both what is on disk and how
 * often a fault was reported. The settings and file tests use that fixture under other names,
 * while the data folder tests extend it to save and restore the environment. Many tests cause a
 * fault, make the call, then read the result back by another route, such as a second store, raw
 * SQLite or a plain stream. The listener, the current store and the folder override are
 * process-wide, so they have to be put back after use.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/SettingsStore.h"

namespace pebble {
namespace {

namespace fs = std::filesystem;

// A fresh folder per test, and every error line logged meanwhile.
class StorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "pebble-storage-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs the string's own writable buffer, and the
    // path may be taken from it only afterwards. A failed ASSERT in SetUp keeps the test body from
    // running.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    _Dir = pattern;
    // Only errors are gathered, unlike warnings, so the counts below say nothing about those. The
    // lambda holds this fixture, hence the reset in TearDown.
    Log::SetListener([this](LogLevel pLevel, std::string_view pText) {
      if (pLevel == LogLevel::ERROR) _Errors.emplace_back(pText);
    });
  }
  void TearDown() override {
    Log::SetListener(nullptr);
    std::error_code ec;
    fs::remove_all(_Dir, ec);
  }

  static void WriteText(const fs::path& pPath, const std::string& pText) {
    std::ofstream(pPath, std::ios::binary) << pText;
  }
  // A file that cannot be opened reads as empty text, so a comparison with non-empty text also
  // proves that the file exists.
  static std::string ReadText(const fs::path& pPath) {
    std::ifstream in(pPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static std::vector<std::byte> Bytes(std::string_view pText) {
    const auto* p = reinterpret_cast<const std::byte*>(pText.data());
    return {p, p + pText.size()};
  }
  // Looks one level deep and returns a set, because a directory iterator gives no fixed order.
  std::set<std::string> FolderEntries(const fs::path& pFolder) const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(pFolder)) names.insert(e.path().filename().string());
    return names;
  }

  fs::path _Dir;
  std::vector<std::string> _Errors;
};

// ---- SettingsStore

using SettingsStoreTest = StorageTest;

// The inner block closes the first store before the second opens the same file, so the values read
// must come from disk.
TEST_F(SettingsStoreTest, ValuesSurviveReopeningTheFile) {
  const fs::path db = _Dir / SettingsStore::FileName;
  {
    SettingsStore store(db);
    EXPECT_FALSE(store.InMemory());
    store.SetInt("MUSIC_VOLUME", 50);
    store.SetInt("MUSIC_VOLUME", 49);  // overwrite, not a second row
    // The smallest int, written as a subtraction because 2147483648 by itself does not fit an int.
    store.SetInt("NEG", -2147483647 - 1);
    store.SetString("TUTORIAL_DATA", "1110111000");
    store.SetString("EMPTY", "");
    store.SetString("SWITCHED", "text first");
    store.SetInt("SWITCHED", 3);  // a key holds one value; the last setter decides its type
  }
  SettingsStore store(db);
  EXPECT_EQ(store.GetInt("MUSIC_VOLUME", 0), 49);
  EXPECT_EQ(store.GetInt("NEG", 0), -2147483647 - 1);
  EXPECT_EQ(store.GetString("TUTORIAL_DATA"), "1110111000");
  EXPECT_TRUE(store.HasKey("EMPTY"));
  EXPECT_EQ(store.GetString("EMPTY", "default"), "");
  EXPECT_EQ(store.GetInt("SWITCHED", 0), 3);
  // The integer replaced the earlier text, so reading the key as text finds the wrong type and
  // gives the default.
  EXPECT_EQ(store.GetString("SWITCHED", "none"), "none");
  EXPECT_TRUE(_Errors.empty());
}

TEST_F(SettingsStoreTest, MissingKeysAndTypeMismatchesReadAsTheDefault) {
  // Made without a path, so this test leaves no database in the folder.
  SettingsStore store;
  store.SetString("TEXT", "12");
  store.SetInt("NUMBER", 12);
  EXPECT_FALSE(store.HasKey("AUTO_LOGIN"));
  EXPECT_EQ(store.GetInt("AUTO_LOGIN", 1), 1);
  EXPECT_EQ(store.GetString("AUTO_LOGIN"), "");
  // Text that looks like a number is still text: no silent conversion either way.
  EXPECT_TRUE(store.HasKey("TEXT"));
  EXPECT_EQ(store.GetInt("TEXT", -1), -1);
  EXPECT_EQ(store.GetString("NUMBER", "d"), "d");
  EXPECT_EQ(store.GetInt("NUMBER", -1), 12);

  store.DeleteAll();
  EXPECT_FALSE(store.HasKey("TEXT"));
  EXPECT_FALSE(store.HasKey("NUMBER"));
}

// The keys hold quotes, SQL text, pattern characters, two letters differing only in case, a zero
// byte and nothing at all. Each one stores its own index, so two keys taken for one another would
// show up as a wrong number.
TEST_F(SettingsStoreTest, KeysAndValuesAreStoredLiterally) {
  const fs::path db = _Dir / SettingsStore::FileName;
  // The length 8 is needed: built from the pointer alone, the string would end at the zero byte
  // and be just "nul".
  const std::vector<std::string> keys = {"it's", "say \"hi\"", "x'); DROP TABLE settings; --", "%", "_",
                                         "a",    "A",          std::string("nul\0byte", 8),    ""};
  {
    SettingsStore store(db);
    for (size_t i = 0; i < keys.size(); ++i) store.SetInt(keys[i], static_cast<int>(i));
    store.SetString("quoted", "'; DELETE FROM settings; --");
  }
  SettingsStore store(db);
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(store.GetInt(keys[i], -1), static_cast<int>(i)) << i;
  EXPECT_EQ(store.GetString("quoted"), "'; DELETE FROM settings; --");
  EXPECT_FALSE(store.HasKey("it"));  // no prefix or pattern matching

  // The file holds exactly those keys, byte for byte.
  sqlite3* raw = nullptr;
  // Reads the table directly, since a store that changed keys the same way on writing and reading
  // would pass the checks above.
  ASSERT_EQ(sqlite3_open_v2(db.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* s = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT key FROM settings", -1, &s, nullptr), SQLITE_OK);
  std::set<std::string> stored;
  while (sqlite3_step(s) == SQLITE_ROW) {
    // The byte count comes from SQLite, not from a terminator, so the key with a zero byte is
    // compared at its full length.
    stored.emplace(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), sqlite3_column_bytes(s, 0));
  }
  sqlite3_finalize(s);
  sqlite3_close(raw);
  // The nine listed keys plus "quoted": an extra, missing or altered row makes the sets differ.
  std::set<std::string> expected(keys.begin(), keys.end());
  expected.insert("quoted");
  EXPECT_EQ(stored, expected);
}

// Where no database file can be made, the store works in memory and says so once.
TEST_F(SettingsStoreTest, UnusableFileReadsEmptyLogsOnceAndWorksInMemory) {
  struct Case {
    const char* name;
    fs::path db;
    // A part of the text SQLite gives for the fault, which the log line has to carry along with
    // the path.
    const char* sqliteMessage;
  };
  WriteText(_Dir / "plainfile", "not a folder");
  const Case cases[] = {
      {"parent is a file", _Dir / "plainfile" / "settings.db", "unable to open database file"},
      {"missing folder", _Dir / "nowhere" / "settings.db", "unable to open database file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    _Errors.clear();
    {
      // The block ends the store before the errors are counted, so a fault reported on destruction
      // is counted too.
      SettingsStore store(c.db);
      EXPECT_TRUE(store.InMemory());
      EXPECT_FALSE(store.HasKey("MUSIC_VOLUME"));
      store.SetInt("MUSIC_VOLUME", 70);
      store.SetString("TUTORIAL_DATA", "0000000000");
      EXPECT_EQ(store.GetInt("MUSIC_VOLUME", 50), 70);
      EXPECT_EQ(store.GetString("TUTORIAL_DATA"), "0000000000");
    }
    ASSERT_EQ(_Errors.size(), 1u) << "every later write, and the last one at the end, is the same fault";
    EXPECT_NE(_Errors[0].find(c.db.string()), std::string::npos) << _Errors[0];
    EXPECT_NE(_Errors[0].find(c.sqliteMessage), std::string::npos) << _Errors[0];
  }
  // The store does not make missing folders itself; that is left to its caller.
  EXPECT_FALSE(fs::exists(_Dir / "nowhere"));
}

// A write that fails is kept and goes with the next write that works.
TEST_F(SettingsStoreTest, FailureWhileRunningKeepsValuesInMemoryUntilTheFileCanBeWrittenAgain) {
  // The folder vanishing under an open database makes the next write fail (no journal can be created).
  const fs::path folder = _Dir / "sub";
  fs::create_directory(folder);
  SettingsStore store(folder / SettingsStore::FileName);
  store.SetInt("WRONG_PAUSE", 0);
  EXPECT_FALSE(store.InMemory());
  // The system lets the files be deleted while the store still has them open, so the fault shows
  // only at the next write.
  fs::remove_all(folder);

  store.SetInt("MUSIC_VOLUME", 20);
  EXPECT_TRUE(store.InMemory());
  // Written before the fault and still readable, so the store must hold earlier values in memory
  // and not just the ones that failed.
  EXPECT_EQ(store.GetInt("WRONG_PAUSE", 1), 0);
  EXPECT_EQ(store.GetInt("MUSIC_VOLUME", 50), 20);
  // A second write while the file is unusable is kept like the first but adds no error line.
  store.SetString("TUTORIAL_DATA", "1");
  EXPECT_EQ(store.GetString("TUTORIAL_DATA"), "1");
  EXPECT_EQ(_Errors.size(), 1u);

  fs::create_directory(folder);
  // Setting one new key is enough to bring the store back to its file and to write the two values
  // kept since the folder vanished.
  store.SetInt("SFX_VOLUME", 30);
  EXPECT_FALSE(store.InMemory());
  // Opened while the first store is still alive, so the values must be in the file already and not
  // wait for that store to close.
  SettingsStore reopened(folder / SettingsStore::FileName);
  EXPECT_EQ(reopened.GetInt("MUSIC_VOLUME", 50), 20) << "the failed write was kept and made later";
  EXPECT_EQ(reopened.GetString("TUTORIAL_DATA"), "1");
  EXPECT_EQ(reopened.GetInt("SFX_VOLUME", 0), 30);
  EXPECT_EQ(_Errors.size(), 1u);
}

// No silent stand-in: a setting asked for with no store set would be kept nowhere.
TEST_F(SettingsStoreTest, CurrentWithoutAStoreStopsTheProgramAndSetCurrentReplacesIt) {
  SettingsStore::SetCurrent(nullptr);
  // The statement runs in a child process, which is the one that dies; this process goes on with
  // no store set.
  EXPECT_DEATH(SettingsStore::Current().SetInt("K", 1), "No settings store");

  SettingsStore::SetCurrent(std::make_unique<SettingsStore>(_Dir / SettingsStore::FileName));
  EXPECT_FALSE(SettingsStore::Current().InMemory());
  SettingsStore::Current().SetInt("K", 2);
  // Replacing the store destroys the old one. The new one has no file, so "K" is missing from it,
  // while the 2 must be found in the old store's file.
  SettingsStore::SetCurrent(std::make_unique<SettingsStore>());
  EXPECT_FALSE(SettingsStore::Current().HasKey("K"));
  EXPECT_EQ(SettingsStore(_Dir / SettingsStore::FileName).GetInt("K", 0), 2) << "replacing it wrote what was pending";
  // Leaves no store behind, because the current one would outlive this test's folder.
  SettingsStore::SetCurrent(nullptr);
}

// ---- AtomicFile

using AtomicFileTest = StorageTest;

// Covers new content that is shorter, large and empty, each replacing what stood there before. The
// folder listing at the end shows that none of the three writes left anything beside the target.
TEST_F(AtomicFileTest, ReplacesContentAndLeavesNoTemporaryFile) {
  const fs::path target = _Dir / "savedata2.bytes";
  WriteText(target, "old content that is longer than the new one");
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(target, Bytes("new"), &error)) << error;
  EXPECT_EQ(ReadText(target), "new");

  // 3145735 bytes: the odd 7 at the end makes the last piece a partial one if the data is moved in
  // blocks.
  std::string big(3 * 1024 * 1024 + 7, '\0');
  // i * 31 alone repeats every 256 bytes, so all 4096-byte blocks would look alike. Adding i /
  // 4096 shifts each block: byte 0 is 0 and byte 4096 is 1, so neighbouring blocks that are
  // swapped or repeated are noticed.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31 + i / 4096);
  ASSERT_TRUE(WriteFileAtomically(target, Bytes(big), &error)) << error;
  std::optional<std::vector<std::byte>> back = ReadWholeFile(target, &error);
  ASSERT_TRUE(back.has_value()) << error;
  EXPECT_TRUE(*back == Bytes(big));

  ASSERT_TRUE(WriteFileAtomically(target, {}, &error)) << error;
  back = ReadWholeFile(target, &error);
  ASSERT_TRUE(back.has_value());
  // An empty file is a result holding no bytes, distinct from the missing result that stands for a
  // failed read.
  EXPECT_TRUE(back->empty());
  EXPECT_EQ(FolderEntries(_Dir), std::set<std::string>{"savedata2.bytes"});
}

TEST_F(AtomicFileTest, FailureLeavesTheOldFileAndReportsTheOsError) {
  WriteText(_Dir / "plainfile", "keep me");
  // A non-empty folder in the target's place: the temporary file is written, then the rename fails.
  fs::create_directory(_Dir / "occupied");
  WriteText(_Dir / "occupied" / "inside", "keep me too");
  struct Case {
    const char* name;
    fs::path target;
    // A part of the expected message: the system's own text in the first two cases, the wording
    // for the failed rename in the third.
    const char* osError;
  };
  const Case cases[] = {
      {"missing folder", _Dir / "nowhere" / "f.bytes", "No such file or directory"},
      {"parent is a file", _Dir / "plainfile" / "f.bytes", "Not a directory"},
      {"target is a folder", _Dir / "occupied", "into place"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(c.target, Bytes("new"), &error));
    EXPECT_NE(error.find(c.osError), std::string::npos) << error;
    EXPECT_FALSE(WriteFileAtomically(c.target, Bytes("new"), nullptr));  // no error text wanted: still safe
  }
  EXPECT_EQ(ReadText(_Dir / "plainfile"), "keep me");
  EXPECT_EQ(ReadText(_Dir / "occupied" / "inside"), "keep me too");
  // Neither a temporary file nor the missing folder "nowhere" may have appeared.
  EXPECT_EQ(FolderEntries(_Dir), (std::set<std::string>{"plainfile", "occupied"}));
  EXPECT_EQ(FolderEntries(_Dir / "occupied"), std::set<std::string>{"inside"});
}

TEST_F(AtomicFileTest, ReadingAMissingFileReportsIt) {
  std::string error;
  // A missing file gives no value, and the message must name both the path and the system's
  // reason.
  EXPECT_FALSE(ReadWholeFile(_Dir / "absent", &error).has_value());
  EXPECT_NE(error.find((_Dir / "absent").string()), std::string::npos) << error;
  EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
}

// An output (a screenshot, the trace) goes only to a regular file or a new name, from its start, and a FIFO is
// refused without waiting for a reader: with one, the trace used to open it and feed whoever read; without one, the
// open blocked for ever.
TEST_F(AtomicFileTest, OutputsAreRegularFilesOpenedWithoutBlocking) {
  const fs::path fifo = _Dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  for (bool reader : {true, false}) {
    SCOPED_TRACE(reader ? "a reader waits" : "no reader");
    // Opening the reading end without blocking succeeds at once even though nobody writes, so the
    // test cannot hang here.
    const int readEnd = reader ? ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK) : -1;
    std::string why, error;
    // Asserted: a check that fails with a reader must not go on to the case that would block.
    ASSERT_EQ(OpenOutputFile(fifo, &why), -1);
    EXPECT_EQ(why, "it is a pipe, not a regular file");
    // Writing a whole file must refuse the pipe as well, and pass the reason on in its message.
    ASSERT_FALSE(WriteWholeFile(fifo, Bytes("png"), &error));
    EXPECT_NE(error.find("pipe"), std::string::npos) << error;
    ASSERT_FALSE(Trace::Open(fifo.string()));
    EXPECT_EQ(Trace::WriteError(),
              "Cannot write the trace file " + fifo.string() + ": it is a pipe, not a regular file");
    if (readEnd >= 0) ::close(readEnd);
  }
  // The trace is static state, so it is closed here rather than left for later tests.
  Trace::Close();

  const fs::path file = _Dir / "shot.png";
  std::string error;
  ASSERT_TRUE(WriteWholeFile(file, Bytes("a longer first picture"), &error)) << error;
  // Shorter than the 22 bytes before it: if the file were not emptied first, "seconder first
  // picture" would remain.
  ASSERT_TRUE(WriteWholeFile(file, Bytes("second"), &error)) << error;
  EXPECT_EQ(ReadText(file), "second");
}

// ---- DataFolder

class DataFolderTest : public StorageTest {
 protected:
  // Remembers both variables before a test changes them. The base runs first because it makes the
  // temporary folder and sets the listener.
  void SetUp() override {
    StorageTest::SetUp();
    for (const char* name : {"HOME", "XDG_DATA_HOME"}) {
      const char* v = std::getenv(name);
      // An unset variable is kept as nullopt, since restoring it as empty text would not be the
      // same. A set one is copied, because the pointer from getenv may not survive a later change.
      _SavedEnv.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
    DataFolder::ClearOverride();
  }
  // The environment and the override go back first; the base then removes the folder they may have
  // pointed to.
  void TearDown() override {
    for (const auto& [name, value] : _SavedEnv) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    DataFolder::ClearOverride();
    StorageTest::TearDown();
  }
  // A null value removes the variable, which lets the case table tell "not set" from "set but
  // empty".
  static void SetEnv(const char* pName, const char* pValue) {
    if (pValue)
      setenv(pName, pValue, 1);
    else
      unsetenv(pName);
  }

  std::vector<std::pair<std::string, std::optional<std::string>>> _SavedEnv;
};

// An override is used exactly as given, while "pebbleton" is added below XDG_DATA_HOME and
// .local/share/pebbleton below HOME. An empty or relative XDG_DATA_HOME counts as not set and
// falls through to HOME.
TEST_F(DataFolderTest, ResolutionOrder) {
  struct Case {
    const char* name;
    const char* override;
    const char* xdg;
    const char* home;
    fs::path expected;
  };
  const Case cases[] = {
      {"override wins", "/data/dir", "/xdg", "/home/p", "/data/dir"},
      {"xdg next", nullptr, "/xdg", "/home/p", "/xdg/pebbleton"},
      {"home last", nullptr, nullptr, "/home/p", "/home/p/.local/share/pebbleton"},
      {"empty xdg ignored", nullptr, "", "/home/p", "/home/p/.local/share/pebbleton"},
      {"relative xdg ignored", nullptr, "rel/xdg", "/home/p", "/home/p/.local/share/pebbleton"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Override and both variables are set anew in each pass, so no case depends on the one before.
    DataFolder::ClearOverride();
    if (c.override) DataFolder::SetOverride(c.override);
    SetEnv("XDG_DATA_HOME", c.xdg);
    SetEnv("HOME", c.home);
    EXPECT_EQ(DataFolder::Root(), c.expected);
    EXPECT_EQ(DataFolder::Path("settings.db"), c.expected / "settings.db");
  }
  // A relative override is pinned to the folder it was given in.
  DataFolder::SetOverride("relative/dir");
  // Root() is absolute even then, so a later change of the working directory need not move the
  // data.
  EXPECT_EQ(DataFolder::Root(), fs::current_path() / "relative/dir");
}

TEST_F(DataFolderTest, EnsureCreatesParentsOrLogsOneError) {
  // SetUp cleared the override, so this variable decides. None of a, b and pebbleton exists yet,
  // and a single call has to make all three.
  SetEnv("XDG_DATA_HOME", (_Dir / "a" / "b").c_str());
  EXPECT_TRUE(DataFolder::Ensure());
  EXPECT_TRUE(fs::is_directory(_Dir / "a" / "b" / "pebbleton"));
  EXPECT_TRUE(DataFolder::Ensure());  // already there
  EXPECT_TRUE(_Errors.empty());

  WriteText(_Dir / "plainfile", "x");
  // The first path has a file as its parent, the second is the file itself; neither can become a
  // folder.
  for (const fs::path& bad : {_Dir / "plainfile" / "data", _Dir / "plainfile"}) {
    SCOPED_TRACE(bad.string());
    _Errors.clear();
    // The override outranks the variable set above, so the good folder made earlier is not used
    // again.
    DataFolder::SetOverride(bad);
    EXPECT_FALSE(DataFolder::Ensure());
    ASSERT_EQ(_Errors.size(), 1u);
    EXPECT_NE(_Errors[0].find(bad.string()), std::string::npos) << _Errors[0];
    // The first letter is left out so that both "Not a directory" and "not a directory" match.
    EXPECT_NE(_Errors[0].find("ot a directory"), std::string::npos) << _Errors[0];
  }
}

}  // namespace
}  // namespace pebble
