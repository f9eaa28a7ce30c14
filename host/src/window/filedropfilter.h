#pragma once

#include <QObject>
#include <QStringList>

class QDropEvent;
class QMimeData;

namespace quillora {

// Takes file drags away from the web view (which would otherwise open the file) and
// reports them instead. Drags of text or of things inside the page pass through.
class FileDropFilter : public QObject
{
    Q_OBJECT
public:
    explicit FileDropFilter(QWidget *view);

    // The local file paths a drag carries; empty when it carries none.
    static QStringList localPaths(const QMimeData *data);

Q_SIGNALS:
    // type: "enter", "over", "drop" or "leave".
    void fileDrag(const QString &type, const QStringList &paths);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QObject *object);
    bool acceptFileDrag(QDropEvent *event, const QString &type);

    bool m_dragging = false;
    QStringList m_paths;
};

} // namespace quillora
