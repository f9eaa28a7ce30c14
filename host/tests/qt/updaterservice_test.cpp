/*
 * Drives UpdaterService against a local HTTPS server that offers a manifest and a signed
 * installer. A test arranges the responses and a configuration, runs check and then
 * downloadAndInstall with the offered id, and looks at the reply, the progress events, the started
 * installers and the download folder. The tests cover the working path, servers with nothing
 * newer, a long table of refusals, and the same operations called through HostBridge. Service and
 * server both depend on the event loop, so waiting is done with calls that keep it turning.
 */
#include "bridge/hostbridge.h"
#include "jsonargs.h"
#include "minisignsigner.h"
#include "platform/installer.h"
#include "services/processservice.h"
#include "services/updaterservice.h"
#include "testhttpsserver.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using quillora::BridgeReply;
using quillora::BridgeResult;
using quillora::UpdaterConfig;
using quillora::UpdaterService;
using Response = TestHttpsServer::Response;

namespace {

// An upper limit only: the waits end as soon as their condition holds.
constexpr int AnswerTimeoutMs = 60000;

// A working shell script that writes a file named after itself plus ".ran". The line of 3000 '#'
// characters is a shell comment that adds bulk: 32 + 3000 + 1 gives 3033 bytes, the size the
// progress and limit tests work with.
const QByteArray Installer = QByteArray("#!/bin/sh\nprintf ran > \"$0.ran\"\n") + QByteArray(3000, '#') + "\n";

// Holds the server, the signing key and the download folder that a test shares between its
// services. Each service gets a fresh configuration from config(), so changing one does not affect
// the next.
class UpdaterServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isListening()) << server.error().toStdString();
        ASSERT_TRUE(downloads.isValid());
        // The default state is a valid offer: version 1.17.0 against the running 1.16.1, signed
        // with the key the configuration trusts. Tests change just the part they are about.
        publish(QStringLiteral("1.17.0"), signer.sign(Installer));
        server.serve(QStringLiteral("/quillora-1.17.0-setup.exe"), Response{200, Installer});
    }

    // The manifest at /update.json, offering `version` for windows-x86_64 with `signature`.
    void publish(const QString &version, const QString &signature, const QJsonObject &extra = {})
    {
        QJsonObject manifest{
            {QStringLiteral("version"), version},
            {QStringLiteral("notes"), QStringLiteral("Faster start.\nFewer bugs.")},
            {QStringLiteral("pub_date"), QStringLiteral("2026-11-30T12:00:00Z")},
            {QStringLiteral("platforms"),
             QJsonObject{{QStringLiteral("windows-x86_64"),
                          QJsonObject{{QStringLiteral("url"), server.url(QStringLiteral("/quillora-1.17.0-setup.exe"))},
                                      {QStringLiteral("signature"), signature}}}}},
        };
        // Entries in extra are applied last. A null value removes the field, and another value
        // adds or replaces it: {"pub_date": null} gives a manifest without a date, while
        // {"arguments": "/S"} adds a field.
        for (auto field = extra.begin(); field != extra.end(); ++field) {
            if (field.value().isNull())
                manifest.remove(field.key());
            else
                manifest.insert(field.key(), field.value());
        }
        server.serve(QStringLiteral("/update.json"), Response{200, QJsonDocument(manifest).toJson()});
    }

    UpdaterConfig config()
    {
        UpdaterConfig config;
        config.endpoint = QUrl(server.url(QStringLiteral("/update.json")));
        // The key belongs to the fixture's signer, so what signer signs can be verified and what
        // another signer signs cannot.
        config.publicKey = signer.publicKeyFile();
        config.currentVersion = QStringLiteral("1.16.1");
        config.platformKey = QStringLiteral("windows-x86_64");
        // The server's certificate signs itself, so without this entry the TLS connection is
        // refused. One refusal case clears the list to show that.
        config.extraCaCertificates = {server.certificate()};
        config.downloadRoot = downloads.path();
        config.startInstaller = [this](const QString &path, QString *) {
            started << path;
            return true;
        };
        return config;
    }

    // Turns a reply callback into a return value. The event loop runs while waiting, which also
    // lets the test server in this thread answer. A reply given during the call itself works too,
    // because the condition is tested before waiting. Silence becomes a failure with the text "no
    // answer".
    static BridgeResult await(const std::function<void(const BridgeReply &)> &operation)
    {
        std::optional<BridgeResult> result;
        operation([&result](const BridgeResult &answer) { result = answer; });
        if (!QTest::qWaitFor([&result] { return result.has_value(); }, AnswerTimeoutMs))
            return BridgeResult::failure(QStringLiteral("no answer"));
        return *result;
    }

    // Checks and, when an update is offered, downloads and installs it.
    static BridgeResult checkAndInstall(UpdaterService &updater)
    {
        const BridgeResult check = await([&updater](const BridgeReply &reply) { updater.check(reply); });
        // A failed check, or a successful one with a null value, is returned as it is. Callers can
        // therefore tell three outcomes apart: refused, nothing newer, and the result of the
        // installation.
        if (!check.ok || check.value.isNull())
            return check;
        const int id = check.value[QStringLiteral("id")].toInt();
        return await([&updater, id](const BridgeReply &reply) { updater.downloadAndInstall(id, reply); });
    }

    // Lists just the folders directly under the download root. After a refusal the list must be
    // empty, so a folder made for a download may not be left behind.
    QStringList downloadedFolders() const
    {
        return QDir(downloads.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }

    TestHttpsServer server;
    MinisignSigner signer;
    QTemporaryDir downloads;
    QStringList started;
};

} // namespace

