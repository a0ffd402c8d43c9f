#pragma once
// Counts how often the save and master databases are opened (one open per store operation) and
// how many write transactions commit (each opens its rollback journal once), by wrapping SQLite's
// default file system while a benchmark runs.
#include <sqlite3.h>

#include <atomic>

class SaveFileCounter {
public:
    SaveFileCounter() {
        defaultVfs() = sqlite3_vfs_find(nullptr);
        vfs_ = *defaultVfs();
        vfs_.zName = "velmi-counting";
        vfs_.pNext = nullptr;
        vfs_.xOpen = open;  // every other call goes straight to the default file system
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~SaveFileCounter() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(defaultVfs(), 1);
    }
    SaveFileCounter(const SaveFileCounter&) = delete;
    SaveFileCounter& operator=(const SaveFileCounter&) = delete;

    static long opens() { return counter().load(); }
    static long writes() { return journals().load(); }

private:
    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        if (flags & SQLITE_OPEN_MAIN_DB) ++counter();
        if (flags & SQLITE_OPEN_MAIN_JOURNAL) ++journals();
        return defaultVfs()->xOpen(defaultVfs(), name, file, flags, outFlags);
    }
    static std::atomic<long>& counter() {
        static std::atomic<long> n{0};
        return n;
    }
    static std::atomic<long>& journals() {
        static std::atomic<long> n{0};
        return n;
    }
    static sqlite3_vfs*& defaultVfs() {
        static sqlite3_vfs* v = nullptr;
        return v;
    }
    sqlite3_vfs vfs_{};
};
