// Preference write latency: each SetInt timed on its own, reported as p50 and p99 in microseconds;
// and a game event's writes grouped in one transaction against the same writes one commit each.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/store/PrefStore.h"
#include "platform/store/SqlitePrefStore.h"

namespace {
// Sorts the samples in place, then picks by index q * size, capped at the last element: with 2000
// samples p50 is index 1000 and p99 index 1980. Without samples neither counter is set.
void ReportLatency(benchmark::State& state, std::vector<double>& micros) {
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    auto at = [&](double q) { return micros[std::min(micros.size() - 1, static_cast<size_t>(q * micros.size()))]; };
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
}

// Cycles through 64 keys built before the loop, so building them is not timed. From the 65th write
// on, an existing key is overwritten, with a new value each time: key0 gets 0, then 64, then 128.
void MeasureWrites(benchmark::State& state, PrefStore& store) {
    std::vector<double> micros;
    // Reserved up front so that push_back does not reallocate in the middle of the run.
    micros.reserve(static_cast<size_t>(state.max_iterations));
    std::vector<std::string> keys;
    for (int k = 0; k < 64; ++k) keys.push_back("key" + std::to_string(k));
    int i = 0;
    for (auto _ : state) {
        const std::string& key = keys[static_cast<size_t>(i) % keys.size()];
        auto begin = std::chrono::steady_clock::now();
        store.SetInt(key, i);
        auto end = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
        ++i;
    }
    ReportLatency(state, micros);
}

void BM_PrefWriteSqlite(benchmark::State& state) {
    namespace fs = std::filesystem;
    std::string folder = (fs::temp_directory_path() / "salon-prefbench-XXXXXX").string();
    // mkdtemp overwrites the XXXXXX in place, so from here on folder holds the name of the folder
    // that was made.
    if (!mkdtemp(folder.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    {
        // The inner block ends the store's life before remove_all deletes the folder its database
        // lies in.
        auto store = OpenSqlitePrefStore(folder + "/prefs.db");
        MeasureWrites(state, *store);
    }
    std::error_code ec;
    // The error_code overload reports a failed clean-up through ec instead of throwing out of the
    // benchmark.
    fs::remove_all(folder, ec);
}
BENCHMARK(BM_PrefWriteSqlite)->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_PrefWriteMemory(benchmark::State& state) {
    auto store = MakeMemoryPrefStore();
    MeasureWrites(state, *store);
}
BENCHMARK(BM_PrefWriteMemory)->Iterations(2000)->Unit(benchmark::kMicrosecond);
}  // namespace

// One game event's writes (a purchase: the purse, the track's level, the count it unlocks), as
// one transaction and as three commits; each event timed on its own.
void MeasureEvents(benchmark::State& state, bool grouped) {
    namespace fs = std::filesystem;
    std::string folder = (fs::temp_directory_path() / "salon-prefbench-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    {
        auto store = OpenSqlitePrefStore(folder + "/prefs.db");
        std::vector<double> micros;
        micros.reserve(static_cast<size_t>(state.max_iterations));
        const std::string keys[] = {"Salon_CurrentGold", "Salon_CurrentIncomeLevel", "Salon_CurrentHairCount"};
        int i = 0;
        for (auto _ : state) {
            auto begin = std::chrono::steady_clock::now();
            // Both branches write the same three keys with the same value, so the difference lies
            // in the commits. The transaction is opened after begin is read and destroyed before
            // end is, so its whole life counts towards the event.
            if (grouped) {
                PrefTransaction event(*store);
                for (const std::string& k : keys) store->SetInt(k, i);
                event.Commit();
            } else {
                for (const std::string& k : keys) store->SetInt(k, i);
            }
            auto end = std::chrono::steady_clock::now();
            micros.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
            ++i;
        }
        ReportLatency(state, micros);
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
}

void BM_PrefEventGroupedSqlite(benchmark::State& state) { MeasureEvents(state, true); }
BENCHMARK(BM_PrefEventGroupedSqlite)->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_PrefEventUngroupedSqlite(benchmark::State& state) { MeasureEvents(state, false); }
BENCHMARK(BM_PrefEventUngroupedSqlite)->Iterations(2000)->Unit(benchmark::kMicrosecond);