TEST_F(UpdaterServiceTest, OffersANewerVersionAndStartsItsVerifiedInstaller)
{
    // Minisign signatures come in two forms: over a hash of the file, or over the file itself.
    // Both must be accepted.
    for (const bool prehashed : {true, false}) {
        SCOPED_TRACE(prehashed ? "pre-hashed signature" : "legacy signature");
        publish(QStringLiteral("1.17.0"), signer.sign(Installer, prehashed));
        started.clear();
        // The request list grows over both passes, so the count is taken anew instead of being
        // compared with zero.
        const qsizetype asked = server.requests().size();
        UpdaterService updater(config(), nullptr);
        QSignalSpy progress(&updater, &UpdaterService::downloadProgress);
        // Gives a fetch begun by the constructor a chance to show up before the count is compared.
        QCoreApplication::processEvents();
        EXPECT_EQ(server.requests().size(), asked) << "nothing is fetched before a check";

        const BridgeResult check = await([&updater](const BridgeReply &reply) { updater.check(reply); });
        ASSERT_TRUE(check.ok) << check.error.toStdString();
        const QJsonObject handle = check.value.toObject();
        EXPECT_EQ(handle[QStringLiteral("version")].toString(), QStringLiteral("1.17.0"));
        EXPECT_EQ(handle[QStringLiteral("currentVersion")].toString(), QStringLiteral("1.16.1"));
        EXPECT_EQ(handle[QStringLiteral("date")].toString(), QStringLiteral("2026-11-30T12:00:00Z"));
        EXPECT_EQ(handle[QStringLiteral("body")].toString(), QStringLiteral("Faster start.\nFewer bugs."));
        EXPECT_EQ(handle[QStringLiteral("rawJson")][QStringLiteral("version")].toString(), QStringLiteral("1.17.0"));
        // A check alone must not start anything; that takes the separate install call below.
        EXPECT_TRUE(started.isEmpty());

        const int id = handle[QStringLiteral("id")].toInt();
        const BridgeResult install = await([&updater, id](const BridgeReply &reply) { updater.downloadAndInstall(id, reply); });
        ASSERT_TRUE(install.ok) << install.error.toStdString();

        // Started with the length, chunks adding up to it, then Finished.
        ASSERT_GE(progress.size(), 3);
        const QJsonObject first = progress.first().at(0).toJsonObject();
        EXPECT_EQ(first[QStringLiteral("event")].toString(), QStringLiteral("Started"));
        EXPECT_EQ(first[QStringLiteral("contentLength")].toInteger(), Installer.size());
        qint64 received = 0;
        // The first and last events are skipped because they are Started and Finished. With five
        // events, indexes 1 to 3 are added up. The number of chunks depends on how the data
        // arrives, so just their sum is fixed.
        for (qsizetype i = 1; i + 1 < progress.size(); ++i) {
            const QJsonObject event = progress.at(i).at(0).toJsonObject();
            EXPECT_EQ(event[QStringLiteral("event")].toString(), QStringLiteral("Progress"));
            received += event[QStringLiteral("chunkLength")].toInteger();
        }
        EXPECT_EQ(received, Installer.size());
        EXPECT_EQ(progress.last().at(0).toJsonObject()[QStringLiteral("event")].toString(), QStringLiteral("Finished"));

        // The installer that was started is the verified file, which only its owner may change.
        ASSERT_EQ(started.size(), 1);
        const QFileInfo file(started.first());
        EXPECT_EQ(file.fileName(), QStringLiteral("quillora-1.17.0-setup.exe"));
        // The User flags describe the current user's access and may be set along with the Owner
        // flags, so they are masked out. What remains must be owner read, write and execute, with
        // nothing for group or others.
        EXPECT_EQ(file.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QFileInfo folder(file.absolutePath());
        // Write access to the folder would let others replace the file, even though the file
        // itself is protected.
        EXPECT_EQ(folder.permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther), 0);
        QFile written(file.filePath());
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), Installer);
    }
}

