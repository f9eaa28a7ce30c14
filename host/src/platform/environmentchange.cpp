/*
 * Saves the variable's state before the constructor's body overwrites it; the separate flag lets
 * restore() tell an empty value from an unset one.
 */
#include "platform/environmentchange.h"

#include <QtGlobal>

namespace quillora::platform {

EnvironmentChange::EnvironmentChange(const char *name, const QByteArray &value)
    : m_name(name)
    , m_wasSet(qEnvironmentVariableIsSet(name))
    , m_earlier(qgetenv(name))
{
    qputenv(name, value);
}

void EnvironmentChange::restore()
{
    if (m_wasSet)
        qputenv(m_name, m_earlier);
    else
        qunsetenv(m_name);
}

} // namespace quillora::platform
