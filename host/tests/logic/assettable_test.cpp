/*
 * Compares the asset table with the built interface directory on disk, then checks how
 * ContentPolicy writes a policy and puts it into HTML. The table is asked by URL path, and most
 * policy cases use small snippets. The last test joins both halves: it takes the index document
 * from the table and inserts the policy as serving would.
 */
#include "assets/assettable.h"
#include "assets/contentpolicy.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

using quillora::AssetTable;
using quillora::ContentPolicy;

namespace {

// Uses EXPECT because ASSERT works only in functions returning void; after a failed open the
// caller compares against empty bytes.
QByteArray readDistFile(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

} // namespace

TEST(AssetTable, HoldsEveryBuiltInterfaceFileWithItsExactBytes)
{
    const QDir dist(QStringLiteral(QUILLORA_UI_DIST));
    QDirIterator files(dist.path(), QDir::Files, QDirIterator::Subdirectories);
    int count = 0;
    while (files.hasNext()) {
        const QString file = files.next();
        // The relative path has no leading slash: assets/a.js on disk is looked up as
        // /assets/a.js.
        const QString urlPath = QLatin1Char('/') + dist.relativeFilePath(file);
        const auto asset = AssetTable::find(urlPath);
        ASSERT_TRUE(asset.has_value()) << urlPath.toStdString();
        EXPECT_EQ(asset->content, readDistFile(file)) << urlPath.toStdString();
        ++count;
    }
    // Without this, an empty or missing directory would pass with nothing compared.
    EXPECT_GT(count, 0);
    // Each built file was found above, so equal counts rule out leftover entries in the table.
    EXPECT_EQ(AssetTable::paths().size(), count);
}

TEST(AssetTable, GivesMimeTypesAndTheDocumentForTheRoot)
{
    const auto root = AssetTable::find(QStringLiteral("/"));
    const auto index = AssetTable::find(QStringLiteral("/index.html"));
    ASSERT_TRUE(root && index);
    EXPECT_EQ(root->content, index->content);
    EXPECT_EQ(index->mimeType, "text/html");

    for (const QString &path : AssetTable::paths()) {
        if (path.endsWith(QLatin1String(".js"))) {
            EXPECT_EQ(AssetTable::find(path)->mimeType, "text/javascript") << path.toStdString();
        }
    }
}

TEST(AssetTable, FindsNothingForUnknownPaths)
{
    // Lookup is exact: no folders, no resolving of dot segments, no missing slash, no change of
    // case.
    for (const char *path : {"/missing.html", "/assets/", "/assets/../index.html", "index.html", "/INDEX.HTML"})
        EXPECT_FALSE(AssetTable::find(QString::fromLatin1(path)).has_value()) << path;
}

TEST(ContentPolicy, AdmitsTheUpdateServerForConnections)
{
    const QString policy = ContentPolicy::policy(QStringLiteral("https://updates.example"));
    EXPECT_TRUE(policy.contains(QLatin1String("connect-src 'self' quillora://app https://updates.example")));
    EXPECT_TRUE(policy.startsWith(QLatin1String("default-src 'self'; script-src 'self' 'unsafe-eval';")));
    EXPECT_TRUE(policy.contains(QLatin1String("img-src 'self' data: https:;")));
}

TEST(ContentPolicy, PutsTheMetaTagAtTheStartOfHead)
{
    // The %1 in an expected text marks where the tag belongs: right after the opening head tag,
    // whatever its case or attributes, and at the very front when there is none. The header
    // element must not be taken for head.
    const QByteArray meta = "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'self'\">";
    const struct {
        const char *html;
        const char *expected;
    } cases[] = {
        {"<html><head><title>x</title></head></html>", "<html><head>%1<title>x</title></head></html>"},
        {"<HTML><HEAD lang=\"ko\">\n<meta charset=\"UTF-8\">", "<HTML><HEAD lang=\"ko\">%1\n<meta charset=\"UTF-8\">"},
        {"<html><header></header><head></head>", "<html><header></header><head>%1</head>"},
        {"<p>no head</p>", "%1<p>no head</p>"},
        {"<head><title>한글 제목</title>", "<head>%1<title>한글 제목</title>"},
    };
    for (const auto &c : cases) {
        const QByteArray expected = QByteArray(c.expected).replace("%1", meta);
        EXPECT_EQ(ContentPolicy::insertMetaTag(c.html, QStringLiteral("default-src 'self'")), expected) << c.html;
    }
}

TEST(ContentPolicy, EscapesThePolicyInsideTheAttribute)
{
    // The quote in this address would close the content attribute and let the script tag into the
    // document if it were not escaped.
    const QByteArray html = ContentPolicy::insertMetaTag(
        "<head></head>", ContentPolicy::policy(QStringLiteral("https://x\"><script>alert(1)</script>")));
    EXPECT_FALSE(html.contains("<script>"));
    EXPECT_TRUE(html.contains("https://x&quot;&gt;&lt;script&gt;"));
}

TEST(ContentPolicy, TheServedDocumentCarriesThePolicyBeforeItsScripts)
{
    const auto index = AssetTable::find(QStringLiteral("/index.html"));
    ASSERT_TRUE(index.has_value());
    const QByteArray served = ContentPolicy::insertMetaTag(index->content, ContentPolicy::policy(QStringLiteral("https://u.example")));
    const qsizetype meta = served.indexOf("http-equiv=\"Content-Security-Policy\"");
    // A missing tag gives -1, which would otherwise pass the later check that it stands before the
    // script.
    ASSERT_GE(meta, 0);
    EXPECT_LT(served.indexOf("<head"), meta);
    const qsizetype script = served.indexOf("<script");
    // A policy in a meta tag does not cover what precedes it, so it has to come before the first
    // script, if there is one.
    if (script >= 0) {
        EXPECT_LT(meta, script);
    }
}
