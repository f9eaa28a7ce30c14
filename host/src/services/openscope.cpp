#include "services/openscope.h"

#include <QRegularExpression>

namespace quillora {

bool OpenScope::allows(const QString &target)
{
    // The scope is ^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+ with \w meaning ASCII
    // word characters and . excluding line terminators. Qt's engine matches \w against
    // all Unicode letters and its . admits some terminators, so both are spelled out.
    static const QRegularExpression scope(QStringLiteral(
        "^((mailto:[A-Za-z0-9_]+)|(tel:[A-Za-z0-9_]+)|(https?://[A-Za-z0-9_]+))"
        "[^\\n\\r\\x{2028}\\x{2029}]+"));
    return scope.match(target).hasMatch();
}

} // namespace quillora
