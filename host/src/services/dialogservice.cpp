/*
 * Shows message boxes and file dialogs on request and answers with the user's choice as a JSON
 * value, or null when the dialog was dismissed. registerOperations() ties operation names to the
 * private methods; a call goes to the script if one was set up at construction, and to the method
 * otherwise. Those methods return only once the dialog has closed. The window is looked up at each
 * call, so setWindow() may come after registration.
 */
#include "services/dialogservice.h"

#include "app/appidentity.h"
#include "bridge/bridgeargs.h"
#include "bridge/hostbridge.h"
#include "services/scripteddialogs.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QHash>
#include <QJsonArray>
#include <QMessageBox>
#include <QPushButton>

namespace quillora {

namespace {

// A missing or unknown kind falls through to the information icon.
QMessageBox::Icon iconFor(const QString &kind)
{
    if (kind == QLatin1String("warning"))
        return QMessageBox::Warning;
    if (kind == QLatin1String("error"))
        return QMessageBox::Critical;
    return QMessageBox::Information;
}

QJsonValue pathOrNull(const QString &path)
{
    return path.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(path);
}

} // namespace

DialogService::DialogService(QObject *parent)
    : QObject(parent)
{
    // The environment is read once, here; a later change of the variable has no effect on this
    // object.
    const QString scriptPath = ScriptedDialogs::scriptPathFromEnvironment();
    if (!scriptPath.isEmpty())
        m_script = std::make_unique<ScriptedDialogs>(scriptPath);
}

// Defined here because the header only declares ScriptedDialogs, and unique_ptr needs the complete
// type to delete it.
DialogService::~DialogService() = default;

void DialogService::setWindow(QWidget *window)
{
    // The QPointer turns null when the window is destroyed, and later dialogs then open without a
    // parent.
    m_window = window;
}

void DialogService::registerOperations(HostBridge &bridge)
{
    const struct {
        const char *op;
        BridgeResult (DialogService::*show)(const QJsonObject &) const;
    } operations[] = {
        {"dialog_message", &DialogService::message},
        {"dialog_open", &DialogService::open},
        {"dialog_save", &DialogService::save},
    };
    for (const auto &operation : operations) {
        const QString op = QString::fromLatin1(operation.op);
        // `op` and the method pointer are captured by value, since the table and the loop variable
        // are gone when the operation is called.
        bridge.addOperation(op, [this, op, show = operation.show](const QJsonObject &args) {
            if (m_script)
                return BridgeResult::success(m_script->answer(op, args));
            return (this->*show)(args);
        });
    }
}

QString DialogService::nameFilters(const QJsonValue &filters)
{
    // Extensions come without a dot: "md" becomes "*.md", while "*" stays as it is. A filter left
    // with no usable extension is dropped, and a value that is no array gives an empty string,
    // which means no filtering. Both texts go into one arg() call, so a name that contains "%2" is
    // not replaced a second time.
    QStringList result;
    const QJsonArray list = filters.toArray();
    for (const QJsonValue &filter : list) {
        QStringList patterns;
        const QJsonArray extensions = filter[QStringLiteral("extensions")].toArray();
        for (const QJsonValue &extension : extensions) {
            const QString text = extension.toString();
            if (!text.isEmpty())
                patterns << (text == QLatin1String("*") ? text : QStringLiteral("*.") + text);
        }
        if (!patterns.isEmpty())
            result << QStringLiteral("%1 (%2)").arg(filter[QStringLiteral("name")].toString(), patterns.join(QLatin1Char(' ')));
    }
    return result.join(QStringLiteral(";;"));
}

BridgeResult DialogService::message(const QJsonObject &args) const
{
    const BridgeArgs reader(args);
    const auto text = reader.string(QStringLiteral("message"));
    if (!text)
        return BridgeResult::failure(BridgeArgs::missing(QStringLiteral("message")));

    QMessageBox box(iconFor(reader.string(QStringLiteral("kind")).value_or(QString())),
                    reader.string(QStringLiteral("title")).value_or(QString::fromUtf8(identity::ProductName)),
                    *text, QMessageBox::NoButton, m_window);
    // The answer is the label as the page gave it; the shown text escapes '&', which Qt
    // would otherwise take for a keyboard-shortcut marker ("Save & Close").
    QHash<QAbstractButton *, QString> labels;
    // `shown` is a copy because replace() changes its string in place: the button gets "Save &&
    // Close" while the map keeps "Save & Close" for the answer.
    auto addButton = [&box, &labels](const QString &label, QMessageBox::ButtonRole role) {
        QString shown = label;
        labels.insert(box.addButton(shown.replace(QLatin1Char('&'), QLatin1String("&&")), role), label);
    };
    // Three shapes are understood: the text "YesNo", an object with the labels `ok` and `cancel`,
    // and anything else, including a missing value, which gives a single OK button. In an object,
    // a label that is missing or no text falls back to its default.
    const QJsonValue buttons = args.value(QStringLiteral("buttons"));
    if (buttons.toString() == QLatin1String("YesNo")) {
        addButton(QStringLiteral("Yes"), QMessageBox::YesRole);
        addButton(QStringLiteral("No"), QMessageBox::NoRole);
    } else if (buttons.isObject()) {
        addButton(buttons[QStringLiteral("ok")].toString(QStringLiteral("OK")), QMessageBox::AcceptRole);
        addButton(buttons[QStringLiteral("cancel")].toString(QStringLiteral("Cancel")), QMessageBox::RejectRole);
    } else {
        addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    }
    // Escape and the title-bar close press this hidden button, so dismissing the box
    // answers null rather than pretending a labelled button was chosen.
    QAbstractButton *dismiss = box.addButton(QStringLiteral("Dismiss"), QMessageBox::RejectRole);
    dismiss->hide();
    box.setEscapeButton(dismiss);

    box.exec();
    // The hidden button was not entered in `labels`, so looking it up fails and the answer carries
    // no label.
    const auto chosen = labels.constFind(box.clickedButton());
    if (chosen == labels.constEnd())
        return BridgeResult::success();
    return BridgeResult::success(*chosen);
}

BridgeResult DialogService::open(const QJsonObject &args) const
{
    const BridgeArgs reader(args);
    const QString title = reader.string(QStringLiteral("title")).value_or(QString());
    const QString start = reader.string(QStringLiteral("defaultPath")).value_or(QString());
    const bool multiple = reader.flag(QStringLiteral("multiple"));

    // Filters play no part in choosing a folder.
    if (reader.flag(QStringLiteral("directory"))) {
        const QString folder = QFileDialog::getExistingDirectory(m_window, title, start);
        // The folder dialog returns one folder at most. It is wrapped in an array so that a caller
        // asking for several gets the same shape as with files.
        if (multiple && !folder.isEmpty())
            return BridgeResult::success(QJsonArray{folder});
        return BridgeResult::success(pathOrNull(folder));
    }
    const QString filters = nameFilters(args.value(QStringLiteral("filters")));
    if (multiple) {
        const QStringList files = QFileDialog::getOpenFileNames(m_window, title, start, filters);
        // Cancelling answers null here too, not an empty array, so a caller has one test for all
        // cases.
        if (files.isEmpty())
            return BridgeResult::success();
        return BridgeResult::success(QJsonArray::fromStringList(files));
    }
    return BridgeResult::success(pathOrNull(QFileDialog::getOpenFileName(m_window, title, start, filters)));
}

BridgeResult DialogService::save(const QJsonObject &args) const
{
    const BridgeArgs reader(args);
    // Only a path is chosen here; nothing is created or written. A cancelled dialog returns an
    // empty path, which becomes null.
    const QString path = QFileDialog::getSaveFileName(m_window, reader.string(QStringLiteral("title")).value_or(QString()),
                                                      reader.string(QStringLiteral("defaultPath")).value_or(QString()),
                                                      nameFilters(args.value(QStringLiteral("filters"))));
    return BridgeResult::success(pathOrNull(path));
}

} // namespace quillora
