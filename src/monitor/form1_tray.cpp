// The tray icon and its popup menu: the items, the language slots, the icon state.
#include "form1.h"

#include "engine/langs.h"
#include "platform/resourcelibrary.h"

#include <QAction>
#include <QActionGroup>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

namespace zorvik {
namespace {
QIcon applicationIcon()
{
    return QIcon(QStringLiteral(":/program/ICON/MAINICON"));
}
QIcon disabledIcon()
{
    return QIcon(QStringLiteral(":/program/ICON/ZDISICO"));
}
} // namespace

int TForm1::tagOf(const QAction *action)
{
    return action->data().toInt();
}

void TForm1::createTrayMenu()
{
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    auto item = [this](const char *name, const QString &caption, int tag) {
        QAction *action = PopupMenu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        action->setData(tag);
        return action;
    };
    KontrolujSchowek = item("KontrolujSchowek", QStringLiteral("Kontroluj &Schowek"), 0);
    KontrolujSchowek->setCheckable(true);
    KontrolujSchowek->setChecked(true);

    LanguageMenu = new QMenu(QStringLiteral("Określ &język"), PopupMenu);
    LanguageMenu->setObjectName(QStringLiteral("LanguageMenu"));
    Okreljzyk1 = LanguageMenu->menuAction();
    Okreljzyk1->setObjectName(QStringLiteral("Okreljzyk1"));
    Okreljzyk1->setData(1);
    PopupMenu->addAction(Okreljzyk1);
    LanguageGroup = new QActionGroup(LanguageMenu);
    LanguageGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    for (std::size_t n = 0; n < LanguageSlots.size(); ++n) {
        QAction *slot =
            LanguageMenu->addAction(n == 0 ? QStringLiteral("Nie wybrano języka") : QString());
        slot->setObjectName(QStringLiteral("j%1").arg(n));
        slot->setData(1);
        slot->setCheckable(true);
        LanguageGroup->addAction(slot);
        if (n == 0) {
            slot->setChecked(true);
            slot->setEnabled(false);
        } else {
            slot->setVisible(false);
        }
        LanguageSlots[n] = slot;
    }

    Opcje1 = item("Opcje1", QStringLiteral("&Opcje"), 2);
    About1 = item("About1", QStringLiteral("O &programie"), 3);
    N2 = PopupMenu->addSeparator();
    N2->setObjectName(QStringLiteral("N2"));
    N2->setData(255);
    Zamknij1 = item("Zamknij1", QStringLiteral("Zam&knij"), 4);
    PopupMenu->setDefaultAction(Zamknij1);

    TrayIcon = new QSystemTrayIcon(this);
    TrayIcon->setObjectName(QStringLiteral("TrayIcon"));
    TrayIcon->setIcon(applicationIcon());
    TrayIcon->setToolTip(QStringLiteral("Zorvik - Status: Aktywny"));
    TrayIcon->setContextMenu(PopupMenu);
}

void TForm1::buildLanguageSlots()
{
    // The language submenu: one slot per offered language, at most seven; further
    // entries stay in the record but get no slot.
    std::size_t n = 0;
    {
        auto library = TResourceLibrary::load(QString::fromUtf16(ZorvikLibraryName));
        for (int i = 1; i <= LanguageCount && n < LanguageSlots.size(); ++i) {
            if (Settings.Languages[static_cast<std::size_t>(i - 1)] == 0)
                continue;
            QAction *slot = LanguageSlots[n];
            slot->setVisible(true);
            slot->setEnabled(true);
            slot->setText(LanguageName(LanguageIds[i]));
            slot->setData(static_cast<int>(10 + n));
            FlagBitmaps[n] =
                library ? library->bitmap(QStringLiteral("F%1").arg(LanguageIds[i])) : QPixmap();
            slot->setIcon(QIcon(FlagBitmaps[n]));
            slot->setChecked(n == Settings.DefaultLanguage);
            ++n;
        }
    }
    if (n == 0) {
        QAction *slot = LanguageSlots[0];
        slot->setVisible(true);
        slot->setEnabled(false);
        slot->setText(QStringLiteral("Nie określono języka"));
        slot->setData(1);
        slot->setIcon(QIcon());
        Settings.DefaultLanguage = NoDefaultLanguage;
        n = 1;
    }
    for (std::size_t k = n; k < LanguageSlots.size(); ++k) {
        LanguageSlots[k]->setVisible(false);
        LanguageSlots[k]->setChecked(false);
    }
    if (!LanguageGroup->checkedAction())
        Settings.DefaultLanguage = NoDefaultLanguage;
}

void TForm1::applyTrayState()
{
    if (Settings.MonitorClipboard) {
        KontrolujSchowek->setChecked(true);
        TrayAnimated = !Settings.NoTrayAnimation;
        TrayIcon->setIcon(applicationIcon());
        TrayIcon->setToolTip(QStringLiteral("Zorvik - Status: Aktywny"));
    } else {
        KontrolujSchowek->setChecked(false);
        TrayAnimated = false;
        TrayIcon->setIcon(disabledIcon());
        TrayIcon->setToolTip(QStringLiteral("Zorvik - Status: Nieaktywny"));
    }
    TrayIcon->show();
}

void TForm1::applyDefaultTrayItem()
{
    const QList<QAction *> items = PopupMenu->actions();
    for (int k = 0; k < 6 && k < items.size(); ++k) {
        if (tagOf(items[k]) == Settings.TrayDefaultItem) {
            PopupMenu->setDefaultAction(items[k]);
            return;
        }
    }
}

} // namespace zorvik
