// Inputs the message-assembly fuzz target once failed on, run with every test
// build (the fuzz targets themselves need a clang fuzzing build).
#include "fuzz/AssemblyOracle.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// The fuzz target speaks version 1.1.
class AssemblyFuzzRegressions : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = QwpVersion;
        QwpVersion = QStringLiteral("1.1");
    }
    void TearDown() override { QwpVersion = m_saved; }

private:
    QString m_saved;
};

} // namespace

TEST_F(AssemblyFuzzRegressions, EveryKeptInputAgreesSplitAndWhole)
{
    const QDir corpus(QStringLiteral(CORVANE_SOURCE_DIR "/tests/fuzz/corpus/fuzz_assembly"));
    const QStringList inputs = corpus.entryList(QDir::Files);
    ASSERT_FALSE(inputs.isEmpty());
    for (const QString& name : inputs) {
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_TRUE(corvane::test::SplitAgreesWithWhole(file.readAll())) << name.toStdString();
    }
}

// A broken stream (a Content-Length above the receive bound) ends the cutting:
// the link closes the connection there, whatever piece the rest came in.
TEST_F(AssemblyFuzzRegressions, ABrokenStreamEndsTheCut)
{
    const QByteArray stream = "QWP/1.1 200bContent-Length: 0017574711\r\n\r\nh";
    for (int piece : {1, 6, 7, int(stream.size())}) {
        const corvane::test::CutSummary cut = corvane::test::CutAll(stream, piece);
        EXPECT_EQ(cut.parts, QList<QByteArray>{"<broken>"}) << piece;
        EXPECT_TRUE(cut.rest.isEmpty()) << piece;
    }
}
