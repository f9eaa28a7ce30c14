/*
 * Prints either the window's own page or an HTML document handed over by the page, both through
 * one printer choice and one print routine. A document is first written to a temporary file and
 * loaded into a view that is never shown. Loading and printing are asynchronous in the web engine,
 * so local event loops wait for their signals. Other requests can arrive while such a loop runs,
 * and a shared flag turns them away until the current print ends.
 */
#include "services/printservice.h"

#include "bridge/bridgeargs.h"
#include "bridge/hostbridge.h"
#include "services/scripteddialogs.h"

#include <QDir>
#include <QEventLoop>
#include <QJsonObject>
#include <QPrintDialog>
#include <QPrinter>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace quillora {

PrintService::PrintService(QObject *parent)
    : QObject(parent)
{
    const QString scriptPath = ScriptedDialogs::scriptPathFromEnvironment();
    // Whether this object exists decides later if the script or the real dialog answers.
    if (!scriptPath.isEmpty())
        m_script = std::make_unique<ScriptedDialogs>(scriptPath);
}

PrintService::~PrintService() = default;

void PrintService::setWindow(QWidget *window, QWebEngineView *view)
{
    m_window = window;
    m_view = view;
    // Queued: the dialog's own event loop must not run inside the engine's signal.
    connect(view, &QWebEngineView::printRequested, this, &PrintService::printWindowPage, Qt::QueuedConnection);
}

void PrintService::registerOperations(HostBridge &bridge)
{
    bridge.addOperation(QStringLiteral("print_document"), [this](const QJsonObject &args) { return printDocument(args); });
}

BridgeResult PrintService::printDocument(const QJsonObject &args)
{
    const auto html = BridgeArgs(args).string(QStringLiteral("html"));
    if (!html)
        return BridgeResult::failure(BridgeArgs::missing(QStringLiteral("html")));
    // The dialog and the event loops below keep handling events, so a second request can get here
    // before the first has returned.
    if (m_printing)
        return BridgeResult::failure(QStringLiteral("Another print is under way"));
    m_printing = true;
    // Clears the flag on each of the return paths below; left set, it would block later prints.
    const auto done = qScopeGuard([this] { m_printing = false; });

    const std::unique_ptr<QPrinter> printer = choosePrinter(QString());
    // A cancelled dialog is a success with the value false, which the page can tell from a failure
    // and from true for a finished print.
    if (!printer)
        return BridgeResult::success(false);

    // A file rather than setHtml(), which refuses documents above 2 MB.
    QTemporaryFile file(QDir::temp().filePath(QStringLiteral("quillora-print-XXXXXX.html")));
    if (!file.open() || file.write(html->toUtf8()) < 0 || !file.flush())
        return BridgeResult::failure(QStringLiteral("The document could not be prepared for printing: %1").arg(file.errorString()));
    // Closing keeps the file on disk; it is deleted when `file` goes out of scope, after loading
    // and printing are over.
    file.close();

    // The document is shown by no window and runs nothing: a page of its own in a profile
    // that keeps nothing, with scripts off.
    if (!m_documentProfile)
        m_documentProfile = std::make_unique<QWebEngineProfile>();
    const auto view = std::make_unique<QWebEngineView>();
    auto *page = new QWebEnginePage(m_documentProfile.get(), view.get());
    page->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    view->setPage(page);

    bool loaded = false;
    {
        QEventLoop loop;
        // Connected before load() so the signal cannot be missed. With the loop as context, the
        // connection ends together with the locals the lambda refers to.
        connect(view.get(), &QWebEngineView::loadFinished, &loop, [&loop, &loaded](bool ok) {
            loaded = ok;
            loop.quit();
        });
        view->load(QUrl::fromLocalFile(file.fileName()));
        loop.exec();
    }
    if (!loaded)
        return BridgeResult::failure(QStringLiteral("The document could not be loaded for printing"));

    const QString error = print(view.get(), *printer);
    if (!error.isEmpty())
        return BridgeResult::failure(error);
    return BridgeResult::success(true);
}

std::unique_ptr<QPrinter> PrintService::choosePrinter(const QString &title)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (m_script) {
        const QJsonValue answer = m_script->answer(QStringLiteral("dialog_print"), QJsonObject{{QStringLiteral("title"), title}});
        // Null, any other non-string and an empty string all count as cancelling.
        if (!answer.isString() || answer.toString().isEmpty())
            return nullptr;
        // PDF format together with a file name is what sends print() down its printToPdf() branch.
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(answer.toString());
        return printer;
    }
    QPrintDialog dialog(printer.get(), m_window);
    // Document prints pass an empty title and keep the dialog's own; window prints pass the window
    // title.
    if (!title.isEmpty())
        dialog.setWindowTitle(title);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    return printer;
}

QString PrintService::print(QWebEngineView *view, QPrinter &printer)
{
    QString error;
    QEventLoop loop;
    const auto finished = [&loop, &error](bool ok) {
        if (!ok)
            error = QStringLiteral("Printing failed");
        loop.quit();
    };
    // If the render process dies, the finishing signal may not come; without this handler the loop
    // could then wait forever.
    connect(view, &QWebEngineView::renderProcessTerminated, &loop, [&loop, &error] {
        error = QStringLiteral("The page stopped while it was printed");
        loop.quit();
    });
    // A PDF file is written by the engine itself, which keeps the text as text; a printer
    // gets the pages drawn by Qt.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        connect(view, &QWebEngineView::pdfPrintingFinished, &loop,
                [finished](const QString &, bool ok) { finished(ok); });
        // The engine does not see the printer here, so the page layout chosen for it is passed
        // along.
        view->printToPdf(printer.outputFileName(), printer.pageLayout());
    } else {
        connect(view, &QWebEngineView::printFinished, &loop, finished);
        view->print(&printer);
    }
    // Waiting here also keeps the printer and the view alive for as long as the engine uses them.
    loop.exec();
    return error;
}

void PrintService::printWindowPage()
{
    // The view is a QPointer and turns null if it was destroyed before this queued call ran.
    if (m_printing || !m_view)
        return;
    m_printing = true;
    const auto done = qScopeGuard([this] { m_printing = false; });
    if (const std::unique_ptr<QPrinter> printer = choosePrinter(m_window ? m_window->windowTitle() : QString()))
        print(m_view, *printer);
}

} // namespace quillora
