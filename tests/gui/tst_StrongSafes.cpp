// Strong safes in the window: the check box of New and Change Safe Password, the Options
// switch for new safes, the status bar's word on the format, and what a strong safe's saves
// keep.
#include "GuiTestSupport.h"

#include "app/SafeLifecycle.h"
#include "resources/Texts.h"
#include "session/Settings.h"
#include "storage/StrongFile.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>

#include <memory>

using namespace GuiTest;

namespace {

// The category name is not ASCII, so comparing the document's text before and after a change of
// format also covers such characters.
const QString kSafeXml
    = QStringLiteral("<Wallet Version=\"1.0\"><Cards><Category Name=\"Почта\" Descr=\"\">"
                     "<Card Name=\"Mail\"><Value Name=\"Password\">secret-93</Value></Card>"
                     "</Category></Cards></Wallet>");
const QString kPassword = QStringLiteral("Zebra-Pass-71");

// What the test does to the check box before pressing OK.
enum class Box { LeaveAlone, Tick, Untick };

// Plays a person who types the password twice and sets the check box; `shownChecked` gets
// the state the box came up with.
void QueueNewPassword(const QString &password, Box box, std::shared_ptr<bool> shownChecked)
{
    // The script runs later, when the command opens its dialog, so it captures by value. The
    // shared pointer lets it report back even though the function that queued it has returned.
    ModalDialog::QueueScript([=](ModalDialog &dialog) {
        auto *strong = dialog.findChild<QCheckBox *>(QStringLiteral("strongEncryption"));
        // Without the check box nothing is reported. Callers preset shownChecked to the opposite
        // of what they expect, so that case fails instead of passing by luck.
        if (!strong)
            return;
        *shownChecked = strong->isChecked();
        // The state has been read before this point, so the test learns how the box came up and
        // not what the script made of it.
        if (box != Box::LeaveAlone)
            strong->setChecked(box == Box::Tick);
        dialog.findChild<QLineEdit *>(QStringLiteral("password"))->setText(password);
        dialog.findChild<QLineEdit *>(QStringLiteral("repeatPassword"))->setText(password);
        dialog.accept();
    });
}

// A strong safe with the least derivation cost, so opening it in a test is quick.
bool WriteSmallStrongSafe(const QString &path)
{
    SafeDocument document;
    if (SafeDocument::Parse(kSafeXml, &document) != DomCode::Ok)
        return false;
    // 8 KiB of memory and one pass. savesOfAStrongSafeKeepItsKey relies on these two numbers when
    // it checks that a save keeps the cost.
    const std::optional<SafeKey> key
        = SafeKey::ForNewPassword(kPassword, StrongParameters::Fresh(8, 1));
    // The key is optional, so it is tested before it is dereferenced; a failed derivation makes
    // the function return false.
    return key && SaveSafeFile(document, path, *key).Ok();
}

SafeFormat FormatOnDisk(const QString &path)
{
    // Judges by the file itself, so tests can hold it against the format that the session reports.
    // Whatever is not recognised as strong counts as Legacy.
    return IsStrongSafeFile(path) ? SafeFormat::Strong : SafeFormat::Legacy;
}

} // namespace

// Lets both enums serve as columns of test data. The macro has to stand at global scope, outside
// the unnamed namespace.
Q_DECLARE_METATYPE(SafeFormat)
Q_DECLARE_METATYPE(Box)

class StrongSafesTest : public QObject, public SafeWindowTest
{
    Q_OBJECT

private:
    QString StatusText() const
    {
        auto *label = m_program.window->findChild<QLabel *>(QStringLiteral("safeFormat"));
        return label ? label->text() : QStringLiteral("(no label)");
    }
    bool Open(const QString &password) { return OpenThroughMenu(SafePath(), password); }
    void StartWith(SafeFormat format)
    {
        // The file has to be complete before the program opens it. Both writers use the same XML
        // and password, so the format is all that differs.
        QVERIFY(format == SafeFormat::Strong ? WriteSmallStrongSafe(SafePath())
                                             : WriteSafe(SafePath(), kSafeXml, kPassword));
        m_program.Start();
        QVERIFY(Open(kPassword));
    }

private Q_SLOTS:
    void init() { InitProgram(); }
    void cleanup() { CleanupProgram(); }

