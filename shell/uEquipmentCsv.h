#pragma once
// The equipment list as a text file of separated values: the rows written by
// the export and the reading of a file for the import, as plain functions.
// Files are in Windows-1252, the 8-bit code page the files have always used.
#include "storage/uEquipmentPlacement.h"
#include "storage/uInstallationOperations.h"

#include <QByteArray>
#include <QChar>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TdmADOConnection;

namespace corvane {

// The rows come from ReadEquipmentExportRows (TEquipmentCsvRow) of storage.

// One field: inside double quotes (inner ones doubled) when it holds a double
// quote, ';' or a character from 1 to 32; otherwise unchanged.
QString EquipmentCsvField(const QString& Field);
// The header and one line per row, fields joined by ';', every line ending in
// CR LF, in Windows-1252. A row with a character that code page cannot hold
// gives no file: empty bytes, and Refused tells the user which device.
QByteArray WriteEquipmentCsv(const std::vector<TEquipmentCsvRow>& Rows, QString* Refused = nullptr);

// The lines of a file read as Windows-1252, split at CR LF, LF or CR.
QStringList SplitCsvFileLines(const QByteArray& Bytes);
// A line cut into fields: at every separator when it holds no double quote,
// else by the delimited-text rule (quoted fields, blanks between fields skipped).
QStringList SplitCsvLine(const QString& Line, QChar Separator);

enum class TCsvVariant { FourColumns, ThreeColumns, AddressList };

// What one file may hold: its lines of equipment (the header aside), and its
// size, checked before it is read.
constexpr int kMaxImportLines = 10000;
constexpr qint64 kMaxImportFileBytes = 16 * 1024 * 1024;
QString ImportFileTooLargeText();

// "Duplicate IP." is a row whose address and port (together they name a
// device) an installed device or an earlier row of the file already has.
enum TImportStatus { isOk = 0, isDuplicateIP = 1, isNoDescription = 2, isOffLine = 3 };
QString ImportStatusText(int Status);

struct TImportRow {
    int Line = 0; // 1-based line of the file
    QString IP;
    int Port = 4422;
    QString Description;
    QString MAC;
    int Status = isOk;
};

struct TImportResult {
    TCsvVariant Variant = TCsvVariant::AddressList;
    std::vector<TImportRow> Rows;
    bool WrongHeader = false; // "Wrong CSV file format."
    QString Error;            // the reading stopped here; Rows holds what came before
    // A column variant read without error: the rows may be inserted.
    bool CanInsert() const { return !WrongHeader && Error.isEmpty() && Variant != TCsvVariant::AddressList; }
};

// Reads a file's bytes; Installed answers whether a device of the
// installation has that address and port. A file of more than
// kMaxImportLines lines of equipment is refused whole (Error, no rows).
TImportResult ReadEquipmentCsv(const QByteArray& Bytes,
                               const std::function<bool(const QString& IP, int Port)>& Installed);

// The description of a row that has none or a used one: the row, the proposed
// name. Empty when nobody answered (the program ends): the import stops there.
using TAskImportName = std::function<QString(const TImportRow&, const QString&)>;

// Inserts the rows of a read file into the installation, a few at a time:
// names for status 3, devices for 0 and 2, each device's panel placed as New
// places one. The installation's devices and panel places are read once, at
// creation. A database error rises from the creation or a step; what was
// written stays.
class TEquipmentImport {
public:
    TEquipmentImport(TdmADOConnection& Connection, std::vector<TImportRow>& Rows, TAskImportName AskName);
    // Handles rows while More() says so (one at least); true when every row is
    // handled or the import stopped.
    bool Step(const std::function<bool()>& More);
    // A name went unanswered: that row and those after it are not written.
    bool Stopped() const { return FStopped; }
    size_t Handled() const { return FNext; }
    size_t Total() const { return FRows.size(); }
    // Devices and names written.
    int Written() const { return FWritten; }

private:
    TdmADOConnection& FConnection;
    std::vector<TImportRow>& FRows;
    TAskImportName FAskName;
    size_t FNext = 0;
    int FWritten = 0;
    int FCounter = 0;
    bool FStopped = false;
    QSet<QString> FDescriptions; // case-folded
    TFreePanelPlaces FPlaces;
};

// Every row at once; Changed becomes true with the first write.
void InsertImportedRows(TdmADOConnection& Connection, std::vector<TImportRow>& Rows, const TAskImportName& AskName,
                        bool& Changed);

} // namespace corvane
