#pragma once

#include <QString>
#include <QtGlobal>

#include <map>
#include <optional>

namespace Velmora::Testing {

// What the X server holds for a process, over all its connections, as the
// server's X-Resource extension reports it: how many resources of each kind
// ("PIXMAP", "ShmSeg", "WINDOW", "GC", ...) and the bytes of its pixmaps.
struct XClientResources {
    int connections = 0;
    std::map<QString, long> counts;
    long long pixmapBytes = 0;
    // The count of one kind; 0 for a kind the process holds none of.
    [[nodiscard]] long Count(const QString& kind) const
    {
        const auto found = counts.find(kind);
        return found == counts.end() ? 0 : found->second;
    }
};

// The resources of the local process `pid` on the current display, asked on
// a connection of its own; nothing when the server lacks the extension or
// the process has no connection to it.
std::optional<XClientResources> XResourcesOfProcess(qint64 pid);

} // namespace Velmora::Testing
