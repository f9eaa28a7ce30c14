/*
 * Derives two things from the argument list: the window title, which is pure text work, and a path
 * to open, which is checked on disk. A title can therefore name a file that existingFirstArgument
 * rejects.
 */
#include "app/commandline.h"

#include "app/appidentity.h"

#include <QFileInfo>

namespace quillora {

QString CommandLine::windowTitle(const QStringList &arguments)
{
    const QString product = QString::fromUtf8(identity::ProductName);
    if (arguments.size() < 2)
        return product;
    const QString argument = QDir::fromNativeSeparators(arguments.at(1));
    // A trailing separator or a folder step means the argument names no file.
    const qsizetype lastSeparator = argument.lastIndexOf(QLatin1Char('/'));
    // Without a slash lastIndexOf gives -1, so mid(0) keeps the whole argument; "docs/a.md" gives
    // "a.md" and "docs/" gives an empty name.
    const QString fileName = argument.mid(lastSeparator + 1);
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String(".."))
        return product;
    return fileName + QLatin1String(" - ") + product;
}

std::optional<QString> CommandLine::existingFirstArgument(const QStringList &arguments,
                                                          const QDir &workingDirectory)
{
    if (arguments.size() < 2)
        return std::nullopt;
    const QString argument = arguments.at(1);
    // An empty argument would resolve to the working directory itself, which exists and would pass
    // the check below.
    if (argument.isEmpty())
        return std::nullopt;
    if (!QFileInfo::exists(workingDirectory.absoluteFilePath(argument)))
        return std::nullopt;
    return argument;
}

} // namespace quillora
