// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a history of 100 000 results into a data folder, as a few years of
// daily use leave it, for the program to be started over:
//
//   velmora-bench-make-history DATA_FOLDER
//
// DATA_FOLDER is what the program is given as XDG_DATA_HOME.
#include "bench/history_fixture.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: velmora-bench-make-history DATA_FOLDER\n");
        return 2;
    }
    velmora::history::Store store = velmora::history::Store::open(argv[1]);
    for (int i = 0; i < velmora::bench::kEntries; ++i)
        if (!store.record(velmora::bench::sample(i))) {
            std::fprintf(stderr, "velmora-bench-make-history: %s\n", store.notice().c_str());
            return 1;
        }
    return 0;
}
