// app/core file lock: flock(2) over an append-mode descriptor.
#include "app/core/file_lock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace zrv::app {

// Holds one descriptor from open, on which tryLock takes the flock and which release closes,
// ending the lock. After release m_fd is negative, so tryLock on that handle returns false.
FileLock::FileLock(int fd)
    : m_fd(fd)
{
}

FileLock::~FileLock()
{
    release();
}

std::unique_ptr<FileLock> FileLock::open(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    return std::unique_ptr<FileLock>(new FileLock(fd));
}

std::unique_ptr<FileLock> FileLock::tryAcquire(const QString& path)
{
    std::unique_ptr<FileLock> lock = open(path);
    if (!lock || !lock->tryLock())
        return nullptr;
    return lock;
}

bool FileLock::tryLock()
{
    if (m_fd < 0)
        return false;
    if (m_locked)
        return true;
    int result;
    do {
        result = ::flock(m_fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    m_locked = result == 0;
    return m_locked;
}

void FileLock::release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // Marks the descriptor as gone, so the destructor after an explicit release does not close a
    // number the system may have given to another file.
    m_fd = -1;
    m_locked = false;
}

} // namespace zrv::app
