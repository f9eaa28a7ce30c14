#include "platform/installer.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTimer>

namespace quillora::platform {

bool startInstaller(const QString &path, QString *error)
{
    QProcess process;
    // Windows Installer packages are not programs; msiexec runs them.
    if (path.endsWith(QLatin1String(".msi"), Qt::CaseInsensitive)) {
        process.setProgram(QStringLiteral("msiexec.exe"));
        process.setArguments({QStringLiteral("/i"), QDir::toNativeSeparators(path)});
    } else {
        process.setProgram(path);
    }
    if (!process.startDetached()) {
        if (error)
            *error = process.errorString();
        return false;
    }
    // The installer replaces this program's files, which it cannot do while they are in use.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    return true;
}

} // namespace quillora::platform
