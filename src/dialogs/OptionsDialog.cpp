/*
 * Edits the password generator's settings and, where the caller asks for them, further groups
 * shown in a side column. The methods that add a group run before exec(), because the column
 * layout is chosen just before the dialog is first shown. They keep pointers to the caller's own
 * variables, which must therefore outlive the dialog's use. OK checks the one field that can be
 * refused and then writes the values back; a null pointer there means that its group was never
 * added.
 */
#include "dialogs/OptionsDialog.h"

#include "dialogs/GeneratorChoices.h"
#include "dialogs/HealthOptions.h"
#include "dialogs/StorableField.h"
#include "resources/Texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Any non-zero value checks the box, so the settings' numeric flags can be passed as they are.
QCheckBox *MakeClassBox(QWidget *parent, const QString &text, const QString &name, quint32 on)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(name);
    box->setChecked(on != 0);
    return box;
}

// The category field's label as a message names it: "Category of the keyring's secrets".
QString KeyringCategoryName()
{
    // A label such as "&Group:" gives "Group": the mnemonic mark and one closing colon are
    // dropped, so the name reads well inside a sentence.
    QString name = QString(Texts::kKeyringCategoryLabel).remove(u'&');
    if (name.endsWith(u':'))
        name.chop(1);
    return name;
}

} // namespace

OptionsDialog::OptionsDialog(QWidget *owner, GeneratorSettings &settings)
    : ModalDialog(owner)
    , m_settings(settings)
{
    setWindowTitle(Texts::kOptionsCaption);
    // Settings edited by hand outside the program show as the nearest ones it can store.
    const GeneratorSettings shown = settings.Normalized();

    auto *group = new QGroupBox(Texts::kGeneratingParameters, this);
    group->setObjectName(QStringLiteral("generatingParameters"));
    auto *lengthLabel = new QLabel(Texts::kPasswordLengthLabel, group);
    lengthLabel->setObjectName(QStringLiteral("passwordLengthLabel"));
    m_lengthBox = new QComboBox(group);
    m_lengthBox->setObjectName(QStringLiteral("passwordLength"));
    NameField(lengthLabel, m_lengthBox);
    for (quint32 length = GeneratorSettings::kMinimumLength;
         length <= GeneratorSettings::kMaximumLength; ++length)
        m_lengthBox->addItem(QString::number(length));
    // Rows start at the minimum length, so a row's index is the length less that minimum: were the
    // minimum 4, length 10 would be row 6. This needs the normalized copy, as a length outside the
    // range has no row.
    m_lengthBox->setCurrentIndex(int(shown.length - GeneratorSettings::kMinimumLength));
    m_upperBox = MakeClassBox(group, Texts::kUseUpperCase, QStringLiteral("useUpperCase"),
                              shown.useUpperCase);
    m_lowerBox = MakeClassBox(group, Texts::kUseLowerCase, QStringLiteral("useLowerCase"),
                              shown.useLowerCase);
    m_digitsBox
        = MakeClassBox(group, Texts::kUseDigits, QStringLiteral("useDigits"), shown.useDigits);
    // The clicked signal comes from the user's clicks and not from setChecked, so checking a box
    // again in the handler does not call the handler a second time.
    for (QCheckBox *box : {m_upperBox, m_lowerBox, m_digitsBox})
        connect(box, &QCheckBox::clicked, this, [this, box] { KeepOneClassChecked(box); });

    auto *column = new QVBoxLayout(group);
    column->addWidget(lengthLabel);
    column->addWidget(m_lengthBox);
    column->addWidget(m_upperBox);
    column->addWidget(m_lowerBox);
    column->addWidget(m_digitsBox);
    m_choices = new GeneratorChoices(group, shown);
    column->addWidget(m_choices);
    // The generator on the left, the window's own choices in a column on its right, so
    // the dialog stays wider than tall.
    m_columns = new QHBoxLayout;
    m_columns->addWidget(group, 0, Qt::AlignTop);
    m_side = new QVBoxLayout;
    // This stretch stays the last item of the column. AddToSide inserts in front of it, and
    // Initialize takes a count above 1 to mean that something was added.
    m_side->addStretch(1);
    m_columns->addLayout(m_side);
    Body()->addLayout(m_columns);
    AddOkCancelButtons();
}

