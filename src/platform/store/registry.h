#pragma once

// HKEY_LOCAL_MACHINE as a small persistent store: a text file in the registry-export
// format ("REGEDIT4", [HKEY_LOCAL_MACHINE\...] sections, "name"="value" lines), by
// default $XDG_CONFIG_HOME/zorvik/registry.reg.
//
// Key paths are given below the root, with or without a leading backslash:
// "\SOFTWARE\Microsoft\Shared Tools". Key and value names compare without regard to
// case; a name keeps the spelling it was first written with. A key exists when it has
// a section of its own or is the parent of one.
//
// Every write takes an exclusive lock beside the file, re-reads the file, applies the
// change and replaces the file atomically, so programs writing at the same time keep
// each other's keys. Readers never lock: they see the old file or the new one.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringView>

#include <memory>

namespace zorvik::platform {

namespace detail {
struct RegistryStore;
}

class RegistryKey;

// String values for one key (Registry::writeKeys).
struct RegistryWrite
{
    QString keyPath;
    QList<QPair<QString, QString>> values;
};

class Registry
{
public:
    // The store at defaultFilePath().
    Registry();
    // The store at `filePath` (tests, other locations).
    explicit Registry(const QString &filePath);
    ~Registry();

    Registry(const Registry &) = delete;
    Registry &operator=(const Registry &) = delete;

    // $XDG_CONFIG_HOME/zorvik/registry.reg, or ~/.config/zorvik/registry.reg when
    // XDG_CONFIG_HOME is unset or not an absolute path.
    static QString defaultFilePath();

    QString filePath() const;

    // Opens an existing key with full access; the result is not open when the key
    // does not exist or the file cannot be read.
    RegistryKey openKey(QStringView path) const;
    // Opens a key, creating it and its parents when missing; the result is not open
    // when the key had to be created and the file could not be written.
    RegistryKey createKey(QStringView path);
    // Writes the values of several keys, creating the keys that are missing, in one
    // update of the file; false (and a warning in the log) when it cannot be written.
    // When every key already holds its values, the file is not touched.
    bool writeKeys(const QList<RegistryWrite> &writes);

private:
    std::shared_ptr<detail::RegistryStore> m_store;
};

// An open key. Closed when destroyed; a default-constructed key is not open.
class RegistryKey
{
public:
    RegistryKey() = default;
    ~RegistryKey() = default;
    RegistryKey(RegistryKey &&) noexcept = default;
    RegistryKey &operator=(RegistryKey &&) noexcept = default;
    RegistryKey(const RegistryKey &) = delete;
    RegistryKey &operator=(const RegistryKey &) = delete;

    bool isOpen() const { return m_store != nullptr; }
    explicit operator bool() const { return isOpen(); }

    // The key's path below the root, as given when it was opened, without the
    // leading backslash.
    QString path() const { return m_path; }

    // The string value `name` (empty name: the key's default value); empty when the
    // key is closed, the value is absent or it is not a string.
    QString readString(const QString &name) const;
    bool hasValue(const QString &name) const;

    // Writes one string value; false (and a warning in the log) when the key is
    // closed or the file cannot be written. Writing the value it already has does
    // not touch the file.
    bool writeString(const QString &name, const QString &value);
    // Writes several values of this key in one update of the file.
    bool writeStrings(const QList<QPair<QString, QString>> &values);

    void close();

private:
    friend class Registry;
    RegistryKey(std::shared_ptr<detail::RegistryStore> store, QString path);

    std::shared_ptr<detail::RegistryStore> m_store;
    QString m_path;
};

} // namespace zorvik::platform
