#include "services/openscope.h"

#include <gtest/gtest.h>

using quillora::OpenScope;

TEST(OpenScope, AdmitsOnlyMailTelephoneAndWebAddresses)
{
    const struct {
        const char *target;
        bool allowed;
    } cases[] = {
        {"https://x.y", true},
        {"https://quillora.app/download?v=1", true},
        {"http://ab", true},
        {"mailto:a@b", true},
        {"tel:123", true},
        // The scope wants a word character after the prefix and at least one more.
        {"http://a", false},
        {"https://", false},
        {"https://x", false},
        {"https://.example", false},
        {"tel:1", false},
        {"HTTPS://x.y", false},
        {"file:///etc/passwd", false},
        {"blob:quillora://app/x", false},
        {"/etc/passwd", false},
        {"C:\\docs\\a.md", false},
        {"javascript:alert(1)", false},
        {"quillora://app/index.html", false},
        {" https://x.y", false},
        {"", false},
        // \w is ASCII only: a Hangul host name does not count as a word character.
        {"https://한국.kr", false},
        // The character after the word must not end the line.
        {"https://a\nevil", false},
        {"https://a\u2028evil", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(OpenScope::allows(QString::fromUtf8(c.target)), c.allowed) << c.target;
}
