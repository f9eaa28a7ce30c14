#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace quillora {

// A version in the semantic-versioning form MAJOR.MINOR.PATCH[-PRERELEASE][+BUILD].
class SemanticVersion
{
public:
    // Nothing for any text that is not strictly of that form (leading zeros, empty
    // identifiers, a "v" prefix and surrounding spaces are refused).
    static std::optional<SemanticVersion> parse(const QString &text);

    // Precedence: negative, zero or positive. Build metadata takes no part; a version with
    // a pre-release ranks below the same version without one.
    static int compare(const SemanticVersion &a, const SemanticVersion &b);

private:
    quint64 m_major = 0;
    quint64 m_minor = 0;
    quint64 m_patch = 0;
    QStringList m_prerelease;
};

} // namespace quillora
