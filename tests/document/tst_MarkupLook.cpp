// The look at a safe's raw markup stands in for a walk of the parsed tree: what it says of
// the nesting and of attributes named twice must be what the tree says, and where it
// cannot read the markup it must say so.
#include "document/DocumentAccess.h"
#include "document/MarkupLook.h"
#include "document/SafeDocument.h"

#include <QTest>

class TestMarkupLook : public QObject
{
    Q_OBJECT

private slots:
    void NestingAsTheTreeHasIt_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<bool>("sure");
        QTest::newRow("root alone") << QByteArray("<Wallet/>") << true;
        QTest::newRow("self-closing leaves") << QByteArray(
            "<Wallet><Cards><Card Name=\"a\"/><Category Name=\"b\"><Card Name=\"c\"/></Category>"
            "</Cards></Wallet>") << true;
        QTest::newRow("values with '>' and '/'") << QByteArray(
            "<Wallet><Cards><Card Name=\"a/\" Descr='x > y'><Value Name=\"v\">1 > 0</Value>"
            "</Card></Cards></Wallet>") << true;
        QTest::newRow("tags in comments, CDATA and instructions")
            << QByteArray("<Wallet><!-- <a><b><c> --><Cards><![CDATA[<x><y>]]><?pi <z><w>?></Cards>"
                          "</Wallet>")
            << true;
        QTest::newRow("spaces in tags") << QByteArray(
            "<Wallet ><Cards\n Version = \"1\" ><Card\tName= 'a' /></Cards ></Wallet>")
                                        << true;
        QTest::newRow("document type declaration")
            << QByteArray("<!DOCTYPE Wallet><Wallet><Cards><Card Name=\"a\"/></Cards></Wallet>")
            << false;
        QTest::newRow("many attributes") << QByteArray(
            "<Wallet><Cards a=\"1\" b=\"2\" c=\"3\" d=\"4\" e=\"5\" f=\"6\" g=\"7\" h=\"8\" "
            "i=\"9\"><Card Name=\"x\"/></Cards></Wallet>")
                                         << false;
    }

    void NestingAsTheTreeHasIt()
    {
        QFETCH(QByteArray, xml);
        QFETCH(bool, sure);
        QCOMPARE(LookAtMarkup({xml.constData(), size_t(xml.size())}).sure, sure);
        SafeDocument document;
        QCOMPARE(SafeDocument::ParseUtf8(xml, &document), DomCode::Ok);
        QCOMPARE(document.ParsedNesting(), ElementDepth(document.RootNode()));
    }

    void RefusesAnAttributeNamedTwice_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<bool>("refused");
        QTest::newRow("twice") << QByteArray("<Wallet><Card Name=\"a\" Name=\"b\"/></Wallet>")
                               << true;
        QTest::newRow("spaces and quotes differ")
            << QByteArray("<Wallet><Card Name = 'a'\n Descr=\"\" Name=\"b\"></Card></Wallet>")
            << true;
        QTest::newRow("among many") << QByteArray(
            "<Wallet><Card a=\"1\" b=\"2\" c=\"3\" d=\"4\" e=\"5\" f=\"6\" g=\"7\" h=\"8\" "
            "a=\"9\"/></Wallet>") << true;
        QTest::newRow("one name in another's value")
            << QByteArray("<Wallet><Card Name=\"Descr='x'\" Descr=\"y\"/></Wallet>") << false;
        QTest::newRow("names that only start alike")
            << QByteArray("<Wallet><Card Name=\"a\" Names=\"b\" ame=\"c\"/></Wallet>") << false;
        QTest::newRow("on two elements")
            << QByteArray("<Wallet><Card Name=\"a\"/><Card Name=\"b\"/></Wallet>") << false;
        QTest::newRow("in a comment")
            << QByteArray("<Wallet><!-- <Card Name=\"a\" Name=\"b\"/> --></Wallet>") << false;
    }

    void RefusesAnAttributeNamedTwice()
    {
        QFETCH(QByteArray, xml);
        QFETCH(bool, refused);
        SafeDocument document;
        QCOMPARE(SafeDocument::ParseUtf8(xml, &document), refused ? DomCode::Absent : DomCode::Ok);
    }
};

QTEST_GUILESS_MAIN(TestMarkupLook)
#include "tst_MarkupLook.moc"
