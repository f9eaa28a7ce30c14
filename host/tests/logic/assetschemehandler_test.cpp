#include "assets/assetschemehandler.h"

#include <QUrl>

#include <gtest/gtest.h>

using quillora::AssetSchemeHandler;

TEST(AssetSchemeHandler, LetsOnlyTheInterfaceDocumentsOwnOriginRead)
{
    EXPECT_TRUE(AssetSchemeHandler::isInterfaceRead("GET", QUrl(QStringLiteral("quillora://app"))));
    EXPECT_TRUE(AssetSchemeHandler::isInterfaceRead("GET", QUrl(QStringLiteral("quillora://app/"))));
    for (const char *other : {"null", "", "quillora://other", "https://app", "http://127.0.0.1:8080", "file:///"})
        EXPECT_FALSE(AssetSchemeHandler::isInterfaceRead("GET", QUrl(QString::fromLatin1(other)))) << other;
    // The method is compared with case, so "get" is refused just like an empty one.
    for (const char *method : {"POST", "PUT", "HEAD", "get", ""})
        EXPECT_FALSE(AssetSchemeHandler::isInterfaceRead(method, QUrl(QStringLiteral("quillora://app")))) << method;
}
