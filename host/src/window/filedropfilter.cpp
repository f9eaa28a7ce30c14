/*
 * Watches a widget and its child widgets for drag events and turns drags of local files into
 * fileDrag signals, keeping those events from the widgets. The enter event reads the paths and
 * decides whether the drag is taken; the moves and the drop after it reuse that stored decision
 * and those paths. A drop or a leave ends the drag.
 */
#include "window/filedropfilter.h"

#include <QChildEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace quillora {

FileDropFilter::FileDropFilter(QWidget *view)
    : QObject(view)
{
    // The web view draws through a child widget that it may replace (for example after
    // the renderer restarts), so the filter follows every child that appears.
    watch(view);
    const auto children = view->findChildren<QWidget *>();
    for (QWidget *child : children)
        watch(child);
}

QStringList FileDropFilter::localPaths(const QMimeData *data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    const auto urls = data->urls();
    for (const QUrl &url : urls) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    return paths;
}

void FileDropFilter::watch(QObject *object)
{
    // Installing the same filter again on an object does not make it run twice, so watching a
    // child repeatedly does no harm.
    object->installEventFilter(this);
}

bool FileDropFilter::acceptFileDrag(QDropEvent *event, const QString &type)
{
    event->acceptProposedAction();
    Q_EMIT fileDrag(type, m_paths);
    return true;
}

bool FileDropFilter::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded: {
        // The child may still be under construction here, so it is asked for nothing but its type
        // flag.
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (child->isWidgetType())
            watch(child);
        break;
    }
    case QEvent::DragEnter: {
        auto *drag = static_cast<QDragEnterEvent *>(event);
        m_paths = localPaths(drag->mimeData());
        // Decided afresh on each enter, so a text drag after a file drag is left to the page.
        m_dragging = !m_paths.isEmpty();
        if (m_dragging)
            return acceptFileDrag(drag, QStringLiteral("enter"));
        break;
    }
    case QEvent::DragMove:
        if (m_dragging)
            return acceptFileDrag(static_cast<QDragMoveEvent *>(event), QStringLiteral("over"));
        break;
    case QEvent::Drop:
        if (m_dragging) {
            m_dragging = false;
            return acceptFileDrag(static_cast<QDropEvent *>(event), QStringLiteral("drop"));
        }
        break;
    case QEvent::DragLeave:
        if (m_dragging) {
            m_dragging = false;
            Q_EMIT fileDrag(QStringLiteral("leave"), {});
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quillora