TEST_F(UpdaterServiceTest, RunsTheVerifiedInstallerOnThisSystem)
{
    UpdaterConfig configuration = config();
    // Notes the path as the default does, but then passes it to the real platform function, so the
    // downloaded script runs.
    configuration.startInstaller = [this](const QString &path, QString *error) {
        started << path;
        return quillora::platform::startInstaller(path, error);
    };
    UpdaterService updater(configuration, nullptr);
    const BridgeResult result = checkAndInstall(updater);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    ASSERT_EQ(started.size(), 1);
    // The installer is a shell script that leaves a mark beside itself.
    EXPECT_TRUE(QTest::qWaitFor([this] { return QFile::exists(started.first() + QStringLiteral(".ran")); }, AnswerTimeoutMs));
}

TEST_F(UpdaterServiceTest, AnswersNothingWhenTheServerOffersNothingNewer)
{
    const struct {
        const char *name;
        std::function<void()> arrange;
    } cases[] = {
        {"the running version", [this] { publish(QStringLiteral("1.16.1"), signer.sign(Installer)); }},
        {"the running version with build metadata", [this] { publish(QStringLiteral("1.16.1+7"), signer.sign(Installer)); }},
        {"no content", [this] { server.serve(QStringLiteral("/update.json"), Response{204, {}}); }},
    };
    // Each case replaces the whole manifest response, so nothing has to be reset between them.
    // Build metadata does not count in version order, which makes 1.16.1+7 equal to 1.16.1.
    for (const auto &c : cases) {
        c.arrange();
        UpdaterService updater(config(), nullptr);
        const BridgeResult result = checkAndInstall(updater);
        EXPECT_TRUE(result.ok) << c.name << ": " << result.error.toStdString();
        // Having nothing to offer is a success with a null value, not an error.
        EXPECT_TRUE(result.value.isNull()) << c.name;
    }
    EXPECT_TRUE(started.isEmpty());
}

TEST_F(UpdaterServiceTest, DownloadWithoutLengthStartsWithoutOne)
{
    server.serve(QStringLiteral("/quillora-1.17.0-setup.exe"), Response{200, Installer, {}, Response::Length::Unannounced});
    UpdaterService updater(config(), nullptr);
    QSignalSpy progress(&updater, &UpdaterService::downloadProgress);
    const BridgeResult result = checkAndInstall(updater);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    ASSERT_FALSE(progress.isEmpty());
    const QJsonObject first = progress.first().at(0).toJsonObject();
    EXPECT_EQ(first[QStringLiteral("event")].toString(), QStringLiteral("Started"));
    // With an unknown length the field is left out, rather than sent as zero.
    EXPECT_FALSE(first.contains(QStringLiteral("contentLength")));
}

