// The pages "Dostępne języki" and "Słownik użytkownika".
#include "form2.h"

#include "checklistbox.h"
#include "formbuild.h"
#include "pagecontrol.h"
#include "simplecombo.h"
#include "userdictionaryfile.h"

#include "engine/langs.h"
#include "engine/proofingtools.h"
#include "platform/store/registry.h"
#include "platform/widgets/messagebox.h"
#include "platform/widgets/resourcelibrary.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

namespace zorvik {
namespace {
const QString CountText = QStringLiteral("Liczba wyrazów w słowniku: ");

// The caption of the application's error reports: its title.
QString errorTitle()
{
    const QString title = qApp->property("title").toString();
    return title.isEmpty() ? QApplication::applicationDisplayName() : title;
}

// + checks and - unchecks every enabled item of a check list; each change raises the
// list's itemChanged, as a toggle by the user does.
class CheckAllKeys : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const QString text = static_cast<QKeyEvent *>(event)->text();
        if (text != QLatin1String("+") && text != QLatin1String("-"))
            return false;
        auto *list = static_cast<QListWidget *>(watched);
        const Qt::CheckState state = text == QLatin1String("+") ? Qt::Checked : Qt::Unchecked;
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem *item = list->item(i);
            if (item->flags() & Qt::ItemIsUserCheckable)
                item->setCheckState(state);
        }
        return true;
    }
};
} // namespace

