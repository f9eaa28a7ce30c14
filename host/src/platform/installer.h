#pragma once

#include <QString>

namespace quillora::platform {

// Starts a downloaded installer whose signature has been verified. On Windows the program
// then ends at once (exit code 0) so that the installer can replace it; elsewhere it keeps
// running. False, with the reason, when the installer could not be started.
bool startInstaller(const QString &path, QString *error);

} // namespace quillora::platform
