// The preference store on disk: one SQLite database (WAL journal, synchronous NORMAL), so each
// write is committed when it returns and survives a crash of the program; Save() checkpoints with
// a full sync so it also survives a power loss.
//
// A damaged or foreign file (not SQLite, not our table, or failing the quick check on open) is
// moved aside with its -wal and -shm files to "<path>.corrupt-<YYYYMMDDhhmmss>-<n>" (n counts up
// until the name is free) with one error line, and a fresh store starts at `path`. When the folder
// cannot be created or the file cannot be opened at all, the values live in memory for this run.
#pragma once
#include <memory>
#include <string>

#include "platform/store/PrefStore.h"

// Never null.
std::unique_ptr<PrefStore> OpenSqlitePrefStore(const std::string& path);

// App::DataFolder() + "/prefs.db".
std::string DefaultPrefsPath();
