#pragma once

#include <QString>
#include <QtGlobal>

namespace quillora::platform {

// A text naming the current user, for per-user file names.
QString currentUserId();

// Whether the process at the other end of a local socket runs as the current user.
// Where the system cannot tell, the socket's own access rights are relied upon.
bool peerIsCurrentUser(qintptr socketDescriptor);

} // namespace quillora::platform
