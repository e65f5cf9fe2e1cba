// The fuzzer's corpus of expressions as regression cases: every input it kept, and
// every one that once failed, parsed and evaluated again under this build's sanitizers.

#include <QDir>
#include <QFile>
#include <QtTest>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

class TestFunctionCorpus : public QObject {
    Q_OBJECT

private slots:
    void everyInputReadsCleanly() {
        const QDir corpus(QStringLiteral(KURVIX_CORPUS));
        const QStringList names = corpus.entryList(QDir::Files);
        QVERIFY2(!names.isEmpty(), "the corpus is missing");
        for (const QString& name : names) {
            QFile file(corpus.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            QCOMPARE(
                LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                       static_cast<std::size_t>(bytes.size())),
                0);
        }
    }
};

QTEST_APPLESS_MAIN(TestFunctionCorpus)
#include "test_function_corpus.moc"
