#pragma once
// Audio codings: one coding, lists of codings, and the per-device lists of supported AoIP codings.
#include "protocol/uCorvaneBrisalConst.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace corvane {
// One value line of an item writer: indent blanks, <tag>escaped value</tag>.
QString XmlValueLine(int indent, const QString& tag, const QString& value);
QString XmlValueLine(int indent, const QString& tag, qint32 value);
// Lines of a writer joined by CR LF, none after the last.
QString JoinXmlLines(const QStringList& lines);
} // namespace corvane

class TAudioFormats {
public:
    TAudioFormats();

    // Keeps the format token and the backup flag.
    void Reset();
    void SetBackup(bool value) { Backup = value; }
    QString GetXml() const;
    QString DisplayText() const;

    QString format;
    bool Backup = false;
    QString display_name;
    QString mode;
    qint32 samplerate = -1;
    qint32 bitrate = -1;
    qint32 samplebits = -1;
    QString AutoSync;
    QString law;
};

class TAudioFormatsList {
public:
    TAudioFormatsList() = default;
    TAudioFormatsList(const TAudioFormatsList&) = delete;
    TAudioFormatsList& operator=(const TAudioFormatsList&) = delete;

    // The list owns the coding from then on; returns it.
    TAudioFormats* Add(std::unique_ptr<TAudioFormats> coding);
    TAudioFormats* AddAutosync();
    // Appends a coding equal to a new one with these fields set (backup off, no
    // autosync text). A coding that Clear set aside is used again for it: a
    // list read anew from each reply mostly holds the same codings.
    TAudioFormats* AddCoding(const QString& format, const QString& displayName, const QString& mode, qint32 samplerate,
                             qint32 bitrate, qint32 samplebits, const QString& law);
    // None out of range.
    TAudioFormats* GetItem(int index) const;
    int Count() const { return static_cast<int>(FItems.size()); }
    bool Contains(const TAudioFormats& coding) const;
    static std::unique_ptr<TAudioFormats> CreateCopy(const TAudioFormats& coding);
    static void CopyFormats(const TAudioFormatsList& source, TAudioFormatsList& destination);
    // Leaves HasAacLc as it is. The codings leave the list; the storage of as
    // many as it held is kept for AddCoding.
    void Clear();

    bool HasAacLc = false;

private:
    std::vector<std::unique_ptr<TAudioFormats>> FItems;
    std::vector<std::unique_ptr<TAudioFormats>> FSpare;  // in the order they stood
    size_t FSpareNext = 0;
};

class TAudioFormatsAOIPSupported {
public:
    TAudioFormatsAOIPSupported() = default;
    void Reset();

    qint32 Id = -1;
    TAudioFormatsList Formats;
};

class TAudioFormatsAOIPSupportedList {
public:
    TAudioFormatsAOIPSupported* Add(std::unique_ptr<TAudioFormatsAOIPSupported> entry);
    TAudioFormatsAOIPSupported* FindById(qint32 id) const;
    TAudioFormatsAOIPSupported* GetItem(int index) const;
    int Count() const { return static_cast<int>(FItems.size()); }
    void Clear();

private:
    std::vector<std::unique_ptr<TAudioFormatsAOIPSupported>> FItems;
};
