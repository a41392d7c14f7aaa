#include "core/ini_file.h"

#include "core/file_save.h"
#include "core/program_folder.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QStringView>
#include <optional>
#include <vector>

namespace rt {

namespace {

const QByteArray utf8Bom("\xEF\xBB\xBF");

// The file as lines whose text and line ending are kept apart, so that joining them again
// gives back the original bytes exactly.
struct IniLine
{
    QByteArray text;
    QByteArray eol; // "\n", "\r\n", "\r" or empty for an unterminated last line
};

std::vector<IniLine> splitLines(const QByteArray &bytes)
{
    std::vector<IniLine> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype nl = bytes.indexOf('\n', start);
        if (nl < 0) {
            QByteArray text = bytes.mid(start);
            QByteArray eol;
            if (text.endsWith('\r')) {
                text.chop(1);
                eol = "\r";
            }
            lines.push_back({text, eol});
            break;
        }
        qsizetype end = nl;
        if (end > start && bytes.at(end - 1) == '\r')
            --end;
        lines.push_back({bytes.mid(start, end - start), bytes.mid(end, nl + 1 - end)});
        start = nl + 1;
    }
    return lines;
}

QByteArray joinLines(const std::vector<IniLine> &lines)
{
    QByteArray out;
    for (const IniLine &line : lines)
        out += line.text + line.eol;
    return out;
}

bool sameName(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// What one line is, as far as the lookup cares.
struct Parsed
{
    enum Kind { Other, Section, Key } kind = Other;
    QString name;              // section or key name
    qsizetype valueOffset = 0; // byte offset of the value in the line text (Key only)
};

Parsed parseLine(QByteArray text, bool firstLine)
{
    qsizetype shift = 0;
    if (firstLine && text.startsWith(utf8Bom)) {
        text = text.mid(utf8Bom.size());
        shift = utf8Bom.size();
    }
    const QByteArray trimmed = text.trimmed();
    if (trimmed.startsWith(';'))
        return {};
    if (trimmed.startsWith('[')) {
        const qsizetype close = trimmed.indexOf(']');
        if (close > 0)
            return {Parsed::Section, QString::fromUtf8(trimmed.mid(1, close - 1)).trimmed(), 0};
    }
    const qsizetype eq = text.indexOf('=');
    if (eq < 0)
        return {};
    return {Parsed::Key, QString::fromUtf8(text.left(eq)).trimmed(), shift + eq + 1};
}

// Where a key is, or where it would go.
struct Location
{
    int keyLine = -1; // line holding the key
    qsizetype valueOffset = 0;
    int insertAfter = -1; // first matching section: its last key line, or its header
};

Location locate(const std::vector<IniLine> &lines, const QString &section, const QString &key)
{
    Location where;
    bool inSection = false;
    bool inFirstSection = false;
    for (int i = 0; i < int(lines.size()); ++i) {
        const Parsed p = parseLine(lines[size_t(i)].text, i == 0);
        if (p.kind == Parsed::Section) {
            inSection = sameName(p.name, section);
            inFirstSection = inSection && where.insertAfter < 0;
            if (inFirstSection)
                where.insertAfter = i;
        } else if (p.kind == Parsed::Key && inSection) {
            if (sameName(p.name, key)) {
                where.keyLine = i;
                where.valueOffset = p.valueOffset;
                return where;
            }
            if (inFirstSection)
                where.insertAfter = i;
        }
    }
    return where;
}

// A file's bytes, or why it has none: missing, or there but unreadable.
struct FileRead
{
    IniFileState state = IniFileState::Missing;
    QByteArray bytes;
    QString problem;
};

bool isText(const QByteArray &bytes)
{
    if (bytes.contains('\0'))
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8(bytes);
    return !utf8.hasError();
}

// Whether any line of the file is a key of a section: one a lookup could find.
bool holdsKeys(const QByteArray &bytes)
{
    const std::vector<IniLine> lines = splitLines(bytes);
    bool inSection = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Parsed p = parseLine(lines[i].text, i == 0);
        if (p.kind == Parsed::Section)
            inSection = true;
        else if (p.kind == Parsed::Key && inSection)
            return true;
    }
    return false;
}

// The files an IniReadCache keeps, by path; its users, while any lives.
struct ReadCache
{
    int users = 0;
    QHash<QString, FileRead> files;
};

ReadCache &readCache()
{
    static ReadCache cache;
    return cache;
}

FileRead readFromDisk(const QString &path)
{
    FileRead read;
    const QFileInfo info(path);
    if (!info.exists())
        return read;
    read.state = IniFileState::Unreadable;
    if (info.isDir()) {
        read.problem = QStringLiteral("it is a folder, not a file");
        return read;
    }
    // A pipe or a device would keep the read waiting, or never end it.
    if (!info.isFile()) {
        read.problem = QStringLiteral("it is a pipe, a device or a socket, not a file");
        return read;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        read.problem = QStringLiteral("it cannot be opened (%1)").arg(f.errorString());
        return read;
    }
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        read.problem = QStringLiteral("it cannot be read (%1)").arg(f.errorString());
        return read;
    }
    // A file saved in another encoding (UTF-16, say) would otherwise be read as garbled keys,
    // and every setting would silently take its default.
    if (!isText(bytes)) {
        read.problem = QStringLiteral("it holds bytes that are not UTF-8 text");
        return read;
    }
    read.state = holdsKeys(bytes) ? IniFileState::Readable : IniFileState::Empty;
    read.bytes = std::move(bytes);
    return read;
}

