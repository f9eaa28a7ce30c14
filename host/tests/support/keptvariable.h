#pragma once

#include <QByteArray>
#include <QtGlobal>

// Restores an environment variable as it was when made, whatever the test did to it.
class KeptVariable
{
public:
    explicit KeptVariable(const char *name)
        : m_name(name)
        , m_wasSet(qEnvironmentVariableIsSet(name))
        , m_value(qgetenv(name))
    {
    }
    ~KeptVariable()
    {
        if (m_wasSet)
            qputenv(m_name, m_value);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_wasSet;
    QByteArray m_value;
};
