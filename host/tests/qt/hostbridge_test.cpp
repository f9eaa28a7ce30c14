/*
 * Drives a HostBridge the way a page would, sending it numbered requests and reading the answers
 * from a signal spy. The fixture registers the file and program operations on one bridge. A
 * request names an operation and carries a JSON object; its answer comes back through the event
 * loop with the same id, a success flag, and either JSON text or an error message. Some tests add
 * operations of their own to see how exceptions, worker threads and late replies become answers.
 * Answers need not arrive in request order, so tests with several open requests match them by id.
 */
#include "assets/documentserver.h"
#include "bridge/hostbridge.h"
#include "jsonargs.h"
#include "services/appservice.h"
#include "services/fileservice.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

using quillora::BridgeOperation;
using quillora::BridgeResult;
using quillora::HostBridge;

namespace {

// The json field holds JSON text only when ok is true; for a refused or failed request it is the
// plain error message. An id of -1 marks a request that got no answer in time.
struct Answer {
    int id;
    bool ok;
    QString json;
};

// A bridge with the file and program operations, as the page sees it.
class HostBridgeTest : public ::testing::Test
{
protected:
    HostBridgeTest()
        : documents(nullptr)
        , bridge(nullptr)
        , answers(&bridge, &HostBridge::answered)
        , events(&bridge, &HostBridge::hostEvent)
    {
        files.registerOperations(bridge);
        app.registerOperations(bridge);
    }

    // Sends one request and runs the event loop until an answer comes, for at most 5 seconds.
    // wait() counts only signals emitted while it runs, so an answer given inside request() would
    // fail here. The oldest answer is taken out of the spy, which leaves it clear for the next
    // call. If another request is still open, the answer returned may belong to that one, so such
    // callers must check the id.
    Answer ask(int id, const QString &op, const QString &argsJson = QStringLiteral("{}"))
    {
        bridge.request(id, op, jsonArgs(argsJson));
        EXPECT_TRUE(answers.wait(5000)) << op.toStdString();
        if (answers.isEmpty())
            return {-1, false, {}};
        const QList<QVariant> answer = answers.takeFirst();
        return {answer.at(0).toInt(), answer.at(1).toBool(), answer.at(2).toString()};
    }

    // Outlives the bridge, whose workers offer documents to it.
    quillora::DocumentServer documents;
    HostBridge bridge;
    quillora::FileService files{documents, nullptr};
    quillora::AppService app{{QStringLiteral("quillora")}, nullptr};
    QSignalSpy answers;
    QSignalSpy events;
};

} // namespace

TEST_F(HostBridgeTest, RefusesOperationsOutsideItsTable)
{
    for (const QString &op : {QStringLiteral("updater_check"), QStringLiteral("process_restart"),
                              QStringLiteral("fs_remove"), QStringLiteral(""), QStringLiteral("window_set_title")}) {
        // An empty name gets the same refusal as an unknown one. The name is appended as it was
        // sent, so the message for the empty one ends right after the colon and space.
        const Answer answer = ask(7, op);
        EXPECT_EQ(answer.id, 7);
        EXPECT_FALSE(answer.ok);
        EXPECT_EQ(answer.json, QStringLiteral("Operation not permitted: ") + op);
    }
}

TEST_F(HostBridgeTest, AnswersLaterNotDuringTheRequest)
{
    bridge.request(1, QStringLiteral("app_info"), QJsonObject());
    // No event loop has run since the request, so an answer found here could only have been made
    // inside request().
    EXPECT_EQ(answers.size(), 0);
    ASSERT_TRUE(answers.wait(5000));
    const QJsonObject info = QJsonDocument::fromJson(answers.first().at(2).toString().toUtf8()).object();
    EXPECT_EQ(info.value("name").toString(), QStringLiteral("Quillora"));
    EXPECT_EQ(info.value("version").toString(), QStringLiteral("1.16.1"));
    EXPECT_EQ(info.value("identifier").toString(), QStringLiteral("qlr.quillora.desktop"));
}

