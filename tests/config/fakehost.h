#pragma once

// A host for the configuration dialog: the live record, a SaveConf that writes it to
// "Zorvik.ini" in the working folder and a LoadConf that reads it back and counts the
// applications, with every call logged in order.

#include "config/confighost.h"

#include <QPixmap>
#include <QStringList>

#include <functional>

namespace zorvik::test {

class FakeConfigHost : public IConfigHost
{
public:
    TSettings settings;
    QStringList calls;       // "SaveConf", "LoadConf"
    TSettings savedRecord;   // the record as SaveConf found it
    TSettings appliedRecord; // the record as LoadConf applied it
    bool saveFails = false;
    std::function<void()> onSave; // runs inside SaveConf, before the file is written
    QList<int> picturesAsked;

    TSettings &ConfigSettings() override { return settings; }
    bool SaveConf() override;
    void LoadConf() override;
    QPixmap TrayItemPicture(int tag) const override;
};

// A first-run record, as the main form builds it.
TSettings FirstRunSettings();

} // namespace zorvik::test