void TForm2::createLanguagesPage()
{
    QWidget *page = TabSheet4;
    Image1 = new QLabel(page);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(16, 16, 36, 24);
    Image1->setScaledContents(true); // stretched
    Label1 = formbuild::label(page, "Label1", {64, 16},
                              QStringLiteral("Wybierz języki które mają być \r\ndostępne w "
                                             "PopUp menu:")
                                  .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    Label6 = formbuild::label(page, "Label6", {232, 16}, QStringLiteral("Wybrane języki: "));
    Label7 = formbuild::label(page, "Label7", {232, 32}, QStringLiteral("Zainstalowane języki: "));
    CheckListBox = new TCheckListBox(13, page);
    CheckListBox->setObjectName(QStringLiteral("CheckListBox"));
    CheckListBox->setGeometry(16, 48, 329, 121);
    CheckListBox->installEventFilter(new CheckAllKeys(CheckListBox));
    connect(CheckListBox, &QListWidget::itemChanged, this, [this] { ClickCheck(); });
    // A selected item shows its flag; the focus alone makes the first item current
    // without selecting it, and shows none.
    connect(CheckListBox, &QListWidget::itemSelectionChanged, this, [this] {
        if (!CheckListBox->selectedItems().isEmpty())
            CheckListBoxClick();
    });
}

void TForm2::createDictionaryPage()
{
    QWidget *page = TabSheet5;
    DictCombo = new TSimpleCombo(page);
    DictCombo->setObjectName(QStringLiteral("DictCombo"));
    DictCombo->setGeometry(8, 16, 153, 161);
    AddButton = new QToolButton(page);
    AddButton->setObjectName(QStringLiteral("AddButton"));
    AddButton->setGeometry(200, 24, 73, 25);
    AddButton->setText(QStringLiteral("Dodaj"));
    AddButton->setEnabled(false);
    DelButton = new QToolButton(page);
    DelButton->setObjectName(QStringLiteral("DelButton"));
    DelButton->setGeometry(200, 64, 73, 25);
    DelButton->setText(QStringLiteral("Usuń"));
    for (QToolButton *b : {AddButton, DelButton})
        b->setFocusPolicy(Qt::NoFocus); // speed buttons
    Label8 = formbuild::label(page, "Label8", {176, 112}, CountText + QLatin1Char('0'));
    DictMessage = new QLabel(page);
    DictMessage->setObjectName(QStringLiteral("DictMessage"));
    DictMessage->setGeometry(176, 132, 176, 45);
    DictMessage->setWordWrap(true);
    DictMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    DictMessage->hide();
    connect(DictCombo, &TSimpleCombo::changed, this, &TForm2::DictComboChange);
    connect(AddButton, &QToolButton::clicked, this, &TForm2::AddButtonClick);
    connect(DelButton, &QToolButton::clicked, this, &TForm2::DelButtonClick);
}

void TForm2::fillLanguagesAndDictionary()
{
    // 1.
    platform::Registry registry;
    int installedCount = 0;
    QString lastDictionary;
    // 2. One item per language; a language without its key cannot be chosen.
    // The rows are in the Polish order of the names; each knows its language's index.
    CheckListBox->blockSignals(true);
    for (const int j : LanguagesInPolishOrder()) {
        const TLanguage id = LanguageIds[j];
        auto *item = new QListWidgetItem(LanguageName(id) + QLatin1Char(' ') + QString::number(id),
                                         CheckListBox);
        item->setData(LanguageIndexRole, j);
        item->setCheckState(Qt::Unchecked);
        const platform::RegistryKey key = registry.openKey(SpellingKeyPath(id));
        if (key) {
            ++installedCount;
            lastDictionary = key.readString(QString::fromUtf16(DictionaryValueName));
        } else {
            // Disabled: greyed, and the user cannot toggle it (code still can).
            item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
            item->setForeground(palette().brush(QPalette::Disabled, QPalette::Text));
        }
    }
    // 3. The user dictionary's registered name (a relative one counts as none).
    platform::RegistryKey custom = OpenCustomDictionariesKey(registry);
    if (custom)
        DictFileName =
            RegisteredPath(custom.readString(QString::fromUtf16(UserDictionaryValueName)));
    // 4. None registered: the default file, beside the last installed language's main
    // dictionary (or in the user's data folder), made when missing and recorded.
    if (DictFileName.isEmpty() && installedCount > 0) {
        DictFileName = DefaultUserDictionaryFor(lastDictionary);
        EnsureUserDictionary(DictFileName);
        if (custom)
            custom.writeString(QString::fromUtf16(UserDictionaryValueName), DictFileName);
    }
    // 5. The words. A file that is there but cannot be read is never replaced: the
    // list stays empty and cannot be edited.
    m_dictBase.clear();
    if (installedCount > 0 && !DictFileName.isEmpty()) {
        const TUserDictionaryRead read = ReadUserDictionary(DictFileName);
        if (read.readable)
            m_dictBase = read.lines;
        else if (read.exists)
            lockDictionary(QStringLiteral("Nie można odczytać pliku słownika:\n") + DictFileName);
    } else {
        // Without an installed language there is no file to keep the words in.
        lockDictionary(QStringLiteral("Słownik użytkownika jest niedostępny: brak "
                                      "zainstalowanych języków."));
    }
    DictCombo->setItems(m_dictBase);
    // 6.
    updateDictCount();
    // 7, 8.
    custom.close();
    Label7->setText(QStringLiteral("Zainstalowane języki: ") + QString::number(installedCount));
    Label7->adjustSize();
    // 9.
    const TSettings &s = m_host.ConfigSettings();
    for (int j = 1; j <= LanguageCount; ++j) {
        if (s.Languages[static_cast<std::size_t>(j - 1)] != 0)
            LanguageItem(j)->setCheckState(Qt::Checked);
    }
    CheckListBox->blockSignals(false);
    // 10.
    ClickCheck();
}

QListWidgetItem *TForm2::LanguageItem(int index) const
{
    for (int row = 0; row < CheckListBox->count(); ++row) {
        QListWidgetItem *item = CheckListBox->item(row);
        if (item->data(LanguageIndexRole).toInt() == index)
            return item;
    }
    return nullptr;
}

std::uint8_t TForm2::CountCheckedLanguages() const
{
    int count = 0;
    for (int i = 0; i < CheckListBox->count(); ++i) {
        if (CheckListBox->item(i)->checkState() == Qt::Checked)
            ++count;
    }
    return static_cast<std::uint8_t>(count);
}

void TForm2::ClickCheck()
{
    Label6->setText(QStringLiteral("Wybrane języki: ") + QString::number(CountCheckedLanguages()));
    Label6->adjustSize();
}

void TForm2::CheckListBoxClick()
{
    // The flag follows a real selection, not the row that focus alone makes current.
    const QList<QListWidgetItem *> selected = CheckListBox->selectedItems();
    const QListWidgetItem *item = selected.isEmpty() ? nullptr : selected.constFirst();
    if (!item || !m_resourceLib)
        return;
    const int s = item->data(LanguageIndexRole).toInt();
    const QString name = QStringLiteral("F") + QString::number(LanguageIds[s]);
    const QPixmap flag = m_resourceLib->bitmap(name);
    if (flag.isNull()) {
        // Image1 keeps its picture.
        platform::MessageBox::show({this, QStringLiteral("Nie znaleziono zasobu ") + name,
                                    errorTitle(), platform::MessageBox::Icon::Error,
                                    platform::MessageBox::Buttons::Ok});
        return;
    }
    Image1->setPixmap(flag);
}

void TForm2::lockDictionary(const QString &reason)
{
    m_dictLocked = true;
    DictMessage->setText(reason);
    DictMessage->setToolTip(DictFileName);
    DictMessage->show();
    AddButton->setEnabled(false);
    DelButton->setEnabled(false);
    DictCombo->edit()->setReadOnly(true);
}

void TForm2::DictComboChange()
{
    if (m_dictLocked)
        return;
    AddButton->setEnabled(!DictCombo->text().isEmpty());
}

void TForm2::updateDictCount()
{
    Label8->setText(CountText + QString::number(DictCombo->count()));
    Label8->adjustSize();
}

void TForm2::AddButtonClick()
{
    if (m_dictLocked)
        return;
    const QString word = DictCombo->text();
    if (word.isEmpty() || DictCombo->items().contains(word))
        return;
    DictCombo->addItem(word);
    DictCombo->setText(QString());
    updateDictCount();
    DictModified = true;
}

void TForm2::DelButtonClick()
{
    if (m_dictLocked)
        return;
    const int k = DictCombo->itemIndex();
    DictCombo->removeItem(k);
    updateDictCount();
    DictModified = true;
    if (DictCombo->count() > k)
        DictCombo->setItemIndex(k);
}

bool TForm2::saveDictionary()
{
    if (m_dictLocked)
        return true; // the list was not loaded: the file is left as it is
    // Words the engine added since the list was read are kept; a file that cannot be
    // read now is not replaced.
    const TUserDictionaryRead now = ReadUserDictionary(DictFileName);
    if (now.exists && !now.readable) {
        platform::MessageBox::show({this,
                                    QStringLiteral("Nie można odczytać pliku \"%1\".\r"
                                                   "Słownik nie został zapisany.")
                                        .arg(DictFileName),
                                    errorTitle(), platform::MessageBox::Icon::Error,
                                    platform::MessageBox::Buttons::Ok});
        return false;
    }
    if (now.readable) {
        for (const QString &word : WordsAddedMeanwhile(DictCombo->items(), m_dictBase, now.lines))
            DictCombo->addItem(word);
        updateDictCount();
    }
    QString error;
    if (!WriteUserDictionary(DictFileName, DictCombo->items(), &error)) {
        platform::MessageBox::show(
            {this, QStringLiteral("Nie można utworzyć pliku \"%1\".\r%2").arg(DictFileName, error),
             errorTitle(), platform::MessageBox::Icon::Error, platform::MessageBox::Buttons::Ok});
        return false;
    }
    m_dictBase = DictCombo->items();
    return true;
}

} // namespace zorvik
