// A second floor of bench/startup-bench.sh: the least a QtCore program does
// for `trassomat-cli md5 FILE` (start Qt, read the file, print its digest).

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    std::puts(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex().toUpper().constData());
    return 0;
}
