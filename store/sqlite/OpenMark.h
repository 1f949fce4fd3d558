#pragma once

#include <QString>

// Who has a database file open. Each open connection holds a shared lock on
// the first byte of the file's lock file (LockFile) for as long as it is
// open; a program that must replace the file (a restore) takes that byte
// exclusively, which it gets only while no program has the file open, and
// which keeps any program from opening it until the replacement is done.
// The kernel lets a lock go with its holder, also when a program is killed.
class OpenMark {
public:
    enum class Kind { Shared, Exclusive };

    // A shared mark is taken where it can be (a lock file that cannot be
    // used leaves the connection unmarked); see held().
    OpenMark(const QString& databasePath, Kind kind);
    ~OpenMark();
    OpenMark(const OpenMark&) = delete;
    OpenMark& operator=(const OpenMark&) = delete;

    bool held() const { return m_fd >= 0; }
    // An exclusive mark refused because another program holds the file
    // open (not because the lock file could not be used).
    bool openElsewhere() const { return m_openElsewhere; }

private:
    int m_fd = -1;
    bool m_openElsewhere = false;
};
