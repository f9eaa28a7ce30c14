#include "window/filedropfilter.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

using quillora::FileDropFilter;

namespace {

// Stands in for the web view's drawing widget: counts the drags that reach it.
class DropTarget : public QWidget
{
public:
    explicit DropTarget(QWidget *parent) : QWidget(parent) { setAcceptDrops(true); }
    int seen = 0;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override { ++seen; event->acceptProposedAction(); }
    void dragMoveEvent(QDragMoveEvent *event) override { ++seen; event->acceptProposedAction(); }
    void dropEvent(QDropEvent *event) override { ++seen; event->acceptProposedAction(); }
    void dragLeaveEvent(QDragLeaveEvent *) override { ++seen; }
};

class FileDropFilterTest : public ::testing::Test
{
protected:
    void drag(QWidget *target, QEvent::Type type, const QMimeData &data)
    {
        const QPointF position(10, 10);
        if (type == QEvent::DragEnter) {
            QDragEnterEvent event(position.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &event);
        } else if (type == QEvent::DragMove) {
            QDragMoveEvent event(position.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &event);
        } else if (type == QEvent::Drop) {
            QDropEvent event(position, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &event);
        } else {
            QDragLeaveEvent event;
            QApplication::sendEvent(target, &event);
        }
    }

    QWidget view;
    FileDropFilter *filter = new FileDropFilter(&view);
    // Added after the filter, as the web view adds its drawing widget once it loads.
    DropTarget *target = new DropTarget(&view);
    QSignalSpy drags{filter, &FileDropFilter::fileDrag};
};

QStringList pathsOf(const QList<QVariant> &signal) { return signal.at(1).toStringList(); }

} // namespace

TEST_F(FileDropFilterTest, TurnsAFileDragIntoEventsAndKeepsItFromTheView)
{
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/docs/a.md")), QUrl(QStringLiteral("https://x.y/")),
                   QUrl::fromLocalFile(QStringLiteral("/docs/노트.md"))});
    drag(target, QEvent::DragEnter, files);
    drag(target, QEvent::DragMove, files);
    drag(target, QEvent::Drop, files);

    EXPECT_EQ(target->seen, 0);
    ASSERT_EQ(drags.size(), 3);
    const QStringList expected{QStringLiteral("/docs/a.md"), QStringLiteral("/docs/노트.md")};
    EXPECT_EQ(drags.at(0).at(0).toString(), QStringLiteral("enter"));
    EXPECT_EQ(drags.at(1).at(0).toString(), QStringLiteral("over"));
    EXPECT_EQ(drags.at(2).at(0).toString(), QStringLiteral("drop"));
    for (const auto &signal : drags)
        EXPECT_EQ(pathsOf(signal), expected);
}

TEST_F(FileDropFilterTest, ReportsAFileDragThatLeaves)
{
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/docs/a.md"))});
    drag(target, QEvent::DragEnter, files);
    drag(target, QEvent::DragLeave, files);
    ASSERT_EQ(drags.size(), 2);
    EXPECT_EQ(drags.at(1).at(0).toString(), QStringLiteral("leave"));
    EXPECT_EQ(target->seen, 0);
}

TEST_F(FileDropFilterTest, LetsOtherDragsThroughToTheView)
{
    QMimeData text;
    text.setText(QStringLiteral("dragged words"));
    QMimeData web;
    web.setUrls({QUrl(QStringLiteral("https://x.y/image.png"))});
    for (const QMimeData *data : {&text, &web}) {
        drag(target, QEvent::DragEnter, *data);
        drag(target, QEvent::DragMove, *data);
        drag(target, QEvent::Drop, *data);
    }
    EXPECT_EQ(drags.size(), 0);
    EXPECT_EQ(target->seen, 6);
}
