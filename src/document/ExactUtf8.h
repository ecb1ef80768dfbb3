#pragma once

#include <QByteArrayView>
#include <QString>

// UTF-8 text as it stands. Qt's QString::fromUtf8 drops a byte order mark that starts the
// bytes, but a name or value stored in a safe may begin with U+FEFF: it is kept, so that
// what is read is what the safe holds and is written back the same.
[[nodiscard]] inline QString TextFromUtf8(QByteArrayView utf8)
{
    QString text = QString::fromUtf8(utf8);
    if (utf8.startsWith("\xEF\xBB\xBF"))
        text.prepend(QChar(0xFEFF));
    return text;
}
