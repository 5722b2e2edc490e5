#pragma once
// A temporary program folder with the supplied database files and one
// installation "Test" made from the template, opened through TdmADOConnection.
#include "support/TempProgramFolder.h"
#include "storage/uDBAccess.h"
#include "storage/udmADOConnection.h"

#include <QFile>
#include <QSqlQuery>
#include <QStringList>
#include <gtest/gtest.h>

#include <memory>

namespace corvane::test {

class InstallationFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder.copyProgramData();
        ASSERT_TRUE(QFile::exists(folder.path("data/CorvaneBrisal.mdb"))) << "the build generates the template";
        makeInstallation(QStringLiteral("Test"));
        module = std::make_unique<TdmADOConnection>();
        module->OnCompactionError = [this](const QString& text) { compactionErrors << text; };
    }

    void makeInstallation(const QString& name)
    {
        QFile::copy(folder.path("data/CorvaneBrisal.mdb"), TdmADOConnection::InstallationFilePath(name));
    }

    bool open(const QString& name = QStringLiteral("Test")) { return module->OpenInstallation(name); }
    QSqlDatabase db() const { return module->DDBBAccess(); }

    // All values of the first column.
    QStringList column(const QString& sql, const QVariantList& values = {})
    {
        QStringList out;
        QSqlQuery q = RunSql(db(), sql, values);
        while (q.next())
            out << (q.value(0).isNull() ? QStringLiteral("<null>") : q.value(0).toString());
        return out;
    }
    int scalarInt(const QString& sql, const QVariantList& values = {})
    {
        return DbInt(SqlScalar(db(), sql, values), -99);
    }

    TempProgramFolder folder;
    std::unique_ptr<TdmADOConnection> module;
    QStringList compactionErrors;
};

// Texts that must survive a round trip through the database unchanged.
inline QStringList awkwardTexts()
{
    return {QStringLiteral("O'Brien's \"studio\""), QStringLiteral("a;b;c -- DROP TABLE CORVANELIST"),
            QStringLiteral("100% _wild_ %s"), QStringLiteral("Zürich Ærø Œuvre"),
            QStringLiteral("東京 スタジオ ✓")};
}

} // namespace corvane::test
