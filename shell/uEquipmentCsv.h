#pragma once
// The equipment list as a text file of separated values: the rows written by
// the export and the reading of a file for the import, as plain functions.
// Files are in Windows-1252, the 8-bit code page the files have always used.
#include "storage/uInstallationOperations.h"

#include <QByteArray>
#include <QChar>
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

// Reads a file's bytes; ExistingAddress answers whether a device of the
// installation has that address (any port).
TImportResult ReadEquipmentCsv(const QByteArray& Bytes, const std::function<bool(const QString&)>& ExistingAddress);

// Inserts the rows of a read file into the installation: names for status 3,
// devices for 0 and 2 (AskName gives the description when the row's is empty
// or used: the row, the proposed name). Changed becomes true with the first
// write; a database error rises, what was written stays.
void InsertImportedRows(TdmADOConnection& Connection, std::vector<TImportRow>& Rows,
                        const std::function<QString(const TImportRow&, const QString&)>& AskName, bool& Changed);

} // namespace corvane
