#pragma once
// A full disk, as the database engine meets it: while Full() is set, every
// write of a database, its log or journal fails with SQLITE_FULL. The
// engine's own files and locks are used underneath. Connections opened while
// an object of this class lives go through it (it is the engine's default
// then), for as long as they stay open.
#include <sqlite3.h>

#include <atomic>
#include <cstring>

namespace corvane::test {

class FullDiskVfs {
public:
    FullDiskVfs()
    {
        if (!s_real) {
            s_real = sqlite3_vfs_find(nullptr);
            s_vfs = *s_real;
            s_vfs.zName = "corvane_full_disk";
            s_vfs.szOsFile = int(sizeof(File)) + s_real->szOsFile;
            s_vfs.xOpen = &FullDiskVfs::open;
        }
        sqlite3_vfs_register(&s_vfs, 1);
    }
    // The engine's own files are the default again; connections opened
    // meanwhile keep going through this one (it stays registered).
    ~FullDiskVfs()
    {
        s_full = false;
        sqlite3_vfs_register(s_real, 1);
    }
    FullDiskVfs(const FullDiskVfs&) = delete;
    FullDiskVfs& operator=(const FullDiskVfs&) = delete;

    static void SetFull(bool full) { s_full = full; }
    static bool Full() { return s_full; }
    // Writes refused since the last call.
    static int TakeRefused() { return s_refused.exchange(0); }

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real; // follows this struct in the same block
    };

    static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
    {
        File* file = reinterpret_cast<File*>(f);
        file->real = reinterpret_cast<sqlite3_file*>(file + 1);
        const int rc = s_real->xOpen(s_real, name, file->real, flags, outFlags);
        if (rc != SQLITE_OK || !file->real->pMethods) {
            file->base.pMethods = nullptr;
            return rc;
        }
        static sqlite3_io_methods methods = [] {
            sqlite3_io_methods m{};
            m.iVersion = 3;
            m.xClose = [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); };
            m.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 o) { return real(f)->pMethods->xRead(real(f), p, n, o); };
            m.xWrite = [](sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
                if (s_full) {
                    ++s_refused;
                    return SQLITE_FULL;
                }
                return real(f)->pMethods->xWrite(real(f), p, n, o);
            };
            m.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); };
            m.xSync = [](sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); };
            m.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); };
            m.xLock = [](sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); };
            m.xUnlock = [](sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); };
            m.xCheckReservedLock = [](sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); };
            m.xFileControl = [](sqlite3_file* f, int op, void* arg) {
                // A growth asked ahead of the writes is refused too.
                if (s_full && op == SQLITE_FCNTL_SIZE_HINT)
                    return SQLITE_FULL;
                return real(f)->pMethods->xFileControl(real(f), op, arg);
            };
            m.xSectorSize = [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); };
            m.xDeviceCharacteristics = [](sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); };
            m.xShmMap = [](sqlite3_file* f, int pg, int sz, int ext, void volatile** pp) {
                return real(f)->pMethods->xShmMap(real(f), pg, sz, ext, pp);
            };
            m.xShmLock = [](sqlite3_file* f, int o, int n, int fl) { return real(f)->pMethods->xShmLock(real(f), o, n, fl); };
            m.xShmBarrier = [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); };
            m.xShmUnmap = [](sqlite3_file* f, int del) { return real(f)->pMethods->xShmUnmap(real(f), del); };
            m.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** pp) { return real(f)->pMethods->xFetch(real(f), o, n, pp); };
            m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) { return real(f)->pMethods->xUnfetch(real(f), o, p); };
            return m;
        }();
        file->base.pMethods = &methods;
        return SQLITE_OK;
    }

    static inline sqlite3_vfs s_vfs{};
    static inline sqlite3_vfs* s_real = nullptr;
    static inline std::atomic<bool> s_full{false};
    static inline std::atomic<int> s_refused{0};
};

} // namespace corvane::test
