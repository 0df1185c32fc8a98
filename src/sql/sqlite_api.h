#pragma once

// The SQL layer calls SQLite directly when linked into a program, and through the routines the
// loading database hands over when built as a loadable extension.
#ifdef RECEDIT_SQLITE_EXTENSION
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT3
#else
#include <sqlite3.h>
#endif
