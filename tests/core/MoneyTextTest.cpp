#include <gtest/gtest.h>

#include "core/MoneyText.h"
#include "support/Harness.h"

namespace {
struct Case {
    float value;
    const char* plain;
    const char* integer;
};
// Neighbours share a rounded number under different units (1000 and 1000K, 1K and 1M) or differ in
// bits and not in the text shown (the full purse, and the full purse one float step below it).
constexpr Case kCases[] = {
        {0, "0", "0"},           {5, "5", "5"},
        {20.25f, "20.25", "20"}, {2.5f, "2.5", "2"},
        {3.5f, "3.5", "4"},      {150.75f, "150.8", "151"},
        {999.5f, "999.5", "1000"}, {1000, "1000", "1000"},
        {1001, "1K", "1K"},      {1006, "1.01K", "1.01K"},
        {1234, "1.23K", "1.23K"}, {10000, "10K", "10K"},
        {10001, "10K", "10K"},   {15250, "15.2K", "15.2K"},
        {15350, "15.4K", "15.4K"}, {999999, "1000K", "1000K"},
        {1000000, "1000K", "1000K"}, {1000001, "1M", "1M"},
        {1234567, "1.23M", "1.23M"}, {1500000, "1.5M", "1.5M"},
        {2147483647.f, "2147.48M", "2147.48M"}, {2147483520.f, "2147.48M", "2147.48M"},
        {-1500, "-1500", "-1500"}, {1000, "1000", "1000"}, {999999, "1000K", "1000K"},
        {1001, "1K", "1K"}, {1000001, "1M", "1M"}, {1001, "1K", "1K"},
};

void ExpectTable() {
    for (const Case& c : kCases) {
        EXPECT_EQ(FormatMoneyText(c.value, false), c.plain) << c.value;
        EXPECT_EQ(FormatMoneyText(c.value, true), c.integer) << c.value;
        EXPECT_EQ(FormatMoneyText(c.value, true), c.integer) << c.value << ", asked again";
        EXPECT_EQ(FormatMoneyText(c.value, false), c.plain) << c.value << ", asked again";
    }
}
}  // namespace

TEST(MoneyText, TableOfAmounts) {
    ExpectTable();  // no world: each text made afresh
    Harness h;      // a world: the last text kept
    ExpectTable();
}

TEST(MoneyText, SinglePrecisionGeneralFormat) {
    // Up to seven digits are kept: 1234567 fits, while 20000000 has eight and goes to exponent
    // form.
    EXPECT_EQ(FormatGeneral7(5000), "5000");
    EXPECT_EQ(FormatGeneral7(20000000), "2E+07");
    EXPECT_EQ(FormatGeneral7(1234567), "1234567");
}
