#pragma once

#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;

// What the window shows while no safe is open: the way to a new safe, to an existing one,
// to another program's passwords, and to the safes opened last.
class StartPage : public QWidget
{
    Q_OBJECT
public:
    explicit StartPage(QWidget *parent = nullptr);

    // Lists the recent safes, the latest first; without any the list and its label go.
    void ShowRecent(const QStringList &paths);
    // The keys of the window's New and Open commands, for the buttons' tool tips.
    void SetKeys(const QKeySequence &newKey, const QKeySequence &openKey);

signals:
    void NewRequested();
    void OpenRequested();
    void ImportRequested();
    // A recent safe was chosen (Enter, a double click or a tap).
    void RecentRequested(const QString &path);

private:
    QPushButton *m_create; // objectName "createSafeButton"
    QPushButton *m_open;   // objectName "openSafeButton"
    QPushButton *m_import; // objectName "importSafeButton"
    QLabel *m_recentLabel; // objectName "recentSafesLabel"
    QListWidget *m_recent; // objectName "recentSafes"
};