    void newSafeFollowsTheSettingAndTheBox_data()
    {
        QTest::addColumn<bool>("setting");
        QTest::addColumn<Box>("box");
        QTest::addColumn<SafeFormat>("format");
        // The first two rows let the setting decide, the last two have the box overrule it in
        // either direction.
        QTest::newRow("setting off") << false << Box::LeaveAlone << SafeFormat::Legacy;
        QTest::newRow("setting on") << true << Box::LeaveAlone << SafeFormat::Strong;
        QTest::newRow("setting off, box ticked") << false << Box::Tick << SafeFormat::Strong;
        QTest::newRow("setting on, box unticked") << true << Box::Untick << SafeFormat::Legacy;
    }

    void newSafeFollowsTheSettingAndTheBox()
    {
        QFETCH(bool, setting);
        QFETCH(Box, box);
        QFETCH(SafeFormat, format);
        State().settings.strongNewSafes = setting;
        m_program.Start();
        QCOMPARE(StatusText(), QString());
        auto shownChecked = std::make_shared<bool>(!setting);
        FileDialog::QueueFileName(SafePath());
        QueueNewPassword(QStringLiteral("fresh-Kv8pLw2T"), box, shownChecked);
        m_program.window->Dispatch(CommandId::New);

        QVERIFY(ShownTexts().isEmpty());
        QCOMPARE(*shownChecked, setting);
        QCOMPARE(FormatOnDisk(SafePath()), format);
        QCOMPARE(State().session.Format(), format);
        QCOMPARE(StatusText(), format == SafeFormat::Strong ? Texts::kStrongFormatStatus
                                                            : Texts::kLegacyFormatStatus);
        // The box chooses for this safe only; the setting stays as Options left it.
        QCOMPARE(State().settings.strongNewSafes, setting);
        QCOMPARE(OpenSafeFile(SafePath(), QStringLiteral("fresh-Kv8pLw2T")).error, OpenError::None);
    }

    void changeOfPasswordChoosesTheFormat_data()
    {
        QTest::addColumn<SafeFormat>("before");
        QTest::addColumn<Box>("box");
        QTest::addColumn<SafeFormat>("after");
        // Left alone, the box keeps the safe's present format. The dialog therefore has to come up
        // ticked for a strong safe and unticked for an older one.
        QTest::newRow("older format, box left alone")
            << SafeFormat::Legacy << Box::LeaveAlone << SafeFormat::Legacy;
        QTest::newRow("older format to strong")
            << SafeFormat::Legacy << Box::Tick << SafeFormat::Strong;
        QTest::newRow("strong, box left alone")
            << SafeFormat::Strong << Box::LeaveAlone << SafeFormat::Strong;
        QTest::newRow("strong to older format")
            << SafeFormat::Strong << Box::Untick << SafeFormat::Legacy;
    }

    void changeOfPasswordChoosesTheFormat()
    {
        QFETCH(SafeFormat, before);
        QFETCH(Box, box);
        QFETCH(SafeFormat, after);
        StartWith(before);
        const QByteArray text = State().session.Document().XmlUtf8();
        auto shownChecked = std::make_shared<bool>(before != SafeFormat::Strong);
        QueueNewPassword(QStringLiteral("new-one-Kv8pLw2T"), box, shownChecked);
        m_program.window->Dispatch(CommandId::ChangeSafePassword);

        QVERIFY(ShownTexts().isEmpty());
        QCOMPARE(*shownChecked, before == SafeFormat::Strong);
        QCOMPARE(FormatOnDisk(SafePath()), after);
        QCOMPARE(State().session.Format(), after);
        QCOMPARE(StatusText(), after == SafeFormat::Strong ? Texts::kStrongFormatStatus
                                                           : Texts::kLegacyFormatStatus);
        if (after == SafeFormat::Strong) {
            // A new strong password gets the full cost, measured on this machine.
            const StrongFileHeader header = ReadStrongSafeHeader(SafePath());
            QCOMPARE(header.header.parameters.memoryKiB, StrongParameters::kDefaultMemoryKiB);
        }
        OpenRefusedThroughMenu(SafePath(), kPassword);
        QCOMPARE(ShownTexts(), QStringList{Texts::kPasswordIncorrect});
        QVERIFY(Open(QStringLiteral("new-one-Kv8pLw2T")));
        QCOMPARE(State().session.Document().XmlUtf8(), text);
    }

