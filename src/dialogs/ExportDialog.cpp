/*
 * Collects a format, a target path and, for Kdbx alone, a password typed twice. FollowFormat keeps
 * the fields in step with the format: it runs at construction, when the format changes and when
 * SetSafePath gives the safe's path. AcceptFields checks the entries and fills m_choice, which the
 * caller reads through Choice after the dialog is accepted.
 */
#include "dialogs/ExportDialog.h"

#include "dialogs/FileDialog.h"
#include "dialogs/MessageBox.h"
#include "dialogs/RevealAction.h"
#include "resources/HealthTexts.h"
#include "resources/Texts.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The fewest average characters of a format's description the box shows.
constexpr int kNarrowestFormat = 24;

// The suffix a file of the format gets: the first of its filter's patterns.
QString SuffixOf(ForeignFormat format)
{
    const QString filter = InfoOf(format).fileFilter;
    // For a filter such as "Data (*.abc)" the text after "*." is "abc)", and the part before the
    // bracket is "abc". A filter without "*." gives an empty suffix.
    const qsizetype star = filter.indexOf(QLatin1String("*."));
    return star < 0 ? QString() : filter.mid(star + 2).section(u')', 0, 0);
}

QLineEdit *PasswordField(QWidget *dialog, const QString &name)
{
    auto *edit = new QLineEdit(dialog);
    edit->setObjectName(name);
    edit->setEchoMode(QLineEdit::Password);
    new RevealAction(edit);
    return edit;
}

} // namespace

ExportDialog::ExportDialog(QWidget *owner)
    : ModalDialog(owner)
    , m_fileEdit(new QLineEdit(this))
    , m_formatBox(new QComboBox(this))
    , m_passwordEdit(PasswordField(this, QStringLiteral("exportPassword")))
    , m_repeatEdit(PasswordField(this, QStringLiteral("exportRepeatPassword")))
{
    setWindowTitle(Texts::kExportCaption);
    auto *formatLabel = new QLabel(Texts::kForeignFormatLabel, this);
    m_formatBox->setObjectName(QStringLiteral("exportFormat"));
    // Formats that cannot be exported are left out, so a row number says nothing about the format;
    // its value travels as the item's data, where ChosenFormat reads it.
    for (const ForeignFormatInfo &info : ForeignFormats()) {
        if (info.exported)
            m_formatBox->addItem(info.description, int(info.format));
    }
    m_formatBox->setCurrentIndex(m_formatBox->findData(int(ForeignFormat::Kdbx)));
    NameField(formatLabel, m_formatBox);
    // As wide as its longest format where there is room, narrower on a small screen.
    m_formatBox->setMinimumWidth(fontMetrics().averageCharWidth() * kNarrowestFormat);
    Body()->addWidget(formatLabel);
    Body()->addWidget(m_formatBox);

    auto *fileLabel = new QLabel(Texts::kForeignFileLabel, this);
    m_fileEdit->setObjectName(QStringLiteral("exportFile"));
    NameField(fileLabel, m_fileEdit);
    auto *browse = new QPushButton(Texts::kBrowseButton, this);
    browse->setObjectName(QStringLiteral("browseExportFile"));
    auto *row = new QHBoxLayout;
    row->addWidget(m_fileEdit, 1);
    row->addWidget(browse);
    Body()->addWidget(fileLabel);
    Body()->addLayout(row);

    auto *passwordLabel = new QLabel(Texts::kForeignPasswordLabel, this);
    auto *repeatLabel = new QLabel(Texts::kForeignRepeatLabel, this);
    NameField(passwordLabel, m_passwordEdit);
    NameField(repeatLabel, m_repeatEdit);
    WatchInputPanel(m_passwordEdit);
    WatchInputPanel(m_repeatEdit);
    Body()->addWidget(passwordLabel);
    Body()->addWidget(m_passwordEdit);
    Body()->addWidget(repeatLabel);
    Body()->addWidget(m_repeatEdit);
    AddOkCancelButtons();

    connect(browse, &QPushButton::clicked, this, &ExportDialog::ChooseFile);
    connect(m_formatBox, &QComboBox::currentIndexChanged, this, &ExportDialog::FollowFormat);
    // The box got its index before the signal was connected, so the password fields need this
    // first call to match the format.
    FollowFormat();
}

void ExportDialog::SetSafePath(const QString &safePath)
{
    m_safePath = safePath;
    FollowFormat();
}

void ExportDialog::ChooseFile()
{
    const QString path = FileDialog::SaveOtherFileName(this, m_fileEdit->text(),
                                                       InfoOf(ChosenFormat()).fileFilter);
    // An empty path means the file dialog was cancelled, and the path already in the field stays.
    if (!path.isEmpty())
        m_fileEdit->setText(path);
}

ForeignFormat ExportDialog::ChosenFormat() const
{
    return ForeignFormat(m_formatBox->currentData().toInt());
}

void ExportDialog::FollowFormat()
{
    const bool encrypted = ChosenFormat() == ForeignFormat::Kdbx;
    // Disabling keeps the text, so a password typed earlier is there again when the user returns
    // to Kdbx.
    m_passwordEdit->setEnabled(encrypted);
    m_repeatEdit->setEnabled(encrypted);
    // The file offered follows the format while the user has not named one of their own.
    if (m_safePath.isEmpty())
        return;
    const QFileInfo safe(m_safePath);
    const QString current = m_fileEdit->text();
    // With a safe named home, a path ending in home.csv still counts as the one offered and is
    // replaced, while mine.csv is the user's own and stays.
    if (!current.isEmpty() && QFileInfo(current).completeBaseName() != safe.completeBaseName())
        return;
    // Only the last suffix is dropped: a safe my.home.abc is offered as my.home with the format's
    // suffix, in the safe's own folder.
    m_fileEdit->setText(
        safe.dir().filePath(safe.completeBaseName() + u'.' + SuffixOf(ChosenFormat())));
}

bool ExportDialog::AcceptFields()
{
    // Blanks alone count as no file, in line with the trimmed path stored below.
    if (m_fileEdit->text().trimmed().isEmpty()) {
        MessageBox::Error(this, Texts::kNoFileChosen);
        return false;
    }
    const bool encrypted = ChosenFormat() == ForeignFormat::Kdbx;
    // Has to come before the comparison, because two empty fields are equal and would pass it.
    if (encrypted && m_passwordEdit->text().isEmpty()) {
        MessageBox::Error(this, Texts::kExportNeedsPassword);
        return false;
    }
    if (encrypted && m_passwordEdit->text() != m_repeatEdit->text()) {
        MessageBox::Error(this, Texts::kPasswordsNotIdentical);
        return false;
    }
    // Reached only when the checks have passed, so a refused attempt leaves the earlier choice.
    // The password is kept as typed, blanks included, and text left in the disabled fields is not
    // handed on with another format.
    m_choice = {m_fileEdit->text().trimmed(), ChosenFormat(),
                encrypted ? m_passwordEdit->text() : QString()};
    HideInputPanel();
    return true;
}
