// Runs the fuzzer's checks over every file of the folders (or the files) given, as an
// ordinary test: the inputs that once found a fault keep it fixed. A failing check aborts.
#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <cstdint>
#include <cstdio>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char* argv[])
{
    QStringList files;
    for (int i = 1; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        if (!QFileInfo(path).isDir()) {
            files.append(path);
            continue;
        }
        QDirIterator it(path, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(it.next());
    }
    files.sort();
    for (const QString& path : std::as_const(files)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
            return 1;
        }
        // In memory of exactly the input's size, as the fuzzer hands it over, so that a
        // build with AddressSanitizer sees a read past its end.
        const QByteArray bytes = file.readAll();
        const std::vector<uint8_t> input(bytes.cbegin(), bytes.cend());
        std::fprintf(stderr, "%s\n", qPrintable(QDir::current().relativeFilePath(path)));
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    std::printf("%lld inputs checked\n", static_cast<long long>(files.size()));
    return files.isEmpty() ? 1 : 0;
}
