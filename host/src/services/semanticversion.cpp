/*
 * Parses version texts with one regular expression and ranks the results. Parsing keeps the three
 * numbers and the pre-release identifiers and drops build metadata, so comparison never sees it.
 * The comparison relies on what the grammar has already ruled out, such as leading zeros and empty
 * identifiers.
 */
#include "services/semanticversion.h"

#include <QRegularExpression>

#include <algorithm>

namespace quillora {

namespace {

// The grammar of semver.org, section 11 and its regular expression.
const QRegularExpression &grammar()
{
    // Groups 1 to 3 capture the numbers, 4 the pre-release without its hyphen and 5 the build
    // metadata. parse reads them by position, so a new capturing group must not shift them.
    static const QRegularExpression expression(QStringLiteral(
        R"(^(0|[1-9]\d*)\.(0|[1-9]\d*)\.(0|[1-9]\d*))"
        R"((?:-((?:0|[1-9]\d*|\d*[a-zA-Z-][0-9a-zA-Z-]*)(?:\.(?:0|[1-9]\d*|\d*[a-zA-Z-][0-9a-zA-Z-]*))*))?)"
        R"((?:\+([0-9a-zA-Z-]+(?:\.[0-9a-zA-Z-]+)*))?$)"));
    return expression;
}

bool isNumeric(const QString &identifier)
{
    for (const QChar c : identifier) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// Returns the sign instead of a difference, which would wrap around for unsigned operands and
// might not fit an int.
int compareNumbers(quint64 a, quint64 b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Numeric identifiers compare as numbers and rank below alphanumeric ones, which compare
// in ASCII order.
int compareIdentifiers(const QString &a, const QString &b)
{
    const bool aNumeric = isNumeric(a);
    const bool bNumeric = isNumeric(b);
    if (aNumeric && bNumeric) {
        // Without leading zeros the longer number is the larger: "9" ranks below "10" by length
        // alone. Digits are never converted, so identifiers of any length compare without
        // overflow.
        if (a.size() != b.size())
            return a.size() < b.size() ? -1 : 1;
        return a.compare(b);
    }
    if (aNumeric != bNumeric)
        return aNumeric ? -1 : 1;
    const int order = a.compare(b, Qt::CaseSensitive);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

} // namespace

std::optional<SemanticVersion> SemanticVersion::parse(const QString &text)
{
    const QRegularExpressionMatch match = grammar().match(text);
    if (!match.hasMatch())
        return std::nullopt;
    SemanticVersion version;
    bool ok[3] = {false, false, false};
    version.m_major = match.captured(1).toULongLong(&ok[0]);
    version.m_minor = match.captured(2).toULongLong(&ok[1]);
    version.m_patch = match.captured(3).toULongLong(&ok[2]);
    // A number too large for 64 bits is not a version we can order.
    if (!ok[0] || !ok[1] || !ok[2])
        return std::nullopt;
    if (match.hasCaptured(4))
        version.m_prerelease = match.captured(4).split(QLatin1Char('.'));
    return version;
}

int SemanticVersion::compare(const SemanticVersion &a, const SemanticVersion &b)
{
    if (const int order = compareNumbers(a.m_major, b.m_major))
        return order;
    if (const int order = compareNumbers(a.m_minor, b.m_minor))
        return order;
    if (const int order = compareNumbers(a.m_patch, b.m_patch))
        return order;
    // Having no pre-release ranks higher: 1.0.0 against 1.0.0-rc.1 compares 1 with 0 and gives 1.
    // Two plain versions compare 1 with 1 and are equal.
    if (a.m_prerelease.isEmpty() || b.m_prerelease.isEmpty())
        return compareNumbers(a.m_prerelease.isEmpty() ? 1 : 0, b.m_prerelease.isEmpty() ? 1 : 0);
    const qsizetype common = std::min(a.m_prerelease.size(), b.m_prerelease.size());
    for (qsizetype i = 0; i < common; ++i) {
        if (const int order = compareIdentifiers(a.m_prerelease.at(i), b.m_prerelease.at(i)))
            return order;
    }
    // All shared identifiers are equal, so the longer list wins: "alpha" ranks below "alpha.1".
    return compareNumbers(quint64(a.m_prerelease.size()), quint64(b.m_prerelease.size()));
}

} // namespace quillora
