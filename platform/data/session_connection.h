// The Connection of a real database session (db::Session).
#pragma once
#include <memory>

#include "platform/data/connection.h"
#include "platform/data/string_list.h"

namespace data {

// Wraps a host's handle; the host keeps owning it (never closed here).
std::unique_ptr<Connection> AttachSession(PGconn* handle);
// A session of its own, from the parameter lines "SERVER NAME" (the service
// name of the libpq service file), "USER NAME" and "PASSWORD". Throws the
// server's error when the connection is refused.
std::unique_ptr<Connection> ConnectSession(const StringList& params);

}  // namespace data
