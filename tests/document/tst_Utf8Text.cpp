// The tool's listing, search and export read names and values as the document's UTF-8;
// they must give what the QString functions give for the same texts, byte for byte.
#include "document/ExactUtf8.h"
#include "document/Utf8Text.h"

#include "document/PathName.h"

#include <QTest>

#include <string_view>

namespace {

// The view only borrows the array's bytes, so the array must outlive it; its length is explicit,
// so a zero byte would not end it early.
std::string_view View(const QByteArray &bytes)
{
    return {bytes.constData(), size_t(bytes.size())};
}

// AppendEscaped adds to what its target already holds, so starting from an empty array yields just
// the escaped text.
QByteArray Escaped(const QByteArray &utf8, Utf8Text::Escape escape)
{
    QByteArray out;
    Utf8Text::AppendEscaped(out, View(utf8), escape);
    return out;
}

} // namespace

class TestUtf8Text : public QObject
{
    Q_OBJECT

private slots:
    void EscapesAsTheQStringFunctions_data()
    {
        QTest::addColumn<QByteArray>("utf8");
        QTest::newRow("plain") << QByteArray("Web & mail");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("slash and backslash") << QByteArray("a/b\\c");
        QTest::newRow("line breaks and tab") << QByteArray("one\ntwo\r\tthree");
        // These are control characters from below the space, plus 0x7f, which sits above the
        // printable ASCII range and is easily missed by a check for small values.
        QTest::newRow("other controls") << QByteArray("\x01x\x1f\x7f");
        QTest::newRow("letters beyond ASCII") << QByteArray("Archive é ü € ß");
        QTest::newRow("C1 control") << QByteArray("a\xc2\x85z");
        // The bytes are U+202E, which reverses the display order of what follows. The literal is
        // split because the f of "fdp" is a hex digit and would be read as part of \xae.
        QTest::newRow("reordering mark") << QByteArray("invoice\xe2\x80\xae"
                                                       "fdp.exe");
        QTest::newRow("line separator") << QByteArray("a\xe2\x80\xa8z");
        // Four bytes of UTF-8 here are one character, U+1F511, but two UTF-16 units in the
        // QString, so the two sides walk it in different steps.
        QTest::newRow("beyond the plane") << QByteArray("\xf0\x9f\x94\x91 key");
        QTest::newRow("tag character") << QByteArray("\xf3\xa0\x81\x81");
        QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbfname");
        // From here on the rows hold bytes that are not well-formed UTF-8. Both routes must treat
        // them alike, including how many characters a bad sequence turns into.
        QTest::newRow("cut sequence") << QByteArray("ab\xc3");
        QTest::newRow("two-byte lead before ASCII") << QByteArray("a\xc3(z");
        // Ten ASCII bytes come before the bad one, so a scan taking eight at a time would pass its
        // first step and meet the bad byte in the second.
        QTest::newRow("bad byte after eight ASCII ones") << QByteArray("abcdefghij\x80z/");
        QTest::newRow("stray continuation") << QByteArray("a\x80z");
        // C0 AF is a two-byte spelling of the slash, which UTF-8 forbids; it has to count as bad
        // bytes and not as a path separator.
        QTest::newRow("overlong slash") << QByteArray("a\xc0\xafz");
        // ED A0 80 would decode to U+D800, half of a surrogate pair, which UTF-8 does not allow.
        QTest::newRow("surrogate") << QByteArray("a\xed\xa0\x80z");
        QTest::newRow("beyond Unicode") << QByteArray("\xf4\x90\x80\x80");
        // Long enough to be escaped in pieces, with characters of several bytes at the cuts.
        const QByteArray filler(64 * 1024 - 1, 'n');
        // The filler is 65,535 bytes, so the two bytes of é fall at offsets 65,535 and 65,536, one
        // on each side of the 64 KiB mark.
        QTest::newRow("long, two bytes at the cut") << filler + "\xc3\xa9/" + filler + "\\";
        QTest::newRow("long, hidden at the cut") << filler + "\xe2\x80\xae" + filler;
        // With two bytes less filler, the four-byte character covers offsets 65,533 to 65,536 and
        // again straddles the mark, this time with only its last byte beyond.
        QTest::newRow("long, beyond the plane at the cut")
            << filler.left(filler.size() - 2) + "\xf0\x9f\x94\x91" + filler + "\xf3\xa0\x81\x81";
        // The one bad byte comes last, after 131,070 good ones, so looking at the start of the
        // text is not enough to tell that it is malformed.
        QTest::newRow("long, not well-formed") << filler + filler + "\x80";
    }

