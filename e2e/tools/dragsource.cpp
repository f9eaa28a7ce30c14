// Drags files onto another window the way a file manager does, for the whole-program
// tests: it shows a small window titled "dragsource" in the lower right corner of the
// screen; a mouse press there (sent by xdotool) starts a drag carrying the files named
// on its command line. It stays a few seconds after the drop so that the target can
// still fetch the dragged data, then ends.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

void report(const char *state)
{
    std::printf("%s\n", state);
    std::fflush(stdout);
}

class DragSource : public QWidget {
public:
    explicit DragSource(QList<QUrl> urls) : m_urls(std::move(urls)) {}

protected:
    void mousePressEvent(QMouseEvent *) override
    {
        auto *drag = new QDrag(this);
        auto *data = new QMimeData;
        data->setUrls(m_urls);
        drag->setMimeData(data);
        report("dragging");
        drag->exec(Qt::CopyAction);
        report("dropped");
        QTimer::singleShot(3000, qApp, &QApplication::quit);
    }

private:
    QList<QUrl> m_urls;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QList<QUrl> urls;
    for (const QString &path : app.arguments().mid(1))
        urls << QUrl::fromLocalFile(path);
    DragSource source(urls);
    source.setWindowTitle("dragsource");
    const QRect screen = app.primaryScreen()->geometry();
    source.setGeometry(screen.right() - 160, screen.bottom() - 130, 150, 120);
    source.show();
    QTimer::singleShot(0, &source, [] { report("ready"); });
    return app.exec();
}
