// The money text and the number formats under it, over every float bit pattern and decimals.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "FuzzSupport.h"
#include "core/MoneyText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < sizeof(float) + sizeof(double) + 1) return 0;
    float f;
    double d;
    std::memcpy(&f, data, sizeof f);
    std::memcpy(&d, data + sizeof f, sizeof d);
    const int decimals = static_cast<int8_t>(data[sizeof f + sizeof d]);
    (void)FormatMoneyText(f, false);
    (void)FormatMoneyText(f, true);
    (void)FormatGeneral7(f);
    (void)FormatGeneral15(d);
    (void)RoundHalfEven(d, decimals);
    return 0;
}
