/*
 * Checks ScriptedDialogs, which answers dialog requests from a JSON array in a file instead of
 * asking a person. The fixture keeps the script in a temporary folder. Tests write the array, ask
 * for answers, then look at what is left on disk: the shortened script, and a log whose name is
 * the script's plus ".log".
 */
#include "services/scripteddialogs.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using quillora::ScriptedDialogs;

namespace {

class ScriptedDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Opening with WriteOnly truncates, so each call replaces the earlier script. The file closes
    // when the helper returns, so the bytes are on disk before the next answer is asked for.
    void writeScript(const QByteArray &json) const
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json);
    }

    QByteArray read(const QString &path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    // Members are built in this order: the path needs the folder, and dialogs needs the path. No
    // script exists yet when dialogs is constructed.
    QString script = dir.filePath(QStringLiteral("dialogs.json"));
    ScriptedDialogs dialogs{script};
};

} // namespace

TEST_F(ScriptedDialogsTest, GivesTheAnswersInOrderAndKeepsTheRest)
{
    // Five entries for four calls. A nested array is one answer holding several paths, and a null
    // entry is a dismissal that still uses up its turn.
    writeScript(R"(["Yes", "/tmp/a.md", ["/tmp/b.md", "/tmp/c.md"], null, "No"])");
    const QJsonObject request{{QStringLiteral("message"), QStringLiteral("Save?")}};

    EXPECT_EQ(dialogs.answer(QStringLiteral("dialog_message"), request), QJsonValue(QStringLiteral("Yes")));
    EXPECT_EQ(dialogs.answer(QStringLiteral("dialog_open"), {}), QJsonValue(QStringLiteral("/tmp/a.md")));
    EXPECT_EQ(dialogs.answer(QStringLiteral("dialog_open"), {}),
              QJsonValue(QJsonArray{QStringLiteral("/tmp/b.md"), QStringLiteral("/tmp/c.md")}));
    EXPECT_TRUE(dialogs.answer(QStringLiteral("dialog_save"), {}).isNull());
    // Used entries are gone from the file itself, so the position in the script lives on disk.
    EXPECT_EQ(QJsonDocument::fromJson(read(script)).array(), QJsonArray{QStringLiteral("No")});
}

TEST_F(ScriptedDialogsTest, DismissesEveryDialogWhenTheScriptIsEmptyMissingOrBroken)
{
    // Nothing has been written yet, so this call meets a missing file.
    EXPECT_TRUE(dialogs.answer(QStringLiteral("dialog_message"), {}).isNull());
    writeScript("[]");
    EXPECT_TRUE(dialogs.answer(QStringLiteral("dialog_message"), {}).isNull());
    writeScript("{broken");
    EXPECT_TRUE(dialogs.answer(QStringLiteral("dialog_message"), {}).isNull());
}

TEST_F(ScriptedDialogsTest, LogsEachRequestAsOneJsonLine)
{
    writeScript(R"(["Yes"])");
    dialogs.answer(QStringLiteral("dialog_message"),
                   QJsonObject{{QStringLiteral("message"), QStringLiteral("줄 하나\n줄 둘")},
                               {QStringLiteral("title"), QStringLiteral("Quillora")},
                               {QStringLiteral("buttons"), QStringLiteral("YesNo")}});
    dialogs.answer(QStringLiteral("dialog_save"),
                   QJsonObject{{QStringLiteral("filters"),
                                QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("Markdown")},
                                                       {QStringLiteral("extensions"), QJsonArray{QStringLiteral("md")}}}}}});

    // Two lines that each end in a newline split into three pieces, the last one empty. The line
    // break inside the first message must stay escaped, or there would be more pieces. The second
    // request is logged too, although the script held just one answer.
    const QList<QByteArray> lines = read(script + QStringLiteral(".log")).split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines.at(2).isEmpty());
    const QJsonObject first = QJsonDocument::fromJson(lines.at(0)).object();
    EXPECT_EQ(first.value("op").toString(), QStringLiteral("dialog_message"));
    EXPECT_EQ(first.value("message").toString(), QStringLiteral("줄 하나\n줄 둘"));
    EXPECT_EQ(first.value("buttons").toString(), QStringLiteral("YesNo"));
    const QJsonObject second = QJsonDocument::fromJson(lines.at(1)).object();
    EXPECT_EQ(second.value("op").toString(), QStringLiteral("dialog_save"));
    EXPECT_EQ(second.value("filters")[0]["name"].toString(), QStringLiteral("Markdown"));
}