    void savesOfAStrongSafeKeepItsKey()
    {
        StartWith(SafeFormat::Strong);
        QCOMPARE(StatusText(), Texts::kStrongFormatStatus);
        const StrongKey *key = State().session.Key().Strong();
        QVERIFY(key);
        const StrongFileHeader opened = ReadStrongSafeHeader(SafePath());
        State().session.MarkChanged();
        m_program.window->Dispatch(CommandId::Save);
        QVERIFY(ShownTexts().isEmpty());
        QVERIFY(!State().session.IsChanged());

        // No new derivation: the same key, salt and cost, and a nonce of this save's own.
        QCOMPARE(State().session.Key().Strong(), key);
        const StrongFileHeader saved = ReadStrongSafeHeader(SafePath());
        QVERIFY(saved.Ok());
        QCOMPARE(saved.header.parameters.salt, opened.header.parameters.salt);
        QCOMPARE(saved.header.parameters.memoryKiB, 8u);
        QCOMPARE(saved.header.parameters.passes, 1u);
        QVERIFY(saved.header.nonce != opened.header.nonce);

        // Another safe in its place lets the key go with it.
        QVERIFY(WriteSafe(SafePath(QStringLiteral("plain.cfl")), kSafeXml, kPassword));
        QVERIFY(OpenThroughMenu(SafePath(QStringLiteral("plain.cfl")), kPassword));
        QVERIFY(!State().session.Key().Strong());
        QCOMPARE(StatusText(), Texts::kLegacyFormatStatus);
    }

    void badStrongSafeSaysThePasswordIsIncorrect_data()
    {
        // In both number columns -1 means "leave this alone". In flipAt, -2 stands for the last
        // byte, because the file's size is not known when the rows are built.
        QTest::addColumn<qsizetype>("flipAt");
        QTest::addColumn<qsizetype>("cutTo");
        QTest::addColumn<QString>("password");
        QTest::newRow("wrong password") << qsizetype(-1) << qsizetype(-1) << "Zebra-Pass-72";
        QTest::newRow("changed salt") << StrongCodec::kSaltOffset << qsizetype(-1) << kPassword;
        QTest::newRow("changed tag") << qsizetype(-2) << qsizetype(-1) << kPassword;
        // The header stays whole and everything after it is missing, so the file still looks like
        // a strong safe but has no contents to open.
        QTest::newRow("cut after the header")
            << qsizetype(-1) << StrongCodec::kHeaderSize << kPassword;
    }

    void badStrongSafeSaysThePasswordIsIncorrect()
    {
        QFETCH(qsizetype, flipAt);
        QFETCH(qsizetype, cutTo);
        QFETCH(QString, password);
        QVERIFY(WriteSmallStrongSafe(SafePath()));
        QByteArray bytes = FileBytes(SafePath());
        if (flipAt != -1) {
            const qsizetype at = flipAt == -2 ? bytes.size() - 1 : flipAt;
            bytes[at] = char(bytes[at] ^ 0x20);
        }
        if (cutTo != -1)
            bytes.truncate(cutTo);
        QFile file(SafePath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();
        m_program.Start();
        OpenRefusedThroughMenu(SafePath(), password);
        QVERIFY(!State().session.IsOpen());
        QCOMPARE(ShownTexts(), QStringList{Texts::kPasswordIncorrect});
        QCOMPARE(StatusText(), QString());
    }

    void optionsSwitchIsRemembered()
    {
        m_program.Start();
        ModalDialog::QueueScript([](ModalDialog &dialog) {
            auto *box = dialog.findChild<QCheckBox *>(QStringLiteral("strongNewSafes"));
            if (box)
                box->setChecked(true);
            dialog.accept();
        });
        m_program.window->Dispatch(CommandId::Options);
        // The running program must have taken over the choice already, before anything is stored.
        QVERIFY(State().settings.strongNewSafes);
        // The settings are written when the window goes.
        m_program.Stop();
        // Reads the stored settings afresh after the program has stopped, so the value cannot come
        // from the state in memory.
        QVERIFY(LoadSettings().strongNewSafes);
    }
};

COFFREL_GUI_TEST_MAIN(StrongSafesTest)
#include "tst_StrongSafes.moc"
