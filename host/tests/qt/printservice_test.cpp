/*
 * Runs the print operation through the bridge with its dialog replaced by a script, so that no
 * real print dialog is needed. An environment variable names the script, and a log beside it shows
 * which dialogs were asked for. The tests compare the bridge's answer with that log.
 */
#include "bridge/hostbridge.h"
#include "jsonargs.h"
#include "services/printservice.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using quillora::HostBridge;
using quillora::PrintService;

namespace {

// The print operation with its dialog scripted; the cases here end before a page is made.
class PrintServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Set before the service is built, so that the service cannot act without it. Only the
        // path is given; no script file is written here.
        qputenv("QUILLORA_TEST_DIALOG_SCRIPT", script.toUtf8());
        service = std::make_unique<PrintService>(nullptr);
        service->registerOperations(bridge);
    }

    void TearDown() override { qunsetenv("QUILLORA_TEST_DIALOG_SCRIPT"); }

    // {ok, result JSON or error text} of one request.
    std::pair<bool, QString> ask(const QString &argsJson)
    {
        QSignalSpy answers(&bridge, &HostBridge::answered);
        bridge.request(1, QStringLiteral("print_document"), jsonArgs(argsJson));
        EXPECT_TRUE(answers.wait(5000));
        if (answers.isEmpty())
            return {false, {}};
        return {answers.first().at(1).toBool(), answers.first().at(2).toString()};
    }

    // A missing log reads as empty, which is how a test sees that no dialog was reached.
    QByteArray log() const
    {
        QFile file(script + QStringLiteral(".log"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QString script = dir.filePath(QStringLiteral("dialogs.json"));
    HostBridge bridge{nullptr};
    std::unique_ptr<PrintService> service;
};

} // namespace

TEST_F(PrintServiceTest, AnswersFalseWhenThePrintDialogIsCancelled)
{
    // Cancelling is not an error: the request succeeds and its result is false.
    EXPECT_EQ(ask(QStringLiteral(R"({"html": "<p>x</p>"})")), std::make_pair(true, QStringLiteral("false")));
    EXPECT_TRUE(log().contains(R"("op":"dialog_print")"));
}

TEST_F(PrintServiceTest, RefusesARequestWithoutADocumentBeforeAnyDialog)
{
    const auto [ok, error] = ask(QStringLiteral("{}"));
    EXPECT_FALSE(ok);
    EXPECT_TRUE(error.contains(QStringLiteral("html"))) << error.toStdString();
    EXPECT_TRUE(log().isEmpty());
}
