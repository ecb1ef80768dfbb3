// The CSV exports of the browsers and of other password keepers, read into cards.
#include "interop/CsvFormat.h"
#include "interop/ForeignRead.h"
#include "interop/ImportCategories.h"
#include "interop/ImportCheck.h"
#include "interop/ImportTexts.h"

#include "document/DocumentAccess.h"
#include "document/Schema.h"
#include "interop/CardNames.h"

#include <QHash>
#include <QMap>
#include <QStringDecoder>
#include <QUrl>

namespace {

// Where the columns of one format go: the card's name, its category and its values.
struct CsvLayout
{
    // Column names are in lower case here, as the importer lowers the header's names before it
    // looks them up.
    QString nameColumn;
    QString fallbackNameColumn; // used when the name column is empty (a URL's host)
    QString categoryColumn;     // empty: every card goes into `defaultCategory`
    QString defaultCategory;
    QList<QPair<QString, QString>> values; // column, value name
    QStringList leftOut;                   // columns that are not carried
    QString skipColumn;                    // a row where this column is true stays out
};

const QString kNotes = CardNames::kNote;

// Each entry follows the order of the fields in CsvLayout, with {} for what a format lacks. A
// column may serve twice, as a URL column does for the fallback name and for the URL value.
CsvLayout LayoutOf(ForeignFormat format)
{
    const QString totp = Schema::kOneTimePasswordValue;
    const QString password = Schema::kPasswordValue;
    switch (format) {
    case ForeignFormat::BitwardenCsv:
        return {"name",
                "login_uri",
                "folder",
                "Bitwarden",
                {{"login_username", CardNames::kLogin},
                 {"login_password", password},
                 {"login_uri", CardNames::kUrl},
                 {"notes", kNotes},
                 {"login_totp", totp}},
                {"favorite", "reprompt"},
                {}};
    case ForeignFormat::ChromeCsv:
        return {"name",
                "url",
                {},
                "Chrome",
                {{"username", CardNames::kLogin},
                 {"password", password},
                 {"url", CardNames::kUrl},
                 {"note", kNotes}},
                {},
                {}};
    // There is no name column in this layout, so each card is named by the host of its URL.
    case ForeignFormat::FirefoxCsv:
        return {{},
                "url",
                {},
                "Firefox",
                {{"username", CardNames::kLogin}, {"password", password}, {"url", CardNames::kUrl}},
                {"httprealm", "formactionorigin", "guid", "timecreated", "timelastused",
                 "timepasswordchanged"},
                {}};
    case ForeignFormat::OnePasswordCsv:
        return {"title",
                "url",
                {},
                "1Password",
                {{"username", CardNames::kLogin},
                 {"password", password},
                 {"url", CardNames::kUrl},
                 {"notes", kNotes},
                 {"otpauth", totp},
                 {"tags", CardNames::kTags}},
                {"favorite"},
                "archived"};
    case ForeignFormat::LastPassCsv:
        return {"name",
                "url",
                "grouping",
                "LastPass",
                {{"username", CardNames::kLogin},
                 {"password", password},
                 {"url", CardNames::kUrl},
                 {"extra", kNotes},
                 {"totp", totp}},
                {"fav"},
                {}};
    // A format without a column layout gets an empty one, which would carry no listed values.
    default:
        return {};
    }
}

QString HostOf(const QString &url)
{
    const QString host = QUrl(url).host();
    return host.isEmpty() ? url : host;
}

// An otpauth:// URI for a bare base32 secret, as some exports keep only the secret.
QString OtpUri(const QString &text, const QString &label)
{
    // An empty field stays empty, so that Add makes no value of it, and a full URI is kept as it
    // is.
    if (text.isEmpty() || text.startsWith(QLatin1String("otpauth://")))
        return text;
    QUrl uri(QStringLiteral("otpauth://totp/"));
    uri.setPath(u'/' + label);
    // Secrets are often shown in spaced groups of small letters: "abcd efgh" becomes
    // "secret=ABCDEFGH".
    uri.setQuery(QStringLiteral("secret=") + QString(text).remove(u' ').toUpper());
    // Full encoding keeps a label with spaces or other special characters a valid URI: "My Bank"
    // becomes "My%20Bank".
    return uri.toString(QUrl::FullyEncoded);
}

// Builds one import from the rows of one file. The header given to the constructor fixes where
// each column stands, Add then takes the rows one by one, and Finish comes last and once, as it
// moves the import out.
class CsvImporter
{
public:
    CsvImporter(const CsvLayout &layout, const CsvRecord &header)
        : m_layout(layout)
    {
        // Names are trimmed and lowered so that " URL" is found as "url". When a name occurs
        // twice, the later column replaces the earlier one.
        for (qsizetype index = 0; index < header.size(); ++index)
            m_columns.insert(header.at(index).trimmed().toLower(), index);
        (void)SafeDocument::Parse(Schema::kEmptySafeText, &m_import.document);
    }

