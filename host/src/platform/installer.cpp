/*
 * Starts the given path as a detached process, writing the error text only on failure and to a
 * non-null pointer.
 */
#include "platform/installer.h"

#include <QProcess>

namespace quillora::platform {

bool startInstaller(const QString &path, QString *error)
{
    QProcess process;
    process.setProgram(path);
    if (process.startDetached())
        return true;
    if (error)
        *error = process.errorString();
    return false;
}

} // namespace quillora::platform
