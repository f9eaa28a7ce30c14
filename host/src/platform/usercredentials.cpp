/*
 * Names the current user, by number on Unix and by the USERNAME variable elsewhere, and on Linux
 * compares the user the kernel recorded for a socket's peer with this process's own.
 */
#include "platform/usercredentials.h"

#if defined(Q_OS_UNIX)
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace quillora::platform {

QString currentUserId()
{
#if defined(Q_OS_UNIX)
    return QString::number(::getuid());
#else
    return qEnvironmentVariable("USERNAME");
#endif
}

bool peerIsCurrentUser(qintptr socketDescriptor)
{
#if defined(Q_OS_LINUX)
    ucred credentials{};
    socklen_t length = sizeof credentials;
    // A failed query counts as a different user, so the caller gets a refusal instead of a guess.
    if (::getsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == ::getuid();
#else
    Q_UNUSED(socketDescriptor)
    return true;
#endif
}

} // namespace quillora::platform
