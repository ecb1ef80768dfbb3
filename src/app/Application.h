#pragma once

#include <QApplication>

// The program's application object. An allocation that fails in any event handler ends
// that handler with a message, instead of aborting with the open safe's changes.
class Application : public QApplication
{
    Q_OBJECT
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override;
};
