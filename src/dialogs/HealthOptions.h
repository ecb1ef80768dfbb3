#pragma once

#include <QGroupBox>

class QCheckBox;
class QLineEdit;
class QPushButton;

// The Options group of password health: whether the window keeps a card's old password
// when its password is edited, and the downloaded list of breached passwords the report
// looks passwords up in (typed, or chosen with Browse...).
class HealthOptions : public QGroupBox
{
    Q_OBJECT
public:
    HealthOptions(QWidget *parent, bool &keepOldPasswords, QString &breachList);

    // Writes the switch and the list's path (trimmed; empty for none) back.
    void Store();
    QWidget *FirstField() const;
    QWidget *LastField() const;

private:
    void Browse();

    bool &m_keepOldPasswords;
    QString &m_breachList;
    QCheckBox *m_keepBox;  // objectName "keepOldPasswords"
    QLineEdit *m_listEdit; // objectName "breachList"
    QPushButton *m_browse; // objectName "browseBreachList"
};
