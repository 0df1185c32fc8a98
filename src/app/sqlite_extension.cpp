// librecedit_sqlite: the record module as an extension any SQLite client can load.
#include <dlfcn.h>

#include <string>

#include "record_table.h"
#include "sql_tables.h"

SQLITE_EXTENSION_INIT1

namespace {

// The editor's settings file is looked for beside the library, as the tool looks beside itself.
std::string LibraryDir() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&LibraryDir), &info) == 0 || !info.dli_fname) return "./";
  std::string path = info.dli_fname;
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

int Init(sqlite3* db, char** error, const sqlite3_api_routines* api) {
  SQLITE_EXTENSION_INIT2(api);
  const int rc =
      recedit::sql::RegisterRecordModule(db, recedit::cli::RecordFileOpener(LibraryDir()));
  if (rc != SQLITE_OK && error) *error = sqlite3_mprintf("%s", sqlite3_errmsg(db));
  return rc;
}

}  // namespace

// The entry SQLite looks for in librecedit_sqlite.so, and the one it tries for any name.
extern "C" __attribute__((visibility("default"))) int sqlite3_receditsqlite_init(
    sqlite3* db, char** error, const sqlite3_api_routines* api) {
  return Init(db, error, api);
}
extern "C" __attribute__((visibility("default"))) int sqlite3_extension_init(
    sqlite3* db, char** error, const sqlite3_api_routines* api) {
  return Init(db, error, api);
}
