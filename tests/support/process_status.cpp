/*
 * Reads a process's state from Linux /proc: a status field, the count of open descriptors,
 * scheduler processor time, and a sibling found through the parent's list of children. Failure
 * gives -1, or 0 for a sibling. ProcessFolder maps pid 0 to /proc/self, so every reader can look
 * at this process too. AddressSpaceRoom narrows RLIMIT_AS to the current VmSize plus a margin and
 * puts the earlier limit back on Release.
 */
#include "tests/support/process_status.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <unistd.h>

namespace Velmora::Testing {

namespace {

QString ProcessFolder(qint64 pid)
{
    return pid == 0 ? QStringLiteral("/proc/self") : QStringLiteral("/proc/%1").arg(pid);
}

} // namespace

long StatusKiB(qint64 pid, const char* field)
{
    QFile status(ProcessFolder(pid) + QStringLiteral("/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QByteArray name = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(name)) {
            // A line such as "VmRSS:   1234 kB" yields 1234. The text after the colon is trimmed
            // and its first space-separated word is parsed; a word that does not parse gives 0.
            return line.mid(name.size()).trimmed().split(' ').value(0).toLong();
        }
    }
    return -1;
}

qsizetype OpenDescriptors(qint64 pid)
{
    const QDir descriptors(ProcessFolder(pid) + QStringLiteral("/fd"));
    if (!descriptors.exists()) {
        return -1;
    }
    return descriptors.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size();
}

qint64 ProcessorTimeNs(qint64 pid)
{
    const QDir threads(ProcessFolder(pid) + QStringLiteral("/task"));
    if (!threads.exists()) {
        return -1;
    }
    qint64 total = 0;
    for (const QString& thread : threads.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedule(threads.filePath(thread) + QStringLiteral("/schedstat"));
        if (schedule.open(QIODevice::ReadOnly)) { // a thread may end while they are read
            // The first field of schedstat is the time the thread has spent on a processor, in
            // nanoseconds. Summing it over every thread under task gives the whole process.
            total += schedule.readAll().split(' ').value(0).toLongLong();
        }
    }
    return total;
}

qint64 SiblingProcess(const QString& name)
{
    const QString parent = QString::number(getppid());
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(parent));
    if (!children.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& child : children.readAll().split(' ')) {
        QFile command(QStringLiteral("/proc/%1/comm").arg(QString::fromLatin1(child)));
        if (!child.isEmpty() && command.open(QIODevice::ReadOnly) && command.readAll().trimmed() == name.toLocal8Bit()) {
            return child.toLongLong();
        }
    }
    return 0;
}

AddressSpaceRoom::AddressSpaceRoom(rlim_t bytes)
{
    const long held = StatusKiB(0, "VmSize");
    if (held < 0 || getrlimit(RLIMIT_AS, &before_) != 0) {
        return;
    }
    rlimit tight = before_;
    // The soft limit becomes the bytes mapped now plus the margin. A held value of 100000 KiB and
    // bytes of 1048576 give 102400000 + 1048576 = 103448576.
    tight.rlim_cur = static_cast<rlim_t>(held) * 1024 + bytes;
    set_ = setrlimit(RLIMIT_AS, &tight) == 0;
}

void AddressSpaceRoom::Release()
{
    if (set_) {
        setrlimit(RLIMIT_AS, &before_);
        set_ = false;
    }
}

} // namespace Velmora::Testing
