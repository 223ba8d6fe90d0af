// The main form's settings: the first-run record, LoadConf and SaveConf, and applying
// the record to the window.
#include "form1.h"

#include <algorithm>

#include "engine/langs.h"
#include "engine/proofingtools.h"
#include "platform/store/registry.h"
#include "platform/widgets/messagebox.h"
#include "platform/widgets/syscolor.h"

#include <QListWidget>
#include <QTextEdit>

namespace zorvik {
namespace {
using platform::MessageBox;

const QString Informacja = QStringLiteral("Informacja");
} // namespace

bool TForm1::LangIsInRegistry(std::uint16_t language) const
{
    const platform::Registry registry;
    return LanguageKeyExists(registry, language);
}

void TForm1::buildFirstRunRecord()
{
    Settings.Languages.fill(0);
    Settings.DefaultLanguage = 0;
    Settings.Reserved971 = 0;
    Settings.PopFontSize = static_cast<std::uint8_t>(designPopFontSize());
    Settings.ListFontSize = static_cast<std::uint8_t>(designListFontSize());
    Settings.EditFontSize = static_cast<std::uint8_t>(designEditFontSize());
    Settings.PopTextColor = DesignPopTextColor;
    Settings.PopBackColor = DesignPopBackColor;
    Settings.ListTextColor = DesignListTextColor;
    Settings.ListBackColor = DesignListBackColor;
    Settings.EditTextColor = DesignEditTextColor;
    Settings.EditBackColor = DesignEditBackColor;
    Settings.PopMisspelledColor = clRed;
    Settings.FirstRunDate = toSettingsDate(QDateTime::currentDateTime());
    Settings.CorrectedWordCount = 0;
    Settings.ClipboardChangeCount = 0;
    Settings.RunCount = 0;
    Settings.EditorVisible = false;
    Settings.EditorWidth = 200;
    Settings.TrayDefaultItem = 255;
    Settings.Reserved10 = 200;
    Settings.MonitorClipboard = true;
    Settings.ShowHints = true;
    Settings.LogoBackColor = clLime;
    Settings.LogoTextColor = clWhite;
    Settings.TextOkSound.setText(QStringLiteral("TekstOk.wav"));
    Settings.WordOkSound.setText(QStringLiteral("WordOk.wav"));
    Settings.ClipboardSound.setText(QStringLiteral("ClipBoard.wav"));
    Settings.SoundOnTextOk = true;
    Settings.SoundOnClipboard = true;
    Settings.SoundOnWordOk = true;
    Settings.IgnoreLinePrefixes.setText(QStringLiteral(">|"));
}

void TForm1::LoadConf()
{
    const QString path = QString::fromUtf16(SettingsFileName);
    const SettingsFileRead file = readSettingsFile(path);
    const bool whole = file.readable && file.bytes.size() >= static_cast<qsizetype>(SettingsSize);
    if (m_settingsLoaded && (m_recordUnsaved || !whole)) {
        // A reload after a failed save, or one that finds no whole file: the record in
        // memory holds the user's latest settings, so it stays and is applied as it is.
        qCWarning(lcMonitor, "%s %s; the settings in memory stay", qUtf8Printable(path),
                  m_recordUnsaved ? "holds older settings (the last save failed)"
                                  : "is missing or unreadable");
        applySettings();
        return;
    }
    m_settingsLoaded = true;
    if (!file.exists) {
        // First run: build the record, write it, and read it back like any file.
        buildFirstRunRecord();
        if (SaveConf() && readSettingsFile(path).exists)
            LoadConf();
        else
            applySettings();
        applyDefaultTrayItem();
        applyHints();
        return;
    }
    if (!whole) {
        // Not a record this program wrote whole: what it holds lies over first-run
        // values rather than zeros; the file itself is rewritten only by the next save.
        qCWarning(lcMonitor, "%s holds %lld of %zu bytes%s; the rest takes first-run values",
                  qUtf8Printable(path), static_cast<long long>(file.bytes.size()), SettingsSize,
                  file.readable ? "" : " (unreadable)");
        buildFirstRunRecord();
    }
    Settings.fromBytes(file.bytes);
    applySettings();
}

void TForm1::applySettings()
{
    // Window: the editor keeps its width; positions are signed, so that a window
    // saved partly left of or above the screen comes back there. They are the client
    // area's, as the save takes them.
    dockPanels();
    resize(Settings.EditorWidth + Panel1->width() + PicPanelWidth, height());
    setWindowPlace(QPoint(static_cast<std::int16_t>(Settings.WindowLeft),
                          static_cast<std::int16_t>(Settings.WindowTop)));
    dockPanels();

    applyTextAppearance();

    // Languages whose proofing tools are gone leave the offer; the default stays the
    // same language wherever that puts it (none when it is the one gone).
    {
        const platform::Registry registry;
        const std::uint16_t defaultLanguage = Settings.defaultLanguageId();
        bool dropped = false;
        for (int i = 1; i <= LanguageCount; ++i) {
            std::uint16_t &offered = Settings.Languages[static_cast<std::size_t>(i - 1)];
            if (offered != 0 && !LanguageKeyExists(registry, LanguageIds[i])) {
                offered = 0;
                dropped = true;
            }
        }
        if (dropped)
            Settings.setDefaultLanguageId(defaultLanguage);
    }

    buildLanguageSlots();
    applyTrayState();

    applyDefaultTrayItem();
    applyHints();
    preloadChosenLanguage();
}

void TForm1::preloadDictionaries()
{
    if (!m_preload)
        m_preload = std::make_unique<DictionaryPreload>();
    preloadChosenLanguage();
}

void TForm1::prepareDictionaryImages(std::vector<proofing::TImageTask> tasks)
{
    if (m_images)
        return;
    // The chosen language's image first: the next text is checked in it.
    std::stable_partition(tasks.begin(), tasks.end(), [this](const proofing::TImageTask &t) {
        return t.language == defaultLanguageId();
    });
    m_images = std::make_unique<ImagePreparation>();
    connect(m_images.get(), &ImagePreparation::buildingChanged, this,
            [this] { showWatchState(); });
    m_images->start(std::move(tasks));
}

void TForm1::stopImagePreparation()
{
    if (m_images)
        m_images->cancel();
}

void TForm1::preloadChosenLanguage()
{
    if (m_preload)
        m_preload->prepare(defaultLanguageId());
}

void TForm1::applyHints()
{
    m_hintsEnabled = Settings.ShowHints;
}

bool TForm1::SaveConf()
{
    return writeRecord(true);
}

bool TForm1::SaveConfAtEnd()
{
    return writeRecord(false);
}

bool TForm1::writeRecord(bool failureInBox)
{
    // The editor's width is taken while the panel shows it; a collapsed panel keeps
    // the width it had, so that the next show brings it back.
    dockPanels();
    Settings.EditorWidth = static_cast<std::uint16_t>(editorWidthToKeep());
    Settings.WindowLeft = static_cast<std::uint16_t>(windowPlace().x());
    Settings.WindowTop = static_cast<std::uint16_t>(windowPlace().y());

    QString error;
    m_recordUnsaved =
        !writeSettingsFile(QString::fromUtf16(SettingsFileName), Settings.toBytes(), &error);
    if (!m_recordUnsaved)
        return true;
    qCWarning(lcMonitor, "cannot write the settings: %s", qUtf8Printable(error));
    if (!failureInBox)
        return false;
    MessageBox::information(
        nullptr, QStringLiteral("Nie udało się zapisać ustawień w pliku Zorvik.ini.\r") + error,
        Informacja);
    return false;
}

} // namespace zorvik
