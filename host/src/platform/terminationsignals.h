#pragma once

#include <QObject>

namespace quillora::platform {

// Turns SIGTERM and SIGINT (a session logout, Ctrl+C) into a Qt signal delivered on the
// event loop, so the program ends through its normal path and the web view's storage is
// written out. Only one instance may exist.
class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent);
    ~TerminationSignals() override;

Q_SIGNALS:
    void terminationRequested();
};

} // namespace quillora::platform
