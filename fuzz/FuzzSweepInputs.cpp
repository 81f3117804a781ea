// A sweep's inputs as a designer's hand or a cut-short transfer could leave them: the grid file, the
// target text and a merged CSV read back. Each is either read or refused with its reason, never a
// crash; a grid read gives variants that can be numbered and checked.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "app/Sweep.h"
#include "app/SweepMap.h"
#include "platform/base/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = (fuzz::QuietPlatform(), true);
    (void)ready;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string why;
    SweepGrid grid;
    if (ParseSweepGrid(text, grid, why)) {
        const size_t n = grid.VariantCount();
        if (n == 0 || n > kMaxVariants) __builtin_trap();
        const Tuning base = SceneTuning(JsonValue{});
        for (size_t i : {size_t{0}, n / 2, n - 1}) (void)CheckTuning(grid.Variant(i, base), SweepLimits{});
        size_t begin, end;
        ShardRange(n, 1 + n % 7 % 3, 3, begin, end);
        if (begin > end || end > n) __builtin_trap();
    } else if (why.empty()) {
        __builtin_trap();  // a refusal names its reason
    }
    std::vector<TargetTerm> target;
    if (!ParseTarget(text, target, why) && why.empty()) __builtin_trap();
    SweepGrid two;
    ParseSweepGrid(R"({"strategies": ["income", "income-idle"], "fields": {"incomeInterval": {"values": [2, 3]}}})", two, why);
    std::vector<SweepRow> rows;
    if (ReadSweepCsv(text, two, rows, why)) {
        (void)SweepCsv(two, rows);
        (void)SweepSvg(two, rows, target, ClosestPlays(two, rows, target, 10), "fuzz");
    } else if (why.empty()) {
        __builtin_trap();
    }
    fuzz::ForgetLog();
    return 0;
}
