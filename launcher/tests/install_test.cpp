// The installed program as a desktop meets it: `cmake --install` of this
// build into a user prefix of its own (one with a blank in its path), then
// the desktop entry read as a file manager reads it and checked with
// desktop-file-validate.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <optional>

namespace {

struct ToolRun {
    int exitCode = -1;
    QString output;
};

ToolRun run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(240000)) {
        process.kill();
        process.waitForFinished();
    }
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        QString::fromUtf8(process.readAll()) };
}

// Groups of key=value lines, with the string escapes of the format undone.
using DesktopEntry = QMap<QString, QMap<QString, QString>>;

QString unescapeString(const QString& value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != QLatin1Char('\\') || i + 1 == value.size()) {
            out.append(value[i]);
            continue;
        }
        const QChar next = value[++i];
        if (next == QLatin1Char('s'))
            out.append(QLatin1Char(' '));
        else if (next == QLatin1Char('n'))
            out.append(QLatin1Char('\n'));
        else if (next == QLatin1Char('t'))
            out.append(QLatin1Char('\t'));
        else
            out.append(next);
    }
    return out;
}

DesktopEntry readDesktopEntry(const QString& path)
{
    DesktopEntry entry;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return entry;
    QString group;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            group = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0 && !line.startsWith(QLatin1Char('#')))
            entry[group][line.left(equals).trimmed()] = unescapeString(line.mid(equals + 1).trimmed());
    }
    return entry;
}

// An Exec line split into its words: blanks part them outside double
// quotes; inside, a backslash takes the next character as it is.
QStringList execWords(const QString& exec)
{
    QStringList words;
    QString word;
    bool quoted = false;
    bool inWord = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == QLatin1Char('\\') && i + 1 < exec.size())
                word.append(exec[++i]);
            else if (c == QLatin1Char('"'))
                quoted = false;
            else
                word.append(c);
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            inWord = true;
        } else if (c == QLatin1Char(' ')) {
            if (inWord)
                words.append(word);
            word.clear();
            inWord = false;
        } else {
            word.append(c);
            inWord = true;
        }
    }
    if (inWord)
        words.append(word);
    return words;
}

TEST(InstallIntoAUserPrefix, GivesTheProgramItsDesktopEntryAndIcon)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString prefix = home.filePath(QStringLiteral("my apps/.local"));
    const ToolRun install = run(QStringLiteral(ZRV_CMAKE_COMMAND),
        { QStringLiteral("--install"), QStringLiteral(ZRV_BINARY_DIR), QStringLiteral("--prefix"), prefix });
    ASSERT_EQ(install.exitCode, 0) << install.output.toStdString();

    const QString program = prefix + QStringLiteral("/bin/vantorelle");
    EXPECT_TRUE(QFileInfo(program).isExecutable());
    EXPECT_TRUE(QFileInfo::exists(prefix + QStringLiteral("/share/icons/hicolor/512x512/apps/vantorelle.png")));

    const QString entryPath = prefix + QStringLiteral("/share/applications/vantorelle.desktop");
    ASSERT_TRUE(QFileInfo::exists(entryPath)) << install.output.toStdString();
    const ToolRun validate = run(QStringLiteral("desktop-file-validate"), { entryPath });
    EXPECT_EQ(validate.exitCode, 0) << validate.output.toStdString();
    EXPECT_TRUE(validate.output.trimmed().isEmpty()) << "no warnings either: " << validate.output.toStdString();

    const DesktopEntry entry = readDesktopEntry(entryPath);
    const QMap<QString, QString> main = entry.value(QStringLiteral("Desktop Entry"));
    EXPECT_EQ(main.value(QStringLiteral("Type")), QStringLiteral("Application"));
    EXPECT_EQ(main.value(QStringLiteral("Icon")), QStringLiteral("vantorelle"));
    EXPECT_TRUE(main.value(QStringLiteral("MimeType")).split(QLatin1Char(';')).contains(QStringLiteral("application/java-archive")));
    // The file manager starts the installed program itself with the file,
    // whether or not the prefix's bin/ is on the PATH.
    EXPECT_EQ(execWords(main.value(QStringLiteral("Exec"))), (QStringList { program, QStringLiteral("%f") }));

    EXPECT_EQ(main.value(QStringLiteral("Actions")), QStringLiteral("open-library;"));
    const QMap<QString, QString> library = entry.value(QStringLiteral("Desktop Action open-library"));
    EXPECT_EQ(library.value(QStringLiteral("Name")), QStringLiteral("Mở Kho Game"));
    EXPECT_EQ(execWords(library.value(QStringLiteral("Exec"))), QStringList { program });
}

} // namespace
