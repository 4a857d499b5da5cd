// The difficulty curve: the share of matches each driver wins on each level, with the vehicle the level asks
// for and nothing bought; and, on request, whole careers from a fresh save with one driver.
//
//   win_share_bench [--levels 0-9] [--seeds N | --seeds A-B] [--drivers autopilot,novice,casual] [--jobs 6]
//                   [--careers N | --careers A-B] [--career-driver casual]
//
// The matches are shared among `jobs` worker processes (each a whole game of its own: the engine is one per
// process). Prints a Markdown table a line per level: the clock, then per driver the matches won, the
// crashes and the median finish of the wins; the careers get a line each. The load average is printed
// before and after, for the page the figures go on.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "engine/platform/save_store.h"
#include "game/frontend/splash.h"
#include "game/sim/career.h"

namespace {

std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

struct Task {
    bool career = false;
    sim::Driver driver = sim::Driver::Autopilot;
    int level = 0;
    int seed = 1;
};

// One line of a worker's answer: the task's index, then what it found.
std::string runTask(const Task& t) {
    SaveStore::useMemory();
    char line[256];
    if (t.career) {
        sim::CareerConfig config;
        config.seed = static_cast<std::uint64_t>(t.seed);
        config.driver = t.driver;
        config.maxMatches = 200;
        sim::Career career(config);
        sim::CareerMatch match;
        int lost = 0;
        while (career.next(match)) {
            lost += match.outcome == "target" ? 0 : 1;
        }
        const sim::CareerSummary& s = career.summary();
        std::string first;
        for (const auto& m : s.firstWon) {
            first += (first.empty() ? "" : ",") + (m ? std::to_string(*m) : std::string("-"));
        }
        std::snprintf(line, sizeof line, "%d %d %d %d %d %d %s", s.matches, s.levelsWon, lost,
                      s.spentOnVehicles, s.spentOnUpgrades, s.deadEnd ? 1 : 0, first.c_str());
        return line;
    }
    sim::MatchConfig config;
    config.level = t.level;
    config.vehicle = Splash::requiredVehicle(t.level);
    config.seed = static_cast<std::uint64_t>(t.seed);
    config.driver = t.driver;
    const sim::MatchResult r = sim::runMatch(config);
    std::snprintf(line, sizeof line, "%d %d %.1f", r.completed ? 1 : 0, r.outcome == "crash" ? 1 : 0,
                  r.gameSeconds);
    return line;
}

// A forked process playing some of the tasks, answering on a pipe a line per task: its index, then what
// it found.
struct Worker {
    pid_t pid = -1;
    FILE* answers = nullptr;
};

Worker startWorker(const std::vector<Task>& tasks, const std::vector<std::size_t>& mine) {
    int fds[2];
    if (pipe(fds) != 0) {
        std::perror("pipe");
        return {};
    }
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        close(fds[0]);
        close(fds[1]);
        return {};
    }
    if (pid == 0) {
        close(fds[0]);
        FILE* out = fdopen(fds[1], "w");
        for (std::size_t i : mine) {
            std::fprintf(out, "%zu %s\n", i, runTask(tasks[i]).c_str());
            std::fflush(out);
        }
        std::fclose(out);
        _exit(0);
    }
    close(fds[1]);
    return {pid, fdopen(fds[0], "r")};
}

