#pragma once

#include <QString>

namespace quillora {

// The targets that may be handed to the system's default application: e-mail and
// telephone links and http/https addresses.
class OpenScope
{
public:
    static bool allows(const QString &target);
};

} // namespace quillora
