// SPDX-License-Identifier: GPL-3.0-or-later
// velmora-replay: runs the program's core headless, from a script file named by
// the only argument or from standard input; see docs/replay.md.
#include "replay/replay.h"
#include "replay/script_source.h"

#include <iostream>

int main(int argc, char **argv)
{
    std::ios::sync_with_stdio(false);
    if (argc > 2) {
        std::cerr << "usage: velmora-replay [SCRIPT]\n";
        return 2;
    }
    // The same history as the program's, under $XDG_DATA_HOME.
    velmora::history::Keeper history(velmora::history::dataDirFromEnvironment());
    std::string reason;
    const auto script = velmora::replay::ScriptSource::open(argc == 2 ? argv[1] : "-", reason);
    if (!script) {
        std::cerr << "velmora-replay: cannot read " << argv[1] << ": " << reason << '\n';
        return 2;
    }
    return velmora::replay::runScript(script->stream(), std::cout, &history);
}
