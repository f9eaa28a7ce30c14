#include "services/updatemanifest.h"

#include "minisignsigner.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using quillora::UpdateManifest;

namespace {

QJsonObject validManifest()
{
    static const MinisignSigner signer;
    return QJsonObject{
        {QStringLiteral("version"), QStringLiteral("1.17.0")},
        {QStringLiteral("notes"), QStringLiteral("Faster start.\nFewer bugs.")},
        {QStringLiteral("pub_date"), QStringLiteral("2026-11-30T12:00:00Z")},
        {QStringLiteral("platforms"),
         QJsonObject{{QStringLiteral("windows-x86_64"),
                      QJsonObject{{QStringLiteral("url"), QStringLiteral("https://dl.example/quillora-1.17.0-setup.exe")},
                                  {QStringLiteral("signature"), signer.sign("installer")}}}}},
    };
}

QString problemWith(const QJsonObject &manifest)
{
    QString error;
    return UpdateManifest::parse(QJsonDocument(manifest).toJson(), &error) ? QString() : error;
}

QJsonObject withEntryField(const QString &field, const QJsonValue &value)
{
    QJsonObject manifest = validManifest();
    QJsonObject platforms = manifest[QStringLiteral("platforms")].toObject();
    QJsonObject entry = platforms[QStringLiteral("windows-x86_64")].toObject();
    if (value.isUndefined())
        entry.remove(field);
    else
        entry[field] = value;
    platforms[QStringLiteral("windows-x86_64")] = entry;
    manifest[QStringLiteral("platforms")] = platforms;
    return manifest;
}

QJsonObject with(const QString &field, const QJsonValue &value)
{
    QJsonObject manifest = validManifest();
    if (value.isUndefined())
        manifest.remove(field);
    else
        manifest[field] = value;
    return manifest;
}

} // namespace

TEST(UpdateManifest, ReadsAValidManifestAndItsPlatformEntry)
{
    QString error;
    const auto manifest = UpdateManifest::parse(QJsonDocument(validManifest()).toJson(), &error);
    ASSERT_TRUE(manifest) << error.toStdString();
    EXPECT_EQ(manifest->version, QStringLiteral("1.17.0"));
    EXPECT_EQ(manifest->notes, QStringLiteral("Faster start.\nFewer bugs."));
    const auto entry = manifest->entryFor(QStringLiteral("windows-x86_64"), &error);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->url, QUrl(QStringLiteral("https://dl.example/quillora-1.17.0-setup.exe")));

    EXPECT_FALSE(manifest->entryFor(QStringLiteral("windows-aarch64"), &error));
    EXPECT_TRUE(error.contains(QLatin1String("no installer for this platform (windows-aarch64)"))) << error.toStdString();
}

TEST(UpdateManifest, RefusesAnythingButTheExactFields)
{
    const auto undefined = QJsonValue(QJsonValue::Undefined);
    const struct {
        const char *name;
        QJsonObject manifest;
        const char *error;
    } cases[] = {
        {"an extra field", with(QStringLiteral("url"), QStringLiteral("https://evil.example/x.exe")),
         "unexpected field \"url\""},
        {"no version", with(QStringLiteral("version"), undefined), "lacks the field \"version\""},
        {"no notes", with(QStringLiteral("notes"), undefined), "lacks the field \"notes\""},
        {"no date", with(QStringLiteral("pub_date"), undefined), "lacks the field \"pub_date\""},
        {"no platforms", with(QStringLiteral("platforms"), undefined), "lacks the field \"platforms\""},
        {"a numeric version", with(QStringLiteral("version"), 2), "\"version\" is not a text"},
        {"a version that is not semantic", with(QStringLiteral("version"), QStringLiteral("v2")),
         "\"v2\" is not a semantic version"},
        {"a date without time zone", with(QStringLiteral("pub_date"), QStringLiteral("2026-11-30T12:00:00")),
         "not an RFC 3339 date"},
        {"empty platforms", with(QStringLiteral("platforms"), QJsonObject()), "not a non-empty object"},
        {"a platform entry with an extra field", withEntryField(QStringLiteral("args"), QStringLiteral("/S")),
         "unexpected field \"args\""},
        {"a platform entry without signature", withEntryField(QStringLiteral("signature"), undefined),
         "lacks the field \"signature\""},
        {"an installer over plain HTTP",
         withEntryField(QStringLiteral("url"), QStringLiteral("http://dl.example/setup.exe")), "not HTTPS"},
        {"an installer on a local path", withEntryField(QStringLiteral("url"), QStringLiteral("file:///tmp/setup.exe")),
         "not HTTPS"},
        {"a signature that is no minisign signature", withEntryField(QStringLiteral("signature"), QStringLiteral("abc")),
         "not a minisign signature"},
    };
    for (const auto &c : cases) {
        const QString error = problemWith(c.manifest);
        EXPECT_TRUE(error.contains(QLatin1String(c.error))) << c.name << ": " << error.toStdString();
    }
}

TEST(UpdateManifest, RefusesTextThatIsNotAJsonObject)
{
    for (const char *text : {"", "[]", "\"1.17.0\"", "{\"version\": ", "<html>not found</html>"}) {
        QString error;
        EXPECT_FALSE(UpdateManifest::parse(QByteArray(text), &error)) << text;
        EXPECT_TRUE(error.startsWith(QLatin1String("The update manifest is not"))) << error.toStdString();
    }
}

TEST(UpdateManifest, NamesThePlatformByOperatingSystemAndProcessor)
{
    const QString key = UpdateManifest::currentPlatformKey();
#if defined(Q_OS_WIN)
    EXPECT_TRUE(key.startsWith(QLatin1String("windows-"))) << key.toStdString();
#elif defined(Q_OS_LINUX) && defined(Q_PROCESSOR_X86_64)
    EXPECT_EQ(key, QStringLiteral("linux-x86_64"));
#endif
}
