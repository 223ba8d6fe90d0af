#pragma once

// The resource libraries Zorvik.dll (pictures) and About.dll (advertisements): Qt
// binary resource files beside the program, loaded by bare file name when pictures
// are needed and released at once. A load reads the whole file into memory and
// registers that copy, so the registered bytes are the ones that were checked, and a
// file changed or cut short later does not reach Qt's resource reader.

#include <QByteArray>
#include <QPixmap>
#include <QString>

#include <memory>
#include <optional>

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

    // The content a library must have to be loaded: its size and SHA-256 digest. A
    // library with an expectation whose content differs is refused by load(); Qt's
    // resource reader trusts the tree it is given, so a damaged one could crash it.
    static void expectContent(const QString &fileName, qint64 size, const QByteArray &sha256);
    static void clearExpectations();
    // The file's bytes when it is a readable regular file (opened without blocking) of at
    // most `limit` bytes; empty otherwise.
    static std::optional<QByteArray> readLibrary(const QString &path, qint64 limit);
    // Whether `content` matches the expectation for `fileName` (true without one).
    static bool contentExpected(const QString &fileName, const QByteArray &content);

    // A resource by type and name ("BITMAP", "F1045"); empty when absent.
    QByteArray resource(const QString &type, const QString &name) const;
    bool contains(const QString &type, const QString &name) const;
    // A bitmap resource; null when absent.
    QPixmap bitmap(const QString &name) const;
    // The resource path for Qt's readers (":/..."), e.g. for an animated GIF.
    QString resourcePath(const QString &type, const QString &name) const;

private:
    TResourceLibrary(QByteArray data, QString root);
    QByteArray m_data; // the registered copy; lives as long as the registration
    QString m_root;
};

} // namespace zorvik