FileRead readFile(const QString &path)
{
    ReadCache &cache = readCache();
    if (cache.users == 0)
        return readFromDisk(path);
    const auto kept = cache.files.constFind(path);
    if (kept != cache.files.cend())
        return *kept;
    return *cache.files.insert(path, readFromDisk(path));
}

std::optional<QString> lookup(const QString &file, const QString &section, const QString &key)
{
    const FileRead read = readFile(ProgramFolder::resolve(file));
    if (read.state != IniFileState::Readable)
        return std::nullopt;
    const std::vector<IniLine> lines = splitLines(read.bytes);
    const Location where = locate(lines, section.trimmed(), key.trimmed());
    if (where.keyLine < 0)
        return std::nullopt;
    // A value typed as "key= value" is "value": the blanks around it are layout, not part of it.
    return QString::fromUtf8(lines[size_t(where.keyLine)].text.mid(where.valueOffset)).trimmed();
}

bool hasLineBreak(const QString &s)
{
    return s.contains(u'\n') || s.contains(u'\r');
}

bool storable(const QString &section, const QString &key, const QString &value)
{
    if (section.isEmpty() || hasLineBreak(section) || section.contains(u']'))
        return false;
    if (key.isEmpty() || hasLineBreak(key) || key.contains(u'=') || key.startsWith(u';') || key.startsWith(u'['))
        return false;
    return !hasLineBreak(value);
}

// The line ending the file already uses, so that added lines match it.
QByteArray lineEnding(const std::vector<IniLine> &lines)
{
    for (const IniLine &line : lines)
        if (!line.eol.isEmpty())
            return line.eol;
    return "\n";
}

} // namespace

IniFileState iniFileState(const QString &file, QString *problem)
{
    const FileRead read = readFile(ProgramFolder::resolve(file));
    if (problem)
        *problem = read.problem;
    return read.state;
}

QString profileString(const QString &file, const QString &section, const QString &key, const QString &defaultValue)
{
    return lookup(file, section, key).value_or(defaultValue);
}

int profileInt(const QString &file, const QString &section, const QString &key, int defaultValue)
{
    const std::optional<QString> value = lookup(file, section, key);
    if (!value)
        return defaultValue;
    const QString text = value->trimmed();
    qsizetype end = 0;
    if (end < text.size() && (text[end] == u'-' || text[end] == u'+'))
        ++end;
    const qsizetype digitsStart = end;
    while (end < text.size() && text[end] >= u'0' && text[end] <= u'9')
        ++end;
    if (end == digitsStart)
        return defaultValue;
    bool ok = false;
    const int n = QStringView(text).left(end).toInt(&ok);
    return ok ? n : defaultValue;
}

int setProfileString(const QString &file, const QString &section, const QString &key, const QString &value)
{
    const QString sectionName = section.trimmed();
    const QString keyName = key.trimmed();
    if (!storable(sectionName, keyName, value))
        return -1;

    const QString path = ProgramFolder::resolve(file);
    const FileRead read = readFile(path);
    if (read.state == IniFileState::Unreadable)
        return -1; // never replace (or add to) a file that could not be read
    std::vector<IniLine> lines = splitLines(read.bytes);

    const QByteArray eol = lineEnding(lines);
    const QByteArray valueBytes = value.toUtf8();
    const Location where = locate(lines, sectionName, keyName);
    if (where.keyLine >= 0) {
        QByteArray &text = lines[size_t(where.keyLine)].text;
        // Rewriting a file is a flush to the disk, and the start writes back what it has read:
        // a key that reads as the value already stays as it is written.
        if (QString::fromUtf8(text.mid(where.valueOffset)).trimmed() == value.trimmed())
            return 1;
        text = text.left(where.valueOffset) + valueBytes;
    } else {
        // Only an unterminated last line can have no line break; new lines follow it.
        if (!lines.empty() && lines.back().eol.isEmpty())
            lines.back().eol = eol;
        size_t at = lines.size();
        if (where.insertAfter >= 0) {
            at = size_t(where.insertAfter) + 1;
        } else {
            if (!lines.empty() && !lines.back().text.trimmed().isEmpty())
                lines.push_back({{}, eol}); // a blank line before the new section
            lines.push_back({'[' + sectionName.toUtf8() + ']', eol});
            at = lines.size();
        }
        const IniLine keyLine{keyName.toUtf8() + '=' + valueBytes, eol};
        lines.insert(lines.begin() + std::ptrdiff_t(at), keyLine);
    }

    FileSave out(path);
    if (!out.open(QIODevice::WriteOnly))
        return -1;
    const QByteArray bytes = joinLines(lines);
    if (out.write(bytes) != bytes.size()) {
        out.cancelWriting();
        return -1;
    }
    if (!out.commit()) {
        readCache().files.remove(path);
        return -1;
    }
    if (readCache().users > 0)
        readCache().files.insert(path, {IniFileState::Readable, bytes, {}});
    return 1;
}

IniReadCache::IniReadCache()
{
    ++readCache().users;
}

IniReadCache::~IniReadCache()
{
    if (--readCache().users == 0)
        readCache().files.clear();
}

} // namespace rt
