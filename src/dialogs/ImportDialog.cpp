/*
 * Gathers a file, its format, its credentials and a target into one ImportChoice. A changed path,
 * typed or browsed, runs DetectFormat, which may select a format; a changed format runs
 * FollowFormat, which enables or disables the credential fields. AcceptFields then copies the
 * widgets into m_choice, which Choice returns, so it is read after acceptance. SetOpenSafeAllowed
 * belongs before SetChoice, which looks at whether the open-safe button is enabled.
 */
#include "dialogs/ImportDialog.h"

#include "dialogs/FileDialog.h"
#include "dialogs/MessageBox.h"
#include "dialogs/RevealAction.h"
#include "resources/HealthTexts.h"
#include "resources/Texts.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The fewest average characters of a format's description the box shows.
constexpr int kNarrowestFormat = 24;

// Enough of any export to tell its format; a larger file is told by its first bytes.
constexpr qint64 kDetectionBytes = 64 * 1024 * 1024;

// Joins the file filters with ";;", the separator Qt's file dialogs expect. Formats that share a
// filter give one entry, and SafeXml is left out just as it is in the format box.
QString AllFilters()
{
    QStringList filters;
    for (const ForeignFormatInfo &info : ForeignFormats()) {
        if (info.format != ForeignFormat::SafeXml && !filters.contains(info.fileFilter))
            filters.append(info.fileFilter);
    }
    filters.append(QStringLiteral("All files (*)"));
    return filters.join(QStringLiteral(";;"));
}

// Returns the line edit and hands the button out through `browse`, which must not be null. The
// caller connects the button.
QLineEdit *FieldWithBrowse(ModalDialog *dialog, QVBoxLayout *body, const QString &label,
                           const QString &name, QPushButton **browse)
{
    auto *caption = new QLabel(label, dialog);
    auto *edit = new QLineEdit(dialog);
    edit->setObjectName(name);
    caption->setBuddy(edit);
    // The ampersand that marks a mnemonic is dropped, so "&File" would be read out as "File".
    edit->setAccessibleName(QString(label).remove(u'&'));
    *browse = new QPushButton(Texts::kBrowseButton, dialog);
    (*browse)->setObjectName(QStringLiteral("browse_") + name);
    auto *row = new QHBoxLayout;
    row->addWidget(edit, 1);
    row->addWidget(*browse);
    body->addWidget(caption);
    body->addLayout(row);
    return edit;
}

} // namespace

ImportDialog::ImportDialog(QWidget *owner)
    : ModalDialog(owner)
    , m_formatBox(new QComboBox(this))
    , m_passwordEdit(new QLineEdit(this))
    , m_newSafeButton(new QRadioButton(Texts::kImportIntoNewSafe, this))
    , m_openSafeButton(new QRadioButton(Texts::kImportIntoOpenSafe, this))
    , m_targets(new QButtonGroup(this))
{
    setWindowTitle(Texts::kImportCaption);
    QPushButton *browseFile = nullptr;
    m_fileEdit = FieldWithBrowse(this, Body(), Texts::kForeignFileLabel,
                                 QStringLiteral("importFile"), &browseFile);
    auto *formatLabel = new QLabel(Texts::kForeignFormatLabel, this);
    m_formatBox->setObjectName(QStringLiteral("importFormat"));
    for (const ForeignFormatInfo &info : ForeignFormats()) {
        // The enum value travels as item data, so ChosenFormat does not depend on row numbers,
        // which shift where SafeXml is skipped.
        if (info.format != ForeignFormat::SafeXml)
            m_formatBox->addItem(info.description, int(info.format));
    }
    NameField(formatLabel, m_formatBox);
    // As wide as its longest format where there is room, narrower on a small screen.
    m_formatBox->setMinimumWidth(fontMetrics().averageCharWidth() * kNarrowestFormat);
    Body()->addWidget(formatLabel);
    Body()->addWidget(m_formatBox);

    auto *passwordLabel = new QLabel(Texts::kForeignPasswordLabel, this);
    m_passwordEdit->setObjectName(QStringLiteral("importPassword"));
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    NameField(passwordLabel, m_passwordEdit);
    new RevealAction(m_passwordEdit);
    WatchInputPanel(m_passwordEdit);
    Body()->addWidget(passwordLabel);
    Body()->addWidget(m_passwordEdit);
    m_keyFileEdit = FieldWithBrowse(this, Body(), Texts::kKeyFileLabel,
                                    QStringLiteral("importKeyFile"), &m_browseKeyFile);

    m_newSafeButton->setObjectName(QStringLiteral("importIntoNewSafe"));
    m_openSafeButton->setObjectName(QStringLiteral("importIntoOpenSafe"));
    // The ids are the enum values, so AcceptFields can turn checkedId straight back into an
    // ImportTarget.
    m_targets->addButton(m_newSafeButton, int(ImportTarget::NewSafe));
    m_targets->addButton(m_openSafeButton, int(ImportTarget::OpenSafe));
    m_newSafeButton->setChecked(true);
    Body()->addWidget(m_newSafeButton);
    Body()->addWidget(m_openSafeButton);
    AddOkCancelButtons();

    // Connected only now because FollowFormat uses the key file widgets, while filling the format
    // box above already moves its index from -1 to 0.
    connect(browseFile, &QPushButton::clicked, this, &ImportDialog::ChooseFile);
    connect(m_browseKeyFile, &QPushButton::clicked, this, &ImportDialog::ChooseKeyFile);
    connect(m_fileEdit, &QLineEdit::textChanged, this, &ImportDialog::DetectFormat);
    connect(m_formatBox, &QComboBox::currentIndexChanged, this, &ImportDialog::FollowFormat);
    // That first index change went unheard, so the credential fields get their starting state
    // here.
    FollowFormat();
}