TEST_F(UpdaterServiceTest, RefusesEveryUnsafeUpdateAndRunsNothing)
{
    const MinisignSigner other;
    const QString installerPath = QStringLiteral("/quillora-1.17.0-setup.exe");
    const QString elsewhere = server.url(QString()).replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
    QByteArray tampered = Installer;
    // Index 12 is the 'i' of "printf". The size stays 3033, so a length check cannot notice the
    // change; the signature has to.
    tampered[12] = 'X';

    // arrange breaks one thing, either in the server's responses or in the configuration it is
    // given. error is a piece of the expected message, which shows that the refusal came from the
    // intended check and not from another one.
    const struct {
        const char *name;
        std::function<void(UpdaterConfig &)> arrange;
        const char *error;
    } cases[] = {
        {"a signature by another key", [&](UpdaterConfig &) { publish(QStringLiteral("1.17.0"), other.sign(Installer)); },
         "signed with another key"},
        {"a tampered installer",
         [&](UpdaterConfig &) { server.serve(installerPath, Response{200, tampered}); },
         "does not match the downloaded file"},
        {"an altered trusted comment",
         [&](UpdaterConfig &) {
             // Minisign covers the trusted comment with a signature of its own, so altering it
             // must be refused although the installer's bytes still match.
             publish(QStringLiteral("1.17.0"), withTrustedComment(signer.sign(Installer), "file:quillora-2.0.0-setup.exe"));
         },
         "trusted comment"},
        {"a truncated download",
         [&](UpdaterConfig &) { server.serve(installerPath, Response{200, Installer, {}, Response::Length::Overstated}); },
         "could not be downloaded"},
        {"a manifest over plain HTTP",
         [&](UpdaterConfig &config) { config.endpoint.setScheme(QStringLiteral("http")); },
         "not an HTTPS address"},
        {"a manifest redirected to another host",
         [&](UpdaterConfig &) {
             server.serve(QStringLiteral("/update.json"),
                          Response{302, {}, {"Location: " + (elsewhere + QStringLiteral("/update.json")).toLatin1()}});
         },
         "redirect was refused"},
        {"a manifest redirected to plain HTTP",
         [&](UpdaterConfig &) {
             // Host and port stay the same here, so the scheme is the only reason left to refuse.
             server.serve(QStringLiteral("/update.json"),
                          Response{301, {}, {"Location: " + server.url(QStringLiteral("/update.json")).replace(QStringLiteral("https:"), QStringLiteral("http:")).toLatin1()}});
         },
         "redirect was refused"},
        {"an installer redirected to another host",
         [&](UpdaterConfig &) {
             // The manifest is valid in this case, so the check succeeds and the refusal comes
             // from the download step.
             server.serve(installerPath, Response{302, {}, {"Location: " + (elsewhere + installerPath).toLatin1()}});
         },
         "redirect was refused"},
        {"an oversized manifest",
         [&](UpdaterConfig &) { server.serve(QStringLiteral("/update.json"), Response{200, QByteArray(1024 * 1024 + 1, ' ')}); },
         "larger than the allowed 1 MiB"},
        {"an oversized manifest without length",
         [&](UpdaterConfig &) {
             // One byte over 1 MiB, or 1048577 bytes. Without an announced length, the limit has
             // to be enforced on the bytes received.
             server.serve(QStringLiteral("/update.json"),
                          Response{200, QByteArray(1024 * 1024 + 1, ' '), {}, Response::Length::Unannounced});
         },
         "larger than the allowed 1 MiB"},
        {"an oversized installer", [&](UpdaterConfig &config) { config.maxInstallerBytes = Installer.size() - 1; },
         "larger than the allowed"},
        {"an oversized installer without length",
         [&](UpdaterConfig &config) {
             // The limit is 3032 for a file of 3033 bytes, so going over by a single byte is
             // already refused.
             config.maxInstallerBytes = Installer.size() - 1;
             server.serve(installerPath, Response{200, Installer, {}, Response::Length::Unannounced});
         },
         "larger than the allowed"},
        {"a downgrade", [&](UpdaterConfig &) { publish(QStringLiteral("1.16.0"), signer.sign(Installer)); },
         "older than the running 1.16.1"},
        {"a pre-release of the running version",
         [&](UpdaterConfig &) { publish(QStringLiteral("1.16.1-rc.1"), signer.sign(Installer)); },
         "older than the running 1.16.1"},
        {"a manifest with an extra field",
         [&](UpdaterConfig &) {
             // The signature is valid here; the unknown field alone must be enough to refuse the
             // manifest.
             publish(QStringLiteral("1.17.0"), signer.sign(Installer), {{QStringLiteral("arguments"), QStringLiteral("/S")}});
         },
         "unexpected field \"arguments\""},
        {"a manifest with a missing field",
         [&](UpdaterConfig &) {
             // Null tells publish to remove the field, so the manifest lacks it rather than
             // holding a null.
             publish(QStringLiteral("1.17.0"), signer.sign(Installer), {{QStringLiteral("pub_date"), QJsonValue::Null}});
         },
         "lacks the field \"pub_date\""},
        {"no installer for this platform",
         [&](UpdaterConfig &config) { config.platformKey = QStringLiteral("windows-aarch64"); },
         "no installer for this platform"},
        {"a server error", [&](UpdaterConfig &) { server.serve(QStringLiteral("/update.json"), Response{500, "oops"}); },
         "HTTP status 500"},
        {"a certificate the system does not trust", [&](UpdaterConfig &config) { config.extraCaCertificates.clear(); },
         "The update manifest could not be read"},
    };
    for (const auto &c : cases) {
        // All cases share one server, so the valid manifest and installer are put back before the
        // next change. Otherwise a response broken by an earlier case would still be served.
        SetUp();
        UpdaterConfig configuration = config();
        // The configuration is changed before the service is built from it.
        c.arrange(configuration);
        UpdaterService updater(configuration, nullptr);
        const BridgeResult result = checkAndInstall(updater);
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_TRUE(result.error.contains(QLatin1String(c.error))) << c.name << ": " << result.error.toStdString();
        // The interface reads these phrases as "nothing to offer"; a refusal must not say them.
        // Key IDs are left out: the test keys are made afresh each run, so theirs may hold any digits.
        const QString wording = QString(result.error).remove(QRegularExpression(QStringLiteral("\\b[0-9A-F]{16}\\b")));
        for (const char *phrase : {"Could not fetch", "204", "No update"})
            EXPECT_FALSE(wording.contains(QLatin1String(phrase))) << c.name << ": " << result.error.toStdString();
        EXPECT_TRUE(started.isEmpty()) << c.name;
        // A refusal after the download has begun must clean up too, such as the tampered file or
        // the truncated one.
        EXPECT_TRUE(downloadedFolders().isEmpty()) << c.name;
    }
    // Refused redirects were never followed: nothing asked for anything but this server's paths.
    for (const QString &path : server.requests())
        EXPECT_TRUE(path == QStringLiteral("/update.json") || path == installerPath) << path.toStdString();
}

