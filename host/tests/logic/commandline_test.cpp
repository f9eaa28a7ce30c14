/*
 * Checks two readings of the argument list, whose first entry is the program name. windowTitle
 * works from the text of the argument after it, while existingFirstArgument returns that argument
 * if it names something on disk. The fixture builds a temporary directory and passes it as the
 * working directory, so results do not depend on where the tests run.
 */
#include "app/commandline.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using quillora::CommandLine;

TEST(WindowTitle, NamesTheFileOfTheFirstArgumentOnly)
{
    // A path need not exist to give a title, but it must end in a file name: "dir/", ".." and
    // "/docs/.." leave the plain program name.
    const struct {
        QStringList arguments;
        const char *title;
    } cases[] = {
        {{}, "Quillora"},
        {{"quillora"}, "Quillora"},
        {{"quillora", "/docs/notes.md"}, "notes.md - Quillora"},
        {{"quillora", "notes.md"}, "notes.md - Quillora"},
        {{"quillora", "/does/not/exist.txt"}, "exist.txt - Quillora"},
        {{"quillora", "/docs/a.md", "/docs/b.md"}, "a.md - Quillora"},
        {{"quillora", "dir/"}, "Quillora"},
        {{"quillora", ".."}, "Quillora"},
        {{"quillora", "/docs/.."}, "Quillora"},
        {{"quillora", ""}, "Quillora"},
        {{"quillora", "/docs/한글 노트.md"}, "한글 노트.md - Quillora"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CommandLine::windowTitle(c.arguments), QString::fromUtf8(c.title)) << c.arguments.join(' ').toStdString();
}

// Each test gets its own fixture object and so its own directory holding notes.md and folder; the
// directory is removed with the object.
class FirstArgument : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("folder")));
        // Opening for writing is enough to create the file; it stays empty.
        QFile file(dir.filePath(QStringLiteral("notes.md")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    std::optional<QString> existing(const QStringList &arguments) const
    {
        return CommandLine::existingFirstArgument(arguments, QDir(dir.path()));
    }

    QTemporaryDir dir;
};

TEST_F(FirstArgument, IsNothingWithoutArguments)
{
    EXPECT_FALSE(existing({}));
    EXPECT_FALSE(existing({QStringLiteral("quillora")}));
    // Joined to the working directory, an empty argument would name that existing directory, so it
    // has to be refused separately.
    EXPECT_FALSE(existing({QStringLiteral("quillora"), QString()}));
}

TEST_F(FirstArgument, IsNothingWhenThePathDoesNotExist)
{
    EXPECT_FALSE(existing({QStringLiteral("quillora"), dir.filePath(QStringLiteral("missing.md"))}));
    EXPECT_FALSE(existing({QStringLiteral("quillora"), QStringLiteral("missing.md")}));
}

TEST_F(FirstArgument, IsTheFileOrFolderExactlyAsGiven)
{
    const QString absolute = dir.filePath(QStringLiteral("notes.md"));
    EXPECT_EQ(existing({QStringLiteral("quillora"), absolute}), absolute);
    EXPECT_EQ(existing({QStringLiteral("quillora"), dir.filePath(QStringLiteral("folder"))}),
              dir.filePath(QStringLiteral("folder")));
    // The path is found through folder/.. but must come back uncleaned, not shortened to notes.md.
    EXPECT_EQ(existing({QStringLiteral("quillora"), dir.path() + QStringLiteral("/folder/../notes.md")}),
              dir.path() + QStringLiteral("/folder/../notes.md"));
}

TEST_F(FirstArgument, ResolvesARelativePathAgainstTheWorkingDirectoryButAnswersItUnchanged)
{
    EXPECT_EQ(existing({QStringLiteral("quillora"), QStringLiteral("notes.md")}), QStringLiteral("notes.md"));
    EXPECT_EQ(existing({QStringLiteral("quillora"), QStringLiteral("./folder/../notes.md")}),
              QStringLiteral("./folder/../notes.md"));
    // The same name is not found from inside folder, which shows that the directory passed in is
    // the one used.
    EXPECT_FALSE(CommandLine::existingFirstArgument({QStringLiteral("quillora"), QStringLiteral("notes.md")},
                                                    QDir(dir.filePath(QStringLiteral("folder")))));
}

TEST_F(FirstArgument, OnlyTheFirstArgumentCounts)
{
    // The second file exists, yet it must not stand in for the missing first one.
    EXPECT_FALSE(existing({QStringLiteral("quillora"), QStringLiteral("missing.md"), QStringLiteral("notes.md")}));
}