    void EscapesAsTheQStringFunctions()
    {
        QFETCH(QByteArray, utf8);
        // As the document reads it: a leading U+FEFF is kept.
        const QString text = TextFromUtf8(utf8);
        // The expected bytes come from the QString functions themselves, so a change to the
        // escaping rules must be made on both sides to keep this passing.
        QCOMPARE(Escaped(utf8, Utf8Text::Escape::Name), EscapeName(text).toUtf8());
        QCOMPARE(Escaped(utf8, Utf8Text::Escape::Visible), VisibleText(text).toUtf8());
        // In pieces, the same bytes; a long well-formed text is never escaped whole.
        QByteArray joined;
        int pieces = 0;
        // Each piece is copied into joined inside the callback, so nothing relies on a piece's
        // bytes lasting after the call returns.
        Utf8Text::ForEachEscapedPiece(View(utf8), Utf8Text::Escape::Name,
                                      [&](std::string_view piece) {
                                          joined.append(piece.data(), qsizetype(piece.size()));
                                          ++pieces;
                                      });
        QCOMPARE(joined, EscapeName(text).toUtf8());
        // Malformed texts are left out of the check on the number of pieces; for them only the
        // joined result counts.
        if (utf8.size() > 64 * 1024 && Utf8Text::IsWellFormed(View(utf8)))
            QVERIFY(pieces > 1);
    }

    void FindsAsQStringContains_data()
    {
        QTest::addColumn<QByteArray>("haystack");
        QTest::addColumn<QString>("needle");
        QTest::newRow("ASCII") << QByteArray("Hello World") << QStringLiteral("wor");
        QTest::newRow("ASCII, absent") << QByteArray("Hello") << QStringLiteral("help");
        QTest::newRow("at the end") << QByteArray("abcXYZ") << QStringLiteral("xyz");
        QTest::newRow("longer than the text") << QByteArray("ab") << QStringLiteral("abc");
        QTest::newRow("accented letters") << QByteArray("Ärger über") << QStringLiteral("ÜBER");
        QTest::newRow("ASCII text, accented search")
            << QByteArray("uber") << QStringLiteral("über");
        // U+212A takes three bytes and folds to the single byte k, so the six-byte text holds the
        // four-letter search. Byte lengths of a match and its needle can differ.
        QTest::newRow("Kelvin sign folds to k")
            << QByteArray("\xe2\x84\xaailo") << QStringLiteral("kilo");
        QTest::newRow("long s folds to s") << QByteArray("\xc5\xbfun") << QStringLiteral("sun");
        // A needle beyond ASCII can still match plain ASCII text once folded, so it can't be ruled
        // out just because the text is all ASCII.
        QTest::newRow("search for the long s") << QByteArray("sun") << QStringLiteral("ſun");
        // Folding maps one character to one character: ß does not widen to "ss", so this is no
        // match.
        QTest::newRow("sharp s is not ss") << QByteArray("Strasse") << QStringLiteral("straße");
        QTest::newRow("final sigma") << QByteArray("ΟΔΟΣ") << QStringLiteral("οδος");
        QTest::newRow("Cyrillic") << QByteArray("Пароль") << QStringLiteral("пар");
        // U+10400 and U+10428 are the two cases of one letter, each a surrogate pair in UTF-16, so
        // folding must work on whole characters.
        QTest::newRow("beyond the plane")
            << QByteArray("\xf0\x90\x90\x80x") << QStringLiteral("\U00010428X");
        QTest::newRow("not UTF-8") << QByteArray("a\xff"
                                                 "bc")
                                   << QStringLiteral("BC");
        // QString::fromUtf8 puts U+FFFD in place of the bad byte, so a search for that character
        // has to find the byte 0xff.
        QTest::newRow("replacement character") << QByteArray("a\xff"
                                                             "b")
                                               << QStringLiteral("\uFFFDb");
        // QString::fromUtf8 drops a leading byte-order mark, unlike the reading used for escaping
        // above.
        QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbf"
                                                       "ab")
                                         << QStringLiteral("AB");
        // Half a surrogate pair has no UTF-8 form; the needle must simply not be found, and not
        // shrink to an empty one that matches everywhere.
        QTest::newRow("lone surrogate") << QByteArray("ab") << QString(QChar(0xD800));
    }

    void FindsAsQStringContains()
    {
        QFETCH(QByteArray, haystack);
        QFETCH(QString, needle);
        const QString text = QString::fromUtf8(haystack);
        // Rows state no expected result: QString::contains supplies it for both settings. "wor" in
        // "Hello World", for example, is absent when case counts and found when it doesn't.
        for (const Qt::CaseSensitivity letterCase : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
            const Utf8Text::Needle found(needle, letterCase);
            QCOMPARE(found.FoundIn(View(haystack)), text.contains(needle, letterCase));
        }
    }
};

QTEST_GUILESS_MAIN(TestUtf8Text)
#include "tst_Utf8Text.moc"
