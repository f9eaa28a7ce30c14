#include "window/webpage.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace quillora {
namespace {

using Page = QWebEnginePage;

TEST(WebPagePermission, GrantsNotificationsToTheInterfaceOriginOnly)
{
    EXPECT_EQ(WebPage::permissionFor(QUrl(QStringLiteral("quillora://app")), Page::Notifications),
              Page::PermissionGrantedByUser);
    EXPECT_EQ(WebPage::permissionFor(QUrl(QStringLiteral("quillora://app/")), Page::Notifications),
              Page::PermissionGrantedByUser);
    for (const char *origin : {"https://example.com", "http://app", "quillora://other", "null", "data:text/html,x",
                               "file:///home/user/a.html", "https://app.quillora.example"}) {
        EXPECT_EQ(WebPage::permissionFor(QUrl(QString::fromLatin1(origin)), Page::Notifications),
                  Page::PermissionDeniedByUser)
            << origin;
    }
}

TEST(WebPagePermission, RefusesEveryOtherFeatureEvenToTheInterface)
{
    const QUrl interface(QStringLiteral("quillora://app"));
    for (const auto feature : {Page::Geolocation, Page::MediaAudioCapture, Page::MediaVideoCapture,
                               Page::MediaAudioVideoCapture, Page::MouseLock, Page::DesktopVideoCapture,
                               Page::DesktopAudioVideoCapture}) {
        EXPECT_EQ(WebPage::permissionFor(interface, feature), Page::PermissionDeniedByUser) << feature;
    }
}

} // namespace
} // namespace quillora
