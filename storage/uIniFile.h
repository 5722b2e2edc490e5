#pragma once
// A small ini text file: "[Section]" lines and "Key=Value" lines. Section and
// key names match without regard to case and keep the spelling they were first
// written with; every other line (comments, blank lines, foreign keys) keeps its
// place. Both CR LF and LF files are read; a file is written back in its own
// line-ending style.
#include <QString>
#include <QStringList>

#include <memory>

namespace corvane {

// What identifies a file's contents without reading them: size, inode and
// change times (ns). Equal stamps of a settled file mean equal contents.
struct IniFileStamp {
    qint64 size = -1;
    qint64 inode = 0;
    qint64 mtimeNs = 0;
    qint64 ctimeNs = 0;
    bool operator==(const IniFileStamp&) const = default;
};

struct IniText;

class IniFile {
public:
    // A larger file is not read (Load raises): settings take a few kilobytes.
    static constexpr qint64 kMaxFileBytes = qint64(8) << 20;

    explicit IniFile(const QString& path);
    ~IniFile();

    // Reads the file; a missing file is an empty one. Raises ECorvaneError when
    // the file exists but cannot be read (so a later save cannot wipe it).
    void Load();
    // The stamp of an existing file whose last change lies far enough back
    // (file times move in clock ticks) that any later change shows in the
    // stamp; false for a missing file or one changed a moment ago.
    static bool SettledStamp(const QString& path, IniFileStamp* stamp);
    // The stamp of the file now, settled or not; the default stamp when missing.
    static IniFileStamp CurrentStamp(const QString& path);

    // Writes the file when anything changed since Load; creates its folder.
    // Raises ECorvaneError when the file cannot be written, and leaves it as it
    // is when its text would pass kMaxFileBytes.
    void Save();

    QString Path() const { return m_path; }
    bool Modified() const { return m_modified; }

    // The value of section/key (trimmed); found tells whether the key exists.
    QString Value(const QString& section, const QString& key, bool* found = nullptr) const;
    void SetValue(const QString& section, const QString& key, const QString& value);

    // Every key of `from` set here as SetValue sets it, in from's order.
    void SetValues(const IniFile& from);

    // Names as spelled in the file, in file order, without duplicates.
    QStringList Sections() const;
    QStringList Keys(const QString& section) const;

private:
    // The file's text cut at its section headers, sections and (at their first
    // lookup) keys indexed: a lookup costs the same in a file of 10 sections or of 30,000.
    const IniText& text() const;
    IniText& editable();

    QString m_path;
    std::shared_ptr<IniText> m_text; // shared with the remembered text of the file until changed
    QString m_eol = QStringLiteral("\n");
    bool m_modified = false;
    // Every name written since Load reads back from the file as it is held here.
    bool m_readsBack = true;
};

} // namespace corvane