TEST_F(HostBridgeTest, MalformedArgumentsBecomeErrorTexts)
{
    // Two kinds of bad input: arguments that are not a JSON object at all, and objects with a
    // field missing or of the wrong type, such as a number for path. Only a non-empty error is
    // required, so its wording may change.
    const struct {
        const char *op;
        const char *argsJson;
    } cases[] = {
        {"fs_exists", "{not json"},
        {"fs_exists", "[1, 2]"},
        {"fs_exists", "\"path\""},
        {"fs_exists", "{}"},
        {"fs_exists", "{\"path\": 42}"},
        {"fs_write_text_file", "{\"path\": \"/tmp/x\"}"},
        {"fs_read_file", "{not json"},
        {"fs_read_file", "{\"path\": 42}"},
        {"event_listen", "{\"event\": null}"},
    };
    for (const auto &c : cases) {
        const Answer answer = ask(3, QString::fromLatin1(c.op), QString::fromLatin1(c.argsJson));
        EXPECT_FALSE(answer.ok) << c.op << " " << c.argsJson;
        EXPECT_FALSE(answer.json.isEmpty());
    }
}

TEST_F(HostBridgeTest, AThrowingOperationIsAnsweredWithAnError)
{
    const BridgeOperation boom = [](const QJsonObject &) -> BridgeResult { throw std::runtime_error("disk on fire"); };
    bridge.addOperation(QStringLiteral("boom"), boom);
    // The same lambda is registered by the second route because an exception escaping on a worker
    // thread needs catching there; a handler around the main thread's calls would not see it.
    bridge.addBackgroundOperation(QStringLiteral("background boom"), boom);
    for (const QString &op : {QStringLiteral("boom"), QStringLiteral("background boom")}) {
        const Answer answer = ask(9, op);
        EXPECT_FALSE(answer.ok);
        EXPECT_EQ(answer.json, op + QStringLiteral(" failed: disk on fire"));
    }
}

TEST_F(HostBridgeTest, ABackgroundOperationRunsOffTheMainThreadWhileOthersAreAnswered)
{
    QSemaphore release;
    // Starts as true so that the last check also fails if the operation never ran.
    std::atomic<bool> ranOnMainThread{true};
    // Bounded, so that an operation wrongly run on the main thread fails the test instead of hanging it.
    bridge.addBackgroundOperation(QStringLiteral("slow"), [&](const QJsonObject &) {
        ranOnMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        release.tryAcquire(1, 10000);
        return BridgeResult::success(QStringLiteral("late"));
    });
    bridge.request(1, QStringLiteral("slow"), QJsonObject());
    // The slow operation is still blocked on the semaphore, so getting id 2 first shows that it
    // holds up neither the event loop nor later requests. Had the two run one after the other, the
    // first answer would carry id 1.
    const Answer quick = ask(2, QStringLiteral("app_info"));
    EXPECT_EQ(quick.id, 2);
    release.release();

    ASSERT_TRUE(answers.wait(5000));
    const QList<QVariant> late = answers.takeFirst();
    EXPECT_EQ(late.at(0).toInt(), 1);
    // A string result is encoded as JSON too, so it arrives with its quotation marks.
    EXPECT_EQ(late.at(2).toString(), QStringLiteral("\"late\""));
    EXPECT_FALSE(ranOnMainThread);
}

TEST_F(HostBridgeTest, AnAsyncOperationIsAnsweredOnceWhenItReplies)
{
    bridge.addAsyncOperation(QStringLiteral("slow"), [](const QJsonObject &args, const quillora::BridgeReply &reply) {
        // The timer fires after the handler has returned, so the lambda keeps its own copies of
        // reply and the value; the references given to the handler may be gone by then.
        QTimer::singleShot(10, [reply, value = args.value(QStringLiteral("value"))] {
            reply(BridgeResult::success(value));
            reply(BridgeResult::failure(QStringLiteral("a second answer")));
        });
    });
    // Throws before replying, so the bridge has to answer in its place or the page would wait for
    // ever.
    bridge.addAsyncOperation(QStringLiteral("broken"), [](const QJsonObject &, const quillora::BridgeReply &) {
        throw std::runtime_error("no network");
    });

    Answer answer = ask(11, QStringLiteral("slow"), QStringLiteral("{\"value\": 5}"));
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(answer.json, QStringLiteral("5"));
    // The second reply, made in the same turn of the event loop, never reached the page.
    EXPECT_TRUE(answers.isEmpty());
    answer = ask(12, QStringLiteral("broken"));
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.json, QStringLiteral("broken failed: no network"));
    // An array is refused ahead of the operation, which would otherwise have answered with a
    // success.
    answer = ask(13, QStringLiteral("slow"), QStringLiteral("[1]"));
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.json, QStringLiteral("Invalid arguments for slow: a JSON object is expected"));
}

