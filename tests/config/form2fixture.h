#pragma once

// A dialog on a fake host, with the program's resource library, message boxes answered
// and recorded, and the dialog's module state reset.

#include "config/form2.h"
#include "fakehost.h"

#include "platform/widgets/messagebox.h"
#include "platform/widgets/resourcelibrary.h"
#include "support/testenv.h"

#include <QFile>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zorvik::test {

class Form2Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TResourceLibrary::setFolder(buildPath(QStringLiteral("bin")));
        platform::MessageBox::setHandler([this](const platform::MessageBox::Request &r) {
            boxes.push_back(r);
            return platform::MessageBox::Ok;
        });
        TForm2::DictFileName.clear();
        TForm2::DictModified = false;
        host.settings = FirstRunSettings();
        QFile::remove(QStringLiteral("Zorvik.ini"));
    }
    void TearDown() override
    {
        dialog.reset();
        platform::MessageBox::setHandler({});
        TResourceLibrary::setFolder({});
    }
    // Opens the dialog on the host's record (FormShow runs as it is shown).
    TForm2 &open()
    {
        dialog = std::make_unique<TForm2>(host);
        dialog->show();
        return *dialog;
    }

    FakeConfigHost host;
    std::unique_ptr<TForm2> dialog;
    std::vector<platform::MessageBox::Request> boxes;
};

} // namespace zorvik::test
