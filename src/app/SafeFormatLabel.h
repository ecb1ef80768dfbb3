#pragma once

#include "storage/SafeFormat.h"

#include <QLabel>

class SafeSession;

// The status bar's word on the open safe's format: strong encryption, or the older format
// with its weak encryption. Empty while no safe is open; it follows the session.
class SafeFormatLabel : public QLabel
{
    Q_OBJECT
public:
    SafeFormatLabel(const SafeSession &session, QWidget *parent);

    static QString TextOf(SafeFormat format);

private:
    void Follow();

    const SafeSession &m_session;
};
