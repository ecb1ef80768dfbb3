#pragma once

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QTest>

namespace StorageTest {

inline QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The bytes of a file the test cannot do without; a missing one stops the test with its name.
inline QByteArray ReadTestData(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing test data: %s (%s)", qPrintable(path), qPrintable(file.errorString()));
    return file.readAll();
}

inline void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

inline QString VectorPath(const QString &name)
{
    return QStringLiteral(COFFREL_VECTORS_DIR "/") + name;
}

// One known safe file: its name among the vectors, its password and the bytes of the text
// it holds.
struct Vector
{
    QString file;
    QString password;
    QByteArray text;
};

// The known safe files as vectors.json lists them.
inline QList<Vector> Vectors()
{
    QList<Vector> vectors;
    const QJsonArray listed
        = QJsonDocument::fromJson(ReadTestData(VectorPath(QStringLiteral("vectors.json")))).array();
    for (const QJsonValue &value : listed) {
        const QJsonObject vector = value.toObject();
        vectors.append({vector["file"].toString(), vector["password"].toString(),
                        ReadTestData(VectorPath(vector["text_file"].toString()))});
    }
    return vectors;
}

} // namespace StorageTest
