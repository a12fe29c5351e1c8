// Writes the hostile preferences file of tests/store/HostileFile.h, to start
// the program on by hand (as its preferences file, com.corvane.quintell.prefs
// in $XDG_CONFIG_HOME) and watch what it costs:
//
//     build/bin/store_hostile_file <hostile file> [<page size>] [<sound file>]
//
// The page size is 65536 unless given; the sound file (the same before it
// was made hostile) goes beside the hostile one unless given.

#include "store/HostileFile.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 2 || arguments.size() > 4) {
        std::fprintf(stderr, "usage: %s <hostile file> [<page size>] [<sound file>]\n", argv[0]);
        return 2;
    }
    const QString hostile = arguments[1];
    bool number = true;
    const int pageSize = arguments.size() > 2 ? arguments[2].toInt(&number) : 65536;
    if (!number || pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) {
        std::fprintf(stderr, "%s: the page size is a power of two from 512 to 65536\n", argv[0]);
        return 2;
    }
    const QString sound = arguments.size() > 3 ? arguments[3] : hostile + QStringLiteral(".sound");
    const StoreTest::HostileFile made = StoreTest::MakeHostileFile(sound, hostile, pageSize);
    if (!made.error.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", argv[0], qPrintable(made.error));
        return 1;
    }
    std::printf("%s: %lld bytes, %d-byte pages; %d pointers name the long saved game's cell (page %u), %d the "
                "deals' first child (page %u)\n",
                qPrintable(hostile), static_cast<long long>(made.bytes.size()), made.pageSize, made.pointers,
                made.savedGames, made.children, made.deals);
    return 0;
}