// Reads the worker's answers into `results` and waits for it; false when it did not end well.
bool finishWorker(Worker& w, std::vector<std::string>& results) {
    if (!w.answers) {
        return false;
    }
    char buf[512];
    while (std::fgets(buf, sizeof buf, w.answers)) {
        char* rest = nullptr;
        const unsigned long i = std::strtoul(buf, &rest, 10);
        if (i < results.size() && rest && *rest == ' ') {
            std::string s(rest + 1);
            s.erase(s.find_last_not_of('\n') + 1);
            results[i] = s;
        }
    }
    std::fclose(w.answers);
    int status = 0;
    waitpid(w.pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double median(std::vector<double> v) {
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Tally {
    int won = 0, crashed = 0, played = 0;
    std::vector<double> finish;
};
using Tallies = std::map<std::pair<int, int>, Tally>;  // by (driver, level)

void printTable(const std::vector<int>& levels, const std::vector<sim::Driver>& drivers, Tallies& tally,
                const Level_Manager& catalogue) {
    std::printf("\n| level | vehicle | clock |");
    for (sim::Driver d : drivers) {
        const std::string name(sim::driverName(d));
        std::printf(" %s wins | %s crashes | %s median win |", name.c_str(), name.c_str(), name.c_str());
    }
    std::printf("\n|---|---|---|");
    for (std::size_t i = 0; i < drivers.size(); ++i) {
        std::printf("---|---|---|");
    }
    std::printf("\n");
    for (int level : levels) {
        std::printf("| %d | %d | %d s |", level + 1, Splash::requiredVehicle(level),
                    catalogue.levels.at(static_cast<std::size_t>(level)).lvlTime);
        for (sim::Driver d : drivers) {
            const Tally& t = tally[{static_cast<int>(d), level}];
            const int share = t.played ? (100 * t.won + t.played / 2) / t.played : 0;
            std::printf(" %d/%d (%d %%) | %d | %s |", t.won, t.played, share, t.crashed,
                        t.finish.empty()
                            ? "—"
                            : (std::to_string(static_cast<int>(median(t.finish) + 0.5)) + " s").c_str());
        }
        std::printf("\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> levels = bench::parseRange("0-9");
    std::vector<int> seeds = bench::parseSeeds("20");
    std::vector<int> careers;
    std::vector<sim::Driver> drivers = {sim::Driver::Autopilot, sim::Driver::Novice, sim::Driver::Casual};
    sim::Driver careerDriver = sim::Driver::Casual;
    int jobs = 6;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const std::string value = argv[i + 1];
        if (flag == "--levels") {
            levels = bench::parseRange(value);
        } else if (flag == "--seeds") {
            seeds = bench::parseSeeds(value);
        } else if (flag == "--careers") {
            careers = bench::parseSeeds(value);
        } else if (flag == "--jobs") {
            jobs = std::max(1, std::atoi(value.c_str()));
        } else if (flag == "--career-driver") {
            if (!sim::parseDriver(value, careerDriver)) {
                std::fprintf(stderr, "unknown driver %s\n", value.c_str());
                return 2;
            }
        } else if (flag == "--drivers") {
            drivers.clear();
            std::size_t at = 0;
            while (at <= value.size()) {
                const std::size_t comma = std::min(value.find(',', at), value.size());
                sim::Driver d;
                if (!sim::parseDriver(value.substr(at, comma - at), d)) {
                    std::fprintf(stderr, "unknown driver in %s\n", value.c_str());
                    return 2;
                }
                drivers.push_back(d);
                at = comma + 1;
            }
        }
    }
    const Level_Manager* catalogue = bench::prepareHeadlessGame();
    if (!catalogue) {
        return 1;
    }
    std::vector<Task> tasks;
    for (sim::Driver d : drivers) {
        for (int level : levels) {
            for (int seed : seeds) {
                tasks.push_back({false, d, level, seed});
            }
        }
    }
    for (int seed : careers) {
        tasks.push_back({true, careerDriver, 0, seed});
    }
    std::printf("load average before: %s; %zu matches and %zu careers on %d processes\n",
                loadAverage().c_str(), tasks.size() - careers.size(), careers.size(), jobs);
    std::fflush(stdout);

    // The matches on `jobs` workers; every career in a process of its own, forked from this one, which has
    // played nothing: a career then plays as `croptrain sim --career` does.
    std::vector<std::size_t> matches;
    std::vector<std::vector<std::size_t>> groups;
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        if (tasks[i].career) {
            groups.push_back({i});
        } else {
            matches.push_back(i);
        }
    }
    for (int w = 0; w < jobs && !matches.empty(); ++w) {
        std::vector<std::size_t> share;
        for (std::size_t k = static_cast<std::size_t>(w); k < matches.size();
             k += static_cast<std::size_t>(jobs)) {
            share.push_back(matches[k]);
        }
        if (!share.empty()) {
            groups.insert(groups.begin() + w, share);
        }
    }
    std::vector<std::string> results(tasks.size());
    bool failed = false;
    for (std::size_t from = 0; from < groups.size(); from += static_cast<std::size_t>(jobs)) {
        const std::size_t to = std::min(groups.size(), from + static_cast<std::size_t>(jobs));
        std::vector<Worker> batch;
        for (std::size_t g = from; g < to; ++g) {
            batch.push_back(startWorker(tasks, groups[g]));
        }
        for (Worker& w : batch) {
            failed = !finishWorker(w, results) || failed;
        }
    }

    Tallies tally;
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        if (tasks[i].career || results[i].empty()) {
            continue;
        }
        int won = 0, crash = 0;
        double seconds = 0;
        std::sscanf(results[i].c_str(), "%d %d %lf", &won, &crash, &seconds);
        Tally& t = tally[{static_cast<int>(tasks[i].driver), tasks[i].level}];
        ++t.played;
        t.won += won;
        t.crashed += crash;
        if (won) {
            t.finish.push_back(seconds);
        }
    }
    const bool anyMatch = tasks.size() > careers.size();
    if (anyMatch) {
        printTable(levels, drivers, tally, *catalogue);
    }
    if (!careers.empty()) {
        std::printf(
            "\nCareers with %s, fresh save:\n\n| seed | matches | levels won | lost matches | on vehicles | "
            "on "
            "upgrades | dead end | first win of levels 1–10 (match) |\n|---|---|---|---|---|---|---|---|\n",
            std::string(sim::driverName(careerDriver)).c_str());
        for (std::size_t i = 0; i < tasks.size(); ++i) {
            if (!tasks[i].career) {
                continue;
            }
            int matches = 0, won = 0, lost = 0, vehicles = 0, upgrades = 0, dead = 0;
            char first[128] = "";
            std::sscanf(results[i].c_str(), "%d %d %d %d %d %d %127s", &matches, &won, &lost, &vehicles,
                        &upgrades, &dead, first);
            std::printf("| %d | %d | %d | %d | %d | %d | %s | %s |\n", tasks[i].seed, matches, won, lost,
                        vehicles, upgrades, dead ? "yes" : "no", first);
        }
    }
    std::printf("\nload average after: %s\n", loadAverage().c_str());
    return failed ? 1 : 0;
}
