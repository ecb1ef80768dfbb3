#include "InteropTestSupport.h"

#include <QTest>

class TestKdbxMapping : public QObject
{
    Q_OBJECT
};

QTEST_GUILESS_MAIN(TestKdbxMapping)
#include "tst_KdbxMapping.moc"
