#pragma once

#include <QByteArray>

namespace quillora::platform {

// An environment variable set for the web engine's start only: restore() gives back the
// value it had before (or its absence), so that the programs this one starts find the
// environment as it was.
class EnvironmentChange
{
public:
    EnvironmentChange(const char *name, const QByteArray &value);
    EnvironmentChange(const EnvironmentChange &) = delete;
    EnvironmentChange &operator=(const EnvironmentChange &) = delete;

    void restore();

private:
    const char *m_name;
    bool m_wasSet;
    QByteArray m_earlier;
};

} // namespace quillora::platform
