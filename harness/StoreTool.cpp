// The fault harnesses' hand on the stores, as another program would touch them:
//   store_tool hold RELEASE_FILE DB...   holds each DB in an exclusive transaction, says "held", and lets go (commits)
//                                        once RELEASE_FILE exists (or after a minute)
//   store_tool query DB SQL              prints each row's first column, one a line
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

sqlite3* OpenOrDie(const char* pPath) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(pPath, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "store_tool: cannot open %s: %s\n", pPath, db ? sqlite3_errmsg(db) : "out of memory");
    std::_Exit(2);
  }
  sqlite3_busy_timeout(db, 5000);
  return db;
}

int Hold(const char* pRelease, int pCount, char** pPaths) {
  std::vector<sqlite3*> held;
  for (int i = 0; i < pCount; ++i) {
    sqlite3* db = OpenOrDie(pPaths[i]);
    if (sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) {
      std::fprintf(stderr, "store_tool: cannot lock %s: %s\n", pPaths[i], sqlite3_errmsg(db));
      return 2;
    }
    held.push_back(db);
  }
  std::puts("held");
  std::fflush(stdout);
  for (int waited = 0; waited < 6000 && access(pRelease, F_OK) != 0; ++waited) usleep(10000);
  for (sqlite3* db : held) {
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  return 0;
}

int Query(const char* pPath, const char* pSql) {
  sqlite3* db = OpenOrDie(pPath);
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, pSql, -1, &st, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "store_tool: %s\n", sqlite3_errmsg(db));
    return 2;
  }
  while (sqlite3_step(st) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(st, 0);
    std::printf("%s\n", text ? reinterpret_cast<const char*>(text) : "NULL");
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && std::strcmp(argv[1], "hold") == 0) return Hold(argv[2], argc - 3, argv + 3);
  if (argc == 4 && std::strcmp(argv[1], "query") == 0) return Query(argv[2], argv[3]);
  std::fprintf(stderr, "usage: store_tool hold RELEASE_FILE DB... | store_tool query DB SQL\n");
  return 2;
}
