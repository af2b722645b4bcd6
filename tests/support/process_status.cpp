#include "tests/support/process_status.h"

#include <QDir>
#include <QFile>
#include <QString>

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

} // namespace Velmora::Testing
