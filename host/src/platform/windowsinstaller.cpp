#include "platform/installer.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

#include <string>

#include <windows.h>
#include <shellapi.h>

namespace quillora::platform {

bool startInstaller(const QString &path, QString *error)
{
    // The shell, not CreateProcess: it asks for elevation when the installer needs it and
    // hands Windows Installer packages (.msi) to msiexec.
    const std::wstring file = QDir::toNativeSeparators(path).toStdWString();
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_NOASYNC;
    info.lpVerb = L"open";
    info.lpFile = file.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&info)) {
        if (error)
            *error = qt_error_string(int(GetLastError()));
        return false;
    }
    // The installer replaces this program's files, which it cannot do while they are in use.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    return true;
}

} // namespace quillora::platform
