#pragma once

#include <QDir>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillora {

// Rules about the program's argument list (program path first, Qt's own options removed).
class CommandLine
{
public:
    // "Quillora", or "<file name> - Quillora" when the first argument has a final
    // file-name component. The argument need not exist.
    static QString windowTitle(const QStringList &arguments);

    // The first argument exactly as given, when that path exists as a file or folder;
    // a relative path is checked against workingDirectory.
    static std::optional<QString> existingFirstArgument(const QStringList &arguments,
                                                        const QDir &workingDirectory);
};

} // namespace quillora
