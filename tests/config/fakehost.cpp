#include "fakehost.h"

#include <QPainter>

namespace zorvik::test {

bool FakeConfigHost::SaveConf()
{
    calls << QStringLiteral("SaveConf");
    // savedRecord is set before onSave runs.
    savedRecord = settings;
    if (onSave)
        onSave();
    // A forced failure still logs and runs the hook, but leaves the file untouched.
    if (saveFails)
        return false;
    QString error;
    return writeSettingsFile(QStringLiteral("Zorvik.ini"), settings.toBytes(), &error);
}

void FakeConfigHost::LoadConf()
{
    calls << QStringLiteral("LoadConf");
    const SettingsFileRead read = readSettingsFile(QStringLiteral("Zorvik.ini"));
    // An unreadable file, or one whose size differs from SettingsSize, leaves settings as they
    // were; appliedRecord is still set.
    if (read.readable && read.bytes.size() == qsizetype(SettingsSize))
        settings.fromBytes(read.bytes);
    appliedRecord = settings;
}

QPixmap FakeConfigHost::TrayItemPicture(int tag) const
{
    // The override is const, so recording the tag needs the cast.
    const_cast<FakeConfigHost *>(this)->picturesAsked << tag;
    // A 16 x 16 picture whose colour names its tag.
    QPixmap pixmap(16, 16);
    // For example, tag 3 gives red 30.
    pixmap.fill(QColor(10 * tag, 200, 100));
    return pixmap;
}

TSettings FirstRunSettings()
{
    TSettings s;
    s.MonitorClipboard = true;
    s.ShowHints = true;
    s.Reserved10 = 200;
    s.TrayDefaultItem = 255;
    s.LogoTextColor = clWhite;
    s.LogoBackColor = clLime;
    s.PopTextColor = clWindowText;
    s.PopBackColor = clWindow;
    s.PopMisspelledColor = clRed;
    s.EditTextColor = clWindowText;
    s.EditBackColor = clWindow;
    s.ListTextColor = clWindowText;
    s.ListBackColor = clWindow;
    s.PopFontSize = 9;
    s.EditFontSize = 8;
    s.ListFontSize = 9;
    s.WordOkSound.setText(QStringLiteral("WordOk.wav"));
    s.TextOkSound.setText(QStringLiteral("TekstOk.wav"));
    s.ClipboardSound.setText(QStringLiteral("ClipBoard.wav"));
    s.SoundOnWordOk = s.SoundOnTextOk = s.SoundOnClipboard = true;
    s.IgnoreLinePrefixes.setText(QStringLiteral(">|"));
    s.DefaultLanguage = NoDefaultLanguage;
    return s;
}

} // namespace zorvik::test