void ImportDialog::SetOpenSafeAllowed(bool allowed)
{
    m_openSafeButton->setEnabled(allowed);
    // Disabling a radio button does not uncheck it, so the choice has to be moved away explicitly.
    if (!allowed)
        m_newSafeButton->setChecked(true);
}

void ImportDialog::SetChoice(const ImportChoice &choice)
{
    // The path goes first: setting it can run DetectFormat, and the format of the earlier choice,
    // set next, must win over the detected one.
    m_fileEdit->setText(choice.path);
    m_formatBox->setCurrentIndex(m_formatBox->findData(int(choice.format)));
    m_passwordEdit->setText(choice.password);
    m_keyFileEdit->setText(choice.keyFilePath);
    if (m_openSafeButton->isEnabled() && choice.target == ImportTarget::OpenSafe)
        m_openSafeButton->setChecked(true);
    else
        m_newSafeButton->setChecked(true);
}

void ImportDialog::ChooseFile()
{
    const QString path = FileDialog::OpenOtherFileName(this, m_fileEdit->text(), AllFilters());
    if (path.isEmpty())
        return;
    // The changed text emits textChanged, which runs DetectFormat; choosing the path already shown
    // emits nothing, so a format picked by hand stays.
    m_fileEdit->setText(path);
}

void ImportDialog::ChooseKeyFile()
{
    const QString path = FileDialog::OpenOtherFileName(this, m_keyFileEdit->text(),
                                                       QStringLiteral("All files (*)"));
    if (!path.isEmpty())
        m_keyFileEdit->setText(path);
}

// Runs on each change of the text, not just after Browse, so a half-typed path that names no file
// must leave the format alone.
void ImportDialog::DetectFormat()
{
    // A pipe or a device named while typing would block the dialog or never end.
    if (!QFileInfo(m_fileEdit->text()).isFile())
        return;
    QFile file(m_fileEdit->text());
    if (!file.open(QIODevice::ReadOnly))
        return;
    const std::optional<ForeignFormat> format = DetectForeignFormat(file.read(kDetectionBytes));
    // An unrecognised file gives -1, and so does a format the box does not offer, such as SafeXml.
    // Either way the current selection stays.
    const int index = format ? m_formatBox->findData(int(*format)) : -1;
    if (index >= 0)
        m_formatBox->setCurrentIndex(index);
}

ForeignFormat ImportDialog::ChosenFormat() const
{
    return ForeignFormat(m_formatBox->currentData().toInt());
}

void ImportDialog::FollowFormat()
{
    // Only a KeePass database is encrypted; the exports of the rest are plain text.
    const bool encrypted = ChosenFormat() == ForeignFormat::Kdbx;
    // Disabled fields keep their texts, so returning to Kdbx brings them back; AcceptFields leaves
    // them out for the other formats.
    m_passwordEdit->setEnabled(encrypted);
    m_keyFileEdit->setEnabled(encrypted);
    m_browseKeyFile->setEnabled(encrypted);
}

bool ImportDialog::AcceptFields()
{
    // Only a blank path is refused. A path to a file that does not exist passes, so the caller
    // must be ready for one. On refusal m_choice keeps its earlier value.
    if (m_fileEdit->text().trimmed().isEmpty()) {
        MessageBox::Error(this, Texts::kNoFileChosen);
        return false;
    }
    const bool encrypted = ChosenFormat() == ForeignFormat::Kdbx;
    // The values follow the member order of ImportChoice; swapping its two credential strings
    // there would still compile and mix them up here. The paths are trimmed, but the password is
    // not, since spaces may belong to it.
    m_choice = {m_fileEdit->text().trimmed(), ChosenFormat(),
                encrypted ? m_passwordEdit->text() : QString(),
                encrypted ? m_keyFileEdit->text().trimmed() : QString(),
                ImportTarget(m_targets->checkedId())};
    HideInputPanel();
    return true;
}