TEST_F(UpdaterServiceTest, BridgeOffersCheckDownloadWithProgressAndRestart)
{
    quillora::HostBridge bridge(nullptr);
    UpdaterService updater(config(), nullptr);
    quillora::ProcessService process(nullptr);
    updater.registerOperations(bridge);
    process.registerOperations(bridge);
    QSignalSpy answers(&bridge, &quillora::HostBridge::answered);
    QSignalSpy events(&bridge, &quillora::HostBridge::hostEvent);
    QSignalSpy restarts(&process, &quillora::ProcessService::restartRequested);

    // Sends one operation and takes its answer out of the spy, so the list is empty again and the
    // next call waits for its own answer. In the result, position 1 tells whether it succeeded and
    // position 2 holds the JSON text or the error. A timeout gives an empty list, which the size
    // checks after each call catch.
    const auto ask = [&](int id, const QString &op, const QString &args) -> QList<QVariant> {
        bridge.request(id, op, jsonArgs(args));
        if (!QTest::qWaitFor([&] { return !answers.isEmpty(); }, AnswerTimeoutMs))
            return {};
        return answers.takeFirst();
    };

    QList<QVariant> answer = ask(1, QStringLiteral("updater_check"), QStringLiteral("{}"));
    ASSERT_EQ(answer.size(), 3);
    ASSERT_TRUE(answer.at(1).toBool()) << answer.at(2).toString().toStdString();
    const int id = QJsonDocument::fromJson(answer.at(2).toString().toUtf8())[QStringLiteral("id")].toInt();

    // id + 1 was not offered by the check, so it is refused. The real offer must survive that, as
    // the next call installs it.
    answer = ask(2, QStringLiteral("updater_download_and_install"), QStringLiteral("{\"id\": %1}").arg(id + 1));
    ASSERT_EQ(answer.size(), 3);
    EXPECT_FALSE(answer.at(1).toBool());
    EXPECT_TRUE(answer.at(2).toString().contains(QLatin1String("no longer on offer")));

    answer = ask(3, QStringLiteral("updater_download_and_install"), QStringLiteral("{\"id\": %1}").arg(id));
    ASSERT_EQ(answer.size(), 3);
    EXPECT_TRUE(answer.at(1).toBool()) << answer.at(2).toString().toStdString();
    // Progress reaches the bridge as host events: the name comes first, then the event as JSON
    // text. At least three are needed for Started, one chunk and Finished.
    ASSERT_GE(events.size(), 3);
    EXPECT_EQ(events.first().at(0).toString(), QStringLiteral("updater-progress"));
    EXPECT_TRUE(events.first().at(1).toString().contains(QLatin1String("\"Started\"")));
    EXPECT_TRUE(events.last().at(1).toString().contains(QLatin1String("\"Finished\"")));
    EXPECT_EQ(started.size(), 1);

    answer = ask(4, QStringLiteral("process_restart"), QStringLiteral("{}"));
    ASSERT_EQ(answer.size(), 3);
    EXPECT_TRUE(answer.at(1).toBool());
    // The restart request may follow after the answer, so it is waited for instead of being
    // expected at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return restarts.size() == 1; }, AnswerTimeoutMs));
}
