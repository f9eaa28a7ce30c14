#include "assets/documentserver.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QUrl>
#include <QtConcurrent>

#include <gtest/gtest.h>

#include <numeric>

using quillora::DocumentServer;
using namespace std::chrono_literals;

namespace {

std::optional<QByteArray> take(DocumentServer &server, const QString &address)
{
    return server.take(QUrl(address));
}

} // namespace

TEST(DocumentServer, ServesEachOfferExactlyOnceUnderAnAddressOfItsOwn)
{
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"nothing", QByteArray()},
        {"UTF-8 with a byte-order mark and CRLF", QByteArray("\xEF\xBB\xBF# \xEC\xA0\x9C\xEB\xAA\xA9\r\n")},
        {"invalid UTF-8 and NUL", QByteArray("a\x80\x00\xC0\xAF\xED\xA0\x80 ab\xE2\x82", 14)},
        {"UTF-16 with its mark", QByteArray("\xFF\xFE" "a\x00", 4)},
        {"every byte value", [] {
             QByteArray all;
             for (int value = 0; value < 256; ++value)
                 all.append(char(value));
             return all;
         }()},
    };
    DocumentServer server(nullptr);
    QStringList addresses;
    for (const auto &c : cases)
        addresses.append(server.offer(c.bytes));

    const QRegularExpression form(QStringLiteral("^quillora://app/document/[0-9a-f]{32}$"));
    for (const QString &address : addresses)
        EXPECT_TRUE(form.match(address).hasMatch()) << qPrintable(address);
    EXPECT_EQ(QSet<QString>(addresses.cbegin(), addresses.cend()).size(), addresses.size());
    EXPECT_EQ(server.held(), qsizetype(std::size(cases)));

    for (qsizetype i = 0; i < addresses.size(); ++i) {
        EXPECT_EQ(take(server, addresses[i]), cases[i].bytes) << cases[i].name;
        EXPECT_EQ(take(server, addresses[i]), std::nullopt) << cases[i].name;
    }
    EXPECT_EQ(server.held(), 0);
}

TEST(DocumentServer, AnswersNoAddressButTheOneOffered)
{
    DocumentServer server(nullptr);
    const QString address = server.offer("secret");
    const QString token = address.section(QLatin1Char('/'), -1);
    const QStringList others = {
        QStringLiteral("quillora://app/document/") + QString(32, QLatin1Char('0')),
        QStringLiteral("quillora://app/document/"),
        QStringLiteral("quillora://app/document/") + token.chopped(1),
        address + QStringLiteral("0"),
        address + QStringLiteral("/"),
        QStringLiteral("quillora://app/document/x/") + token,
        QStringLiteral("quillora://other/document/") + token,
        QStringLiteral("https://app/document/") + token,
        QStringLiteral("quillora://app/local-image/") + token,
        QStringLiteral("quillora://app/") + token,
    };
    for (const QString &other : others)
        EXPECT_EQ(take(server, other), std::nullopt) << qPrintable(other);
    EXPECT_FALSE(DocumentServer::isDocumentAddress(QUrl(QStringLiteral("quillora://app/index.html"))));
    EXPECT_TRUE(DocumentServer::isDocumentAddress(QUrl(address)));
    // None of them used up the page's one read.
    EXPECT_EQ(take(server, address), QByteArray("secret"));
}

// Bridge operations offer from worker threads, which run no event loop of their own.
TEST(DocumentServer, TakesOffersFromWorkerThreadsAndForgetsThoseNeverTaken)
{
    DocumentServer lasting(nullptr);
    DocumentServer brief(nullptr, 0ms);
    QList<int> numbers(64);
    std::iota(numbers.begin(), numbers.end(), 0);
    const QStringList addresses = QtConcurrent::blockingMapped<QStringList>(numbers, [&](int number) {
        brief.offer(QByteArray::number(number));
        return lasting.offer(QByteArray::number(number));
    });

    EXPECT_TRUE(QTest::qWaitFor([&] { return brief.held() == 0; }));
    for (int number : numbers)
        EXPECT_EQ(take(lasting, addresses[number]), QByteArray::number(number)) << number;
    EXPECT_EQ(lasting.held(), 0);
}