void OptionsDialog::Initialize()
{
    // On a screen too narrow for the two columns side by side, the window's own choices go
    // under the generator's.
    const QScreen *shown = screen();
    // Without a screen the room counts as 0, so a dialog with anything in its side column is
    // stacked.
    const int room = shown ? shown->availableSize().width() : 0;
    // The minimum width is compared, not the preferred one, so the columns are stacked only when
    // they could not fit even at their narrowest. A minimum of 900 on a screen 800 wide goes top
    // to bottom.
    if (m_side->count() > 1 && m_columns->minimumSize().width() > room)
        m_columns->setDirection(QBoxLayout::TopToBottom);
}

OptionsDialog::OptionsDialog(QWidget *owner, GeneratorSettings &settings, bool &strongNewSafes,
                             quint32 &lockMinutes, quint32 mostMinutes)
    : OptionsDialog(owner, settings)
{
    // The delegated constructor has already built the columns and the buttons, which both calls
    // and the Tab order below rely on.
    AddNewSafesGroup(strongNewSafes);
    AddLockBox(lockMinutes, mostMinutes);
    // Made after the buttons, they still come before them in the Tab order.
    setTabOrder(m_choices->LastField(), m_strongBox);
    setTabOrder(m_strongBox, m_lockBox);
    // Found by the object name that AddOkCancelButtons gives it; each group added later moves OK
    // behind its own last field in the same way.
    if (auto *ok = findChild<QWidget *>(QStringLiteral("ok")))
        setTabOrder(m_lockBox, ok);
}

void OptionsDialog::AddNewSafesGroup(bool &strongNewSafes)
{
    m_strongNewSafes = &strongNewSafes;
    auto *group = new QGroupBox(Texts::kNewSafesGroup, this);
    group->setObjectName(QStringLiteral("newSafes"));
    group->setAccessibleName(Texts::kNewSafesGroup);
    m_strongBox = new QCheckBox(Texts::kStrongNewSafes, group);
    m_strongBox->setObjectName(QStringLiteral("strongNewSafes"));
    m_strongBox->setAccessibleName(Texts::kStrongNewSafes);
    m_strongBox->setChecked(strongNewSafes);
    auto *column = new QVBoxLayout(group);
    column->addWidget(m_strongBox);
    AddToSide(group);
}

void OptionsDialog::AddLockBox(quint32 &lockMinutes, quint32 mostMinutes)
{
    m_lockMinutes = &lockMinutes;
    auto *label = new QLabel(Texts::kLockAfterLabel, this);
    label->setObjectName(QStringLiteral("lockMinutesLabel"));
    m_lockBox = new QSpinBox(this);
    m_lockBox->setObjectName(QStringLiteral("lockMinutes"));
    m_lockBox->setRange(0, int(mostMinutes));
    // Limited while still unsigned, so a huge stored number cannot turn negative in the cast. With
    // a most of 60, a stored 90 shows as 60, and OK then stores 60.
    m_lockBox->setValue(int(std::min(lockMinutes, mostMinutes)));
    // Named by its label, never by the minutes it holds.
    NameField(label, m_lockBox);
    AddToSide(label);
    AddToSide(m_lockBox);
}

