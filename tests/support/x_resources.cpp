/*
 * Asks the X server, on a fresh connection of its own, which of its clients belong to a local
 * process, and sums their resources through the X-Resource extension. ClientsOf finds the clients'
 * resource bases, XResourcesOfProcess queries each client's resource counts and pixmap bytes, and
 * AtomName turns each resource type's atom into the name the counts are keyed by.
 */
#include "tests/support/x_resources.h"

#include "window/qt/x11/xcbreply.h"

#include <xcb/res.h>
#include <xcb/xcb.h>

#include <memory>
#include <span>
#include <vector>

namespace Velmora::Testing {

namespace {

// Lets the unique_ptr below close the connection on every return path.
struct Disconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};

QString AtomName(xcb_connection_t* connection, xcb_atom_t atom)
{
    const XcbOwned<xcb_get_atom_name_reply_t> name(
        xcb_get_atom_name_reply(connection, xcb_get_atom_name(connection, atom), nullptr));
    // A failed name query keys the count by the atom's number instead.
    if (!name) {
        return QString::number(atom);
    }
    return QString::fromLatin1(xcb_get_atom_name_name(name.get()), xcb_get_atom_name_name_length(name.get()));
}

// The clients (by their resource base) that the server knows to be of this
// local process.
std::vector<std::uint32_t> ClientsOf(xcb_connection_t* connection, qint64 pid)
{
    // The only spec sent: client 0 with the local-client-PID mask.
    const xcb_res_client_id_spec_t every{ 0, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID };
    const XcbOwned<xcb_res_query_client_ids_reply_t> ids(
        xcb_res_query_client_ids_reply(connection, xcb_res_query_client_ids(connection, 1, &every), nullptr));
    std::vector<std::uint32_t> clients;
    if (!ids) {
        return clients;
    }
    for (auto it = xcb_res_query_client_ids_ids_iterator(ids.get()); it.rem > 0; xcb_res_client_id_value_next(&it)) {
        // Only a value one word long is taken as a PID; any other value is skipped.
        if (xcb_res_client_id_value_value_length(it.data) == 1
            && static_cast<qint64>(*xcb_res_client_id_value_value(it.data)) == pid) {
            const auto& [id, length] = *it.data;
            clients.push_back(id.client);
        }
    }
    return clients;
}

} // namespace

std::optional<XClientResources> XResourcesOfProcess(qint64 pid)
{
    const std::unique_ptr<xcb_connection_t, Disconnect> connection(xcb_connect(nullptr, nullptr));
    // A failed connect still yields a connection object, so the error must be checked; the deleter
    // disconnects it either way.
    if (xcb_connection_has_error(connection.get()) != 0) {
        return std::nullopt;
    }
    xcb_connection_t* const c = connection.get();
    XClientResources resources;
    for (const std::uint32_t client : ClientsOf(c, pid)) {
        const XcbOwned<xcb_res_query_client_resources_reply_t> kinds(
            xcb_res_query_client_resources_reply(c, xcb_res_query_client_resources(c, client), nullptr));
        const XcbOwned<xcb_res_query_client_pixmap_bytes_reply_t> bytes(
            xcb_res_query_client_pixmap_bytes_reply(c, xcb_res_query_client_pixmap_bytes(c, client), nullptr));
        // One failed query for any client gives no result at all, not a partial one.
        if (!kinds || !bytes) {
            return std::nullopt;
        }
        const std::span<const xcb_res_type_t> types(xcb_res_query_client_resources_types(kinds.get()),
            static_cast<std::size_t>(xcb_res_query_client_resources_types_length(kinds.get())));
        for (const xcb_res_type_t& kind : types) {
            resources.counts[AtomName(c, kind.resource_type)] += static_cast<long>(kind.count);
        }
        // The byte count comes in two 32-bit halves: bytes_overflow 1 with bytes 16 gives
        // 4294967312.
        resources.pixmapBytes += static_cast<long long>(
            (static_cast<std::uint64_t>(bytes->bytes_overflow) << 32U) | bytes->bytes);
        ++resources.connections;
    }
    // No matching client, including when the client query failed, gives nothing rather than zero
    // counts.
    if (resources.connections == 0) {
        return std::nullopt;
    }
    return resources;
}

} // namespace Velmora::Testing
