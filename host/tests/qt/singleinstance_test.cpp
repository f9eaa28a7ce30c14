/*
 * Checks that one instance owns a Unix socket and that later launches pass it their arguments and
 * working directory. The first claim on a path returns Running, and later claims return HandedOver
 * while the owner emits launchReceived. The tests play both sides inside one process, then start
 * the real program as the later launch. The last test covers how the default socket path is
 * chosen.
 */
#include "instance/singleinstance.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

using quillora::SingleInstance;

namespace {

class SingleInstanceTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QTemporaryDir dir;
    // A socket inside the temporary folder keeps the tests apart from an instance that is really
    // running.
    QString socketPath = dir.filePath(QStringLiteral("instance.sock"));
};

// Leaves a socket file with nobody listening, as a crashed instance does.
void leaveStaleSocket(const QString &path)
{
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(descriptor, 0);
    // The zeroed address supplies the terminator after the path, since memcpy copies the
    // characters alone.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    std::memcpy(address.sun_path, encoded.constData(), static_cast<size_t>(encoded.size()));
    // bind creates the socket file, and closing the descriptor does not remove it. As listen is
    // never called, connecting to the file is refused.
    ASSERT_EQ(::bind(descriptor, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ::close(descriptor);
}

} // namespace

TEST_F(SingleInstanceTest, TheFirstLaunchRunsAndALaterOneHandsOverItsArgumentsAndDirectory)
{
    SingleInstance first(socketPath, nullptr);
    ASSERT_EQ(first.claim({QStringLiteral("/usr/bin/quillora")}, QStringLiteral("/home")), SingleInstance::Role::Running);
    QSignalSpy launches(&first, &SingleInstance::launchReceived);

    SingleInstance second(socketPath, nullptr);
    const QStringList arguments{QStringLiteral("/usr/bin/quillora"), QStringLiteral("노트 1.md"), QStringLiteral("b.md")};
    EXPECT_EQ(second.claim(arguments, QStringLiteral("/work/here")), SingleInstance::Role::HandedOver);

    // wait counts just the signals emitted while it runs, so the handover is expected to be
    // delivered here, once the event loop turns.
    ASSERT_TRUE(launches.wait(5000));
    EXPECT_EQ(launches.first().at(0).toStringList(), arguments);
    EXPECT_EQ(launches.first().at(1).toString(), QStringLiteral("/work/here"));

    SingleInstance third(socketPath, nullptr);
    // A launch without files is still reported, with the program name as its single argument.
    EXPECT_EQ(third.claim({QStringLiteral("/usr/bin/quillora")}, QStringLiteral("/")), SingleInstance::Role::HandedOver);
    ASSERT_TRUE(launches.wait(5000));
    EXPECT_EQ(launches.last().at(0).toStringList(), QStringList{QStringLiteral("/usr/bin/quillora")});
}

TEST_F(SingleInstanceTest, ASocketLeftByACrashedInstanceIsTakenOver)
{
    leaveStaleSocket(socketPath);
    ASSERT_TRUE(QFileInfo::exists(socketPath));

    SingleInstance recovered(socketPath, nullptr);
    ASSERT_EQ(recovered.claim({QStringLiteral("quillora")}, QDir::currentPath()), SingleInstance::Role::Running);
    // Returning Running is not enough: the recovered instance must also receive launches on the
    // path it took over.
    QSignalSpy launches(&recovered, &SingleInstance::launchReceived);

    SingleInstance later(socketPath, nullptr);
    EXPECT_EQ(later.claim({QStringLiteral("quillora"), QStringLiteral("a.md")}, QDir::currentPath()),
              SingleInstance::Role::HandedOver);
    EXPECT_TRUE(launches.wait(5000));
}

TEST_F(SingleInstanceTest, ASecondProgramLaunchHandsOverAndEndsWithoutAWindow)
{
    // The program finds the instance through XDG_RUNTIME_DIR.
    SingleInstance running(QDir(dir.path()).filePath(QStringLiteral("qlr.quillora.desktop.sock")), nullptr);
    ASSERT_EQ(running.claim({QStringLiteral("quillora")}, QDir::currentPath()), SingleInstance::Role::Running);
    QSignalSpy launches(&running, &SingleInstance::launchReceived);

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
    // The offscreen platform lets the program start on a machine without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(dir.path());
    program.start(QStringLiteral(QUILLORA_BINARY), {QStringLiteral("notes.md"), QStringLiteral("more.md")});
    // This wait does not turn the test's event loop, so the launch has to end without a reply that
    // depends on it.
    const bool finished = program.waitForFinished(20000);
    if (!finished)
        program.kill();
    ASSERT_TRUE(finished) << "the later launch kept running";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);

    // The signal may already be recorded, and wait would then miss it, so the count is checked
    // first.
    ASSERT_TRUE(launches.size() == 1 || launches.wait(5000));
    const QStringList arguments = launches.first().at(0).toStringList();
    ASSERT_EQ(arguments.size(), 3);
    // The program may report itself with a full path, so just the file name is compared.
    EXPECT_EQ(QFileInfo(arguments.at(0)).fileName(), QStringLiteral("quillora"));
    EXPECT_EQ(arguments.mid(1), (QStringList{QStringLiteral("notes.md"), QStringLiteral("more.md")}));
    // Canonical paths are compared because the temporary folder may be reached through a symbolic
    // link.
    EXPECT_EQ(QFileInfo(launches.first().at(1).toString()).canonicalFilePath(), QFileInfo(dir.path()).canonicalFilePath());
}

TEST(SingleInstancePath, IsPerUserAndPerIdentifier)
{
    // The environment belongs to the whole process, so the value is put back at the end. If it was
    // unset, the qunsetenv below already leaves it that way.
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", "/run/user/1234");
    EXPECT_EQ(SingleInstance::defaultSocketPath(), QStringLiteral("/run/user/1234/qlr.quillora.desktop.sock"));
    qunsetenv("XDG_RUNTIME_DIR");
    // The temporary folder can be shared between users, so the name carries the user ID: 1000
    // gives "qlr.quillora.desktop-1000.sock".
    EXPECT_EQ(SingleInstance::defaultSocketPath(),
              QDir(QDir::tempPath()).filePath(QStringLiteral("qlr.quillora.desktop-%1.sock").arg(::getuid())));
    if (!saved.isNull())
        qputenv("XDG_RUNTIME_DIR", saved);
}
