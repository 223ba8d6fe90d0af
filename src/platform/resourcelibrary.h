#pragma once

// The resource libraries Zorvik.dll (pictures) and About.dll (advertisements): Qt
// binary resource files beside the program, loaded by bare file name when pictures
// are needed and released at once.

#include <QByteArray>
#include <QPixmap>
#include <QString>

#include <memory>

namespace zorvik {

inline constexpr auto ZorvikLibraryName = u"Zorvik.dll";
inline constexpr auto AboutLibraryName = u"About.dll";

class TResourceLibrary
{
public:
    ~TResourceLibrary();
    TResourceLibrary(const TResourceLibrary &) = delete;
    TResourceLibrary &operator=(const TResourceLibrary &) = delete;

    // Loads the library `fileName` from the program's folder; nullptr when it is
    // missing or not a resource library.
    static std::unique_ptr<TResourceLibrary> load(const QString &fileName);

    // The folder the libraries are taken from: the program's own, unless set (tests).
    static QString folder();
    static void setFolder(const QString &folder);
    static QString pathOf(const QString &fileName);

    // A resource by type and name ("BITMAP", "F1045"); empty when absent.
    QByteArray resource(const QString &type, const QString &name) const;
    bool contains(const QString &type, const QString &name) const;
    // A bitmap resource; null when absent.
    QPixmap bitmap(const QString &name) const;
    // The resource path for Qt's readers (":/..."), e.g. for an animated GIF.
    QString resourcePath(const QString &type, const QString &name) const;

private:
    TResourceLibrary(QString path, QString root);
    QString m_path;
    QString m_root;
};

} // namespace zorvik
