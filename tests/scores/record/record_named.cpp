// Writes the shared table's test games as replay files: record_named DIR
// COUNT. One line each on standard output: the file, the mode, the score
// and the name. Beside each file, NAME.id holds the id the table gives it,
// which comes of its play.
#include "apps/scores/Digest.h"
#include "apps/scores/Service.h"
#include "game/state/World.h"
#include "tests/scores/NamedGames.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: record_named DIR COUNT\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    const std::vector<scores_tests::NamedGame> games = scores_tests::playNamedGames(std::atoi(argv[2]));
    for (std::size_t i = 0; i < games.size(); ++i) {
        const std::filesystem::path file = dir / ("named-" + std::to_string(i) + ".vrp");
        std::ofstream out(file, std::ios::binary);
        out << games[i].bytes;
        std::filesystem::path idFile = file;
        std::ofstream id(idFile.replace_extension(".id"));
        id << scores::gameIdOf(scores::playDigest(games[i].replay)) << "\n";
        if (!out.flush() || !id.flush()) {
            std::fprintf(stderr, "%s: cannot be written\n", file.c_str());
            return 1;
        }
        std::printf("%s %d %d %s\n", file.filename().c_str(), games[i].mode, games[i].replay.score,
                    games[i].name.c_str());
    }
    return 0;
}