TEST_F(HostBridgeTest, AnswersEveryConcurrentRequestUnderItsOwnId)
{
    QTemporaryDir dir;
    const QString existing = QString::fromUtf8(QJsonDocument(QJsonObject{{"path", dir.path()}}).toJson());
    const QString missing = QString::fromUtf8(QJsonDocument(QJsonObject{{"path", dir.filePath("nope")}}).toJson());
    // Odd ids ask about a folder that exists and even ids about a path that does not, so an answer
    // delivered under a neighbour's id shows up as the wrong value: 3 must get true and 4 false.
    for (int id = 1; id <= 20; ++id)
        bridge.request(id, QStringLiteral("fs_exists"), jsonArgs(id % 2 ? existing : missing));
    bridge.request(21, QStringLiteral("nope"), QJsonObject());

    QHash<int, QString> byId;
    // One wait can leave several answers in the spy, so the inner loop drains it before waiting
    // again. The 5 seconds apply to each wait, not to the whole batch.
    while (byId.size() < 21 && answers.wait(5000)) {
        while (!answers.isEmpty()) {
            const QList<QVariant> answer = answers.takeFirst();
            byId.insert(answer.at(0).toInt(), answer.at(1).toBool() ? answer.at(2).toString() : QStringLiteral("error"));
        }
    }
    ASSERT_EQ(byId.size(), 21);
    for (int id = 1; id <= 20; ++id)
        EXPECT_EQ(byId.value(id), id % 2 ? QStringLiteral("true") : QStringLiteral("false")) << id;
    EXPECT_EQ(byId.value(21), QStringLiteral("error"));
}

TEST_F(HostBridgeTest, ResultsTravelAsJsonText)
{
    EXPECT_EQ(ask(1, QStringLiteral("get_cli_file_path")).json, QStringLiteral("null"));
    EXPECT_EQ(ask(2, QStringLiteral("path_resolve"), QStringLiteral("{\"path\":\"/a/b/../c\"}")).json,
              QStringLiteral("\"/a/c\""));
}

TEST_F(HostBridgeTest, HandsADocumentOverAtAnAddressRatherThanInTheAnswer)
{
    QTemporaryDir dir;
    // A byte order mark, a CRLF line end and two bytes that are not valid UTF-8. Decoding them as
    // text would lose the last two, so equality at the end shows that the file is handed over byte
    // for byte.
    const QByteArray bytes("\xEF\xBB\xBF# a\r\n\xC0\xAF");
    QFile file(dir.filePath(QStringLiteral("a.md")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();

    const Answer answer =
        ask(4, QStringLiteral("fs_read_document"),
            QString::fromUtf8(QJsonDocument(QJsonObject{{"path", file.fileName()}}).toJson(QJsonDocument::Compact)));
    ASSERT_TRUE(answer.ok) << answer.json.toStdString();
    const QJsonObject result = QJsonDocument::fromJson(answer.json.toUtf8()).object();
    EXPECT_EQ(result.keys(), QStringList{QStringLiteral("address")});
    EXPECT_EQ(documents.take(QUrl(result.value(QStringLiteral("address")).toString())), bytes);
}

TEST_F(HostBridgeTest, CountsListenersAndEchoesEmittedEvents)
{
    const QString closeRequested = QStringLiteral("{\"event\":\"close-requested\"}");
    EXPECT_FALSE(bridge.isListening(QStringLiteral("close-requested")));
    ask(1, QStringLiteral("event_listen"), closeRequested);
    ask(2, QStringLiteral("event_listen"), closeRequested);
    // Two listens and one unlisten leave a count of 1, so the event still has a listener; the next
    // unlisten brings it to 0.
    ask(3, QStringLiteral("event_unlisten"), closeRequested);
    EXPECT_TRUE(bridge.isListening(QStringLiteral("close-requested")));
    ask(4, QStringLiteral("event_unlisten"), closeRequested);
    EXPECT_FALSE(bridge.isListening(QStringLiteral("close-requested")));

    ask(5, QStringLiteral("event_listen"), closeRequested);
    bridge.forgetListeners();
    EXPECT_FALSE(bridge.isListening(QStringLiteral("close-requested")));

    const Answer answer = ask(6, QStringLiteral("event_emit"), QStringLiteral("{\"event\":\"ping\",\"payload\":{\"n\":1}}"));
    EXPECT_TRUE(answer.ok);
    // This wait sees only signals emitted from here on, so the event has to come after the answer
    // that ended ask().
    ASSERT_TRUE(events.wait(5000));
    EXPECT_EQ(events.first().at(0).toString(), QStringLiteral("ping"));
    EXPECT_EQ(events.first().at(1).toString(), QStringLiteral("{\"n\":1}"));
}
