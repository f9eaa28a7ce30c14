#include "services/semanticversion.h"

#include <gtest/gtest.h>

using quillora::SemanticVersion;

namespace {

int compare(const char *a, const char *b)
{
    const auto left = SemanticVersion::parse(QString::fromLatin1(a));
    const auto right = SemanticVersion::parse(QString::fromLatin1(b));
    EXPECT_TRUE(left && right) << a << " / " << b;
    return left && right ? SemanticVersion::compare(*left, *right) : 0;
}

} // namespace

TEST(SemanticVersion, OrdersVersionsByPrecedence)
{
    // Each is lower than the next, as in the semantic-versioning rules' own example.
    const char *ascending[] = {
        "1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta", "1.0.0-beta.2",
        "1.0.0-beta.11", "1.0.0-rc.1", "1.0.0", "1.16.0", "1.16.1-rc.1", "1.16.1", "1.16.2",
        "1.16.10", "1.99.99", "2.0.0",
    };
    for (size_t i = 0; i + 1 < std::size(ascending); ++i) {
        EXPECT_LT(compare(ascending[i], ascending[i + 1]), 0) << ascending[i] << " < " << ascending[i + 1];
        EXPECT_GT(compare(ascending[i + 1], ascending[i]), 0) << ascending[i + 1] << " > " << ascending[i];
    }
}

TEST(SemanticVersion, IgnoresBuildMetadataAndComparesNumbersAsNumbers)
{
    EXPECT_EQ(compare("1.16.1+build.5", "1.16.1"), 0);
    EXPECT_EQ(compare("1.16.1-rc.1+a", "1.16.1-rc.1+b"), 0);
    EXPECT_LT(compare("1.16.1-rc.9", "1.16.1-rc.10"), 0);
    // A numeric identifier ranks below an alphanumeric one.
    EXPECT_LT(compare("1.0.0-1", "1.0.0-a"), 0);
    EXPECT_GT(compare("10.0.0", "9.0.0"), 0);
}

TEST(SemanticVersion, RefusesTextsThatAreNotVersions)
{
    for (const char *text : {"", "1", "1.16", "v1.16.1", " 1.16.1", "1.16.1 ", "01.16.1", "1.16.01", "1.16.1-",
                             "1.16.1-01", "1.16.1-rc..1", "1.16.1+", "1.16.1.0", "1.16.x", "-1.16.1",
                             "99999999999999999999.0.0"})
        EXPECT_FALSE(SemanticVersion::parse(QString::fromLatin1(text))) << '"' << text << '"';
}
