// app/core file lock: whole-file exclusive locks between processes (flock).
#pragma once

#include <QString>

#include <memory>

namespace zrv::app {

// An open lock file holding an exclusive flock(2) lock over the whole file.
// The lock ends when the handle is released or destroyed, or when the
// process ends. The descriptor is close-on-exec, so programs this process
// starts never inherit the lock.
class FileLock {
public:
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Opens path for appending (created when missing) and takes the lock
    // without blocking; null when the file cannot be opened or another holder
    // has it.
    static std::unique_ptr<FileLock> tryAcquire(const QString& path);

    // Opens path for appending (created when missing); null on failure. The
    // handle is not locked until tryLock succeeds.
    static std::unique_ptr<FileLock> open(const QString& path);
    bool tryLock();
    bool isLocked() const { return m_locked; }

    // Closes the file, ignoring errors; the lock ends.
    void release();

private:
    explicit FileLock(int fd);
    int m_fd;
    bool m_locked = false;
};

} // namespace zrv::app