void OptionsDialog::AddKeyringGroup(bool &enabled, bool &saveAtOnce, QString &category,
                                    const QString &status)
{
    // The three references are written only by AcceptFields, so Cancel leaves the caller's values
    // alone. The status text is just displayed.
    m_keyringEnabled = &enabled;
    m_keyringSaveAtOnce = &saveAtOnce;
    m_keyringCategory = &category;
    auto *group = new QGroupBox(Texts::kKeyringGroup, this);
    group->setObjectName(QStringLiteral("keyring"));
    m_keyringBox = MakeClassBox(group, Texts::kActAsKeyring, QStringLiteral("keyringEnabled"),
                                enabled ? 1 : 0);
    m_saveAtOnceBox = MakeClassBox(group, Texts::kSaveOtherProgramsChanges,
                                   QStringLiteral("keyringSaveAtOnce"), saveAtOnce ? 1 : 0);
    auto *label = new QLabel(Texts::kKeyringCategoryLabel, group);
    m_categoryEdit = new QLineEdit(category, group);
    m_categoryEdit->setObjectName(QStringLiteral("keyringCategory"));
    NameField(label, m_categoryEdit);
    auto *statusLabel = new QLabel(status, group);
    statusLabel->setObjectName(QStringLiteral("keyringStatus"));
    statusLabel->setWordWrap(true);
    auto *column = new QVBoxLayout(group);
    column->addWidget(m_keyringBox);
    column->addWidget(m_saveAtOnceBox);
    column->addWidget(label);
    column->addWidget(m_categoryEdit);
    column->addWidget(statusLabel);
    AddToSide(group);
    // The lock box exists only with the longer constructor; without it the chain simply starts at
    // the first keyring box.
    if (m_lockBox)
        setTabOrder(m_lockBox, m_keyringBox);
    setTabOrder(m_keyringBox, m_saveAtOnceBox);
    setTabOrder(m_saveAtOnceBox, m_categoryEdit);
    if (auto *ok = findChild<QWidget *>(QStringLiteral("ok")))
        setTabOrder(m_categoryEdit, ok);
}

void OptionsDialog::AddHealthGroup(bool &keepOldPasswords, QString &breachList)
{
    m_health = new HealthOptions(this, keepOldPasswords, breachList);
    AddToSide(m_health);
    // Follows the last field added so far: the category if there is a keyring group, otherwise the
    // lock box, which may be null. The keyring group therefore has to be added before this one, or
    // the Tab chain would not run through both in order. The cast gives both branches a common
    // pointer type.
    QWidget *previous = m_keyringBox ? static_cast<QWidget *>(m_categoryEdit) : m_lockBox;
    if (previous)
        setTabOrder(previous, m_health->FirstField());
    if (auto *ok = findChild<QWidget *>(QStringLiteral("ok")))
        setTabOrder(m_health->LastField(), ok);
}

// Widgets stack in the order of the calls: the first goes in at index 0, when the stretch is
// alone, and the next at index 1.
void OptionsDialog::AddToSide(QWidget *widget)
{
    // Before the stretch that keeps the column at the top.
    m_side->insertWidget(m_side->count() - 1, widget);
}

void OptionsDialog::KeepOneClassChecked(QCheckBox *clicked)
{
    // The clicked box has already changed state here. If none is checked, it was the last one on,
    // so checking it again keeps at least one kind of character for the generator.
    if (!m_upperBox->isChecked() && !m_lowerBox->isChecked() && !m_digitsBox->isChecked())
        clicked->setChecked(true);
}

bool OptionsDialog::AcceptFields()
{
    // The category's name goes into the safe: a character it cannot store keeps the dialog
    // open with that character selected, before anything is taken.
    if (m_keyringEnabled && !IsStorableField(this, m_categoryEdit, KeyringCategoryName()))
        return false;
    // Reverses the constructor's mapping from length to row: with a minimum of 4, row 6 gives 10
    // again.
    m_settings.length = quint32(m_lengthBox->currentIndex()) + GeneratorSettings::kMinimumLength;
    m_settings.useUpperCase = m_upperBox->isChecked() ? 1 : 0;
    m_settings.useLowerCase = m_lowerBox->isChecked() ? 1 : 0;
    m_settings.useDigits = m_digitsBox->isChecked() ? 1 : 0;
    m_choices->Store(m_settings);
    if (m_health)
        m_health->Store();
    if (m_strongNewSafes)
        *m_strongNewSafes = m_strongBox->isChecked();
    if (m_lockMinutes)
        *m_lockMinutes = quint32(m_lockBox->value());
    if (m_keyringEnabled) {
        *m_keyringEnabled = m_keyringBox->isChecked();
        *m_keyringSaveAtOnce = m_saveAtOnceBox->isChecked();
        // A category of nothing but spaces is trimmed to empty and leaves the caller's earlier
        // name in place, though the two check boxes are still stored.
        const QString category = m_categoryEdit->text().trimmed();
        if (!category.isEmpty())
            *m_keyringCategory = category;
    }
    return true;
}
