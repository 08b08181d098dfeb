// app/library jar inspection: what a .jar says about its game (name, vendor,
// version, profile, configuration, icon), read from its manifest when the
// engine cannot be asked, and the user texts of the ways that fails.
#pragma once

#include "app/core/task.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>
#include <stdexcept>

namespace zrv::app {

struct JarInfo {
    QString name;
    QString vendor;
    QString version;
    QString profile;
    QString configuration;
    std::optional<QByteArray> icon;
};

// A failure whose message is a user text, ready to be shown as it is.
class JarFormatError : public std::runtime_error {
public:
    explicit JarFormatError(const QString& userText);
    const QString& userText() const { return m_userText; }

private:
    QString m_userText;
};

// The main section of a manifest in manifest order. Keys keep their letter
// case; lookups ignore it and take the first match.
class ManifestMap {
public:
    // Stores the entry; a key written exactly the same replaces the value.
    void set(const QString& key, const QString& value);
    void append(const QString& key, const QString& continuation);
    std::optional<QString> value(const QString& key) const;
    bool isEmpty() const { return m_entries.isEmpty(); }
    void trimValues();

private:
    QList<QPair<QString, QString>> m_entries;
};

ManifestMap parseJarManifest(const QString& text);

// Reads the archive's manifest (and icon) without the engine. Throws
// JarFormatError with one of the fallback's user texts.
JarInfo readManifest(const QByteArray& bytes);

// The fallback handle's inspection: the bytes when given, else the file at
// path (its read errors pass on as they are), else an argument error.
JarInfo inspectJarWithoutEngine(const std::optional<QString>& path, const std::optional<QByteArray>& bytes);

// What the library needs of the engine: inspection of one .jar, by path
// when one is given, else by its bytes. Both engine handles answer it; a
// failure is a JarFormatError (over the engine) or the fallback's errors.
class JarInspector {
public:
    virtual ~JarInspector() = default;
    virtual QFuture<JarInfo> inspectJar(const std::optional<QString>& path, const std::optional<QByteArray>& bytes) = 0;
};

// The user text for an engine inspection error.
QString jarErrorText(const QString& engineError);

} // namespace zrv::app