    void Add(const CsvRecord &record)
    {
        // Checked before anything is made, so a skipped row adds no card, no category and no
        // left-out count. Without a skip column the field is empty, which is not true.
        if (IsTrue(Field(record, m_layout.skipColumn))) {
            ++m_skipped;
            return;
        }
        QString name = Field(record, m_layout.nameColumn);
        if (name.isEmpty())
            name = HostOf(Field(record, m_layout.fallbackNameColumn));
        NodeHandle card = m_import.document.NewElement(Schema::kCardElement);
        (void)card.SetAttribute(Schema::kNameAttribute, name);
        for (const auto &[column, valueName] : m_layout.values) {
            QString text = Field(record, column);
            // The card's name is the label of the URI, so the name has to be settled before the
            // values are read.
            if (valueName == Schema::kOneTimePasswordValue)
                text = OtpUri(text, name);
            // The marker is no real address, so the card gets no URL value from it.
            if (IsSecureNoteUrl(valueName, text))
                continue;
            if (!text.isEmpty())
                card.AppendChild(NewValue(m_import.document, valueName, text));
        }
        // Read for every format, not through the layout. Where the header has no "fields" column
        // the text is empty and nothing is added.
        AddCustomFields(card, Field(record, QStringLiteral("fields")));
        // Counts the rows in which a left-out column held something, so that Finish reports only
        // columns whose content was really lost.
        for (const QString &column : m_layout.leftOut) {
            if (!Field(record, column).isEmpty())
                ++m_leftOut[column];
        }
        // The category is asked for only now, so a folder whose rows were all skipped is never
        // made.
        Category(Field(record, m_layout.categoryColumn)).AppendChild(card);
        m_import.report.CountCard();
    }

    KdbxImport Finish()
    {
        // The map is sorted by column name, so the report lists the columns in the same order each
        // time, such as: the column "favorite" of 3 rows.
        for (auto it = m_leftOut.cbegin(); it != m_leftOut.cend(); ++it)
            m_import.report.AddLeftOut(
                QStringLiteral("the column \"%1\" of %2 rows").arg(it.key()).arg(it.value()));
        if (m_skipped > 0)
            m_import.report.AddLeftOut(QStringLiteral("%1 archived items").arg(m_skipped));
        return std::move(m_import);
    }

private:
    QString Field(const CsvRecord &record, const QString &column) const
    {
        if (column.isEmpty() || !m_columns.contains(column))
            return {};
        // QList::value gives an empty string for an index past the end, so a row shorter than the
        // header reads as having empty fields there.
        return record.value(m_columns.value(column));
    }

    static bool IsTrue(const QString &text)
    {
        return text == QLatin1String("1")
               || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    }

    // LastPass marks its secure notes with the URL "http://sn".
    static bool IsSecureNoteUrl(const QString &valueName, const QString &text)
    {
        return valueName == CardNames::kUrl && text == QLatin1String("http://sn");
    }

    // Bitwarden's custom fields: one "name: value" a line.
    void AddCustomFields(NodeHandle card, const QString &fields)
    {
        // The line is split at its first ": " only, so "Hint: a: b" gives the name "Hint" and the
        // text "a: b". A line without one becomes a name with an empty text, which is kept here,
        // unlike an empty column in Add.
        for (const QString &line : fields.split(u'\n', Qt::SkipEmptyParts)) {
            const qsizetype colon = line.indexOf(QLatin1String(": "));
            const QString name = colon < 0 ? line : line.left(colon);
            const QString text = colon < 0 ? QString() : line.mid(colon + 2);
            card.AppendChild(NewValue(m_import.document, name, text));
        }
    }

    // The category of a folder, made on first use; LastPass nests its folders with "\".
    NodeHandle Category(const QString &folder)
    {
        // A layout without a category column always passes an empty folder, so its cards all go
        // into the default category.
        return m_categories.At(m_import, folder.isEmpty() ? m_layout.defaultCategory : folder,
                               u'\\');
    }

    CsvLayout m_layout;
    QHash<QString, qsizetype> m_columns;
    ImportCategories m_categories;
    QMap<QString, int> m_leftOut;
    int m_skipped = 0;
    KdbxImport m_import;
};

} // namespace

// Decodes, parses and checks the whole file before the importer is made, so a failure never comes
// with half an import. A file with a header and no rows succeeds with no cards.
ForeignRead ReadForeignCsv(ForeignFormat format, const QString &name, const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    // The decoder puts replacement characters in place of bytes that are not UTF-8 and goes on, so
    // the error has to be asked for after decoding.
    if (decoder.hasError())
        return ForeignRead::Failure(ImportError::NotThisFormat, ImportTexts::kNotUtf8.arg(name));
    CsvParse parse = ParseCsv(text);
    if (parse.error == CsvError::OpenQuote)
        return ForeignRead::Failure(ImportError::NotThisFormat,
                                    ImportTexts::kCsvOpenQuote.arg(name));
    if (parse.error == CsvError::StrayQuote)
        return ForeignRead::Failure(ImportError::NotThisFormat,
                                    ImportTexts::kCsvStrayQuote.arg(name).arg(parse.record));
    // The test for no records comes first, as takeFirst below needs at least one. The format is
    // detected again from the bytes, so a file of another format is refused instead of being read
    // with the wrong columns.
    if (parse.records.isEmpty() || DetectForeignFormat(bytes) != format)
        return ForeignRead::Failure(
            ImportError::NotThisFormat,
            ImportTexts::kCsvNoHeaderOf.arg(name, InfoOf(format).description));
    const CsvRecord header = parse.records.takeFirst();
    // Searched after the header is taken off, so the header and the rows are passed separately. An
    // empty answer means that no problem was found.
    if (QString problem = ImportCheck::UnstorableInRecords(name, header, parse.records);
        !problem.isEmpty())
        return ForeignRead::Failure(ImportError::NotThisFormat, problem);
    CsvImporter importer(LayoutOf(format), header);
    for (const CsvRecord &record : std::as_const(parse.records))
        importer.Add(record);
    return {ImportError::None, {}, importer.Finish()};
}
