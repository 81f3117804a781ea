// Number texts: the same on every build. The shared table holds the texts; here, on the desktop,
// the printf/strtod versions the web build uses are also held to the library's to_chars and
// from_chars over random bit patterns of every kind (normal, subnormal, huge).
#include "platform/base/NumberText.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "platform/base/NumberTextCases.h"

namespace {
using namespace NumberTextCases;

TEST(NumberText, TableTextsAndReadings) {
    for (const auto& c : kShortestFloat) {
        EXPECT_EQ(NumberText::Shortest(c.value), c.text);
        EXPECT_EQ(NumberText::Portable::Shortest(c.value), c.text);
    }
    for (const auto& c : kShortestDouble) {
        EXPECT_EQ(NumberText::Shortest(c.value), c.text);
        EXPECT_EQ(NumberText::Portable::Shortest(c.value), c.text);
    }
    for (const auto& c : kGeneral) EXPECT_EQ(NumberText::General(c.value, c.precision), c.text) << c.value;
    for (const auto& c : kReadings) {
        for (bool portable : {false, true}) {
            double v = -12345;
            const char* end = c.text + std::strlen(c.text);
            auto r = portable ? NumberText::Portable::Parse(c.text, end, v) : NumberText::Parse(c.text, end, v);
            EXPECT_EQ(r.ec, c.ec) << '"' << c.text << "\" portable " << portable;
            if (c.ec == std::errc()) {
                EXPECT_EQ(r.ptr - c.text, c.used) << c.text;
                EXPECT_EQ(v, c.value) << c.text;
            } else {
                EXPECT_EQ(v, -12345) << c.text << ": a refused text leaves the value alone";
            }
        }
    }
}

template <class T, class Bits>
void CompareWithLibrary(int count, uint32_t seed) {
    std::mt19937_64 rng(seed);
    int mismatches = 0;
    for (int i = 0; i < count && mismatches < 10; ++i) {
        T v = std::bit_cast<T>(static_cast<Bits>(rng()));
        if (std::isnan(v)) continue;
        char buf[64];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
        ASSERT_EQ(ec, std::errc());
        std::string library(buf, end);
        std::string portable = NumberText::Portable::Shortest(v);
        if (portable != library) {
            ++mismatches;
            ADD_FAILURE() << "shortest text of " << library << ": the portable version writes " << portable;
        }
        // reading back: the library's text, and a text with a few digits less
        for (const std::string& text : {library, library.substr(0, library.size() > 4 ? library.size() - 2 : library.size())}) {
            T a = 1, b = 1;
            auto ra = std::from_chars(text.data(), text.data() + text.size(), a);
            auto rb = NumberText::Portable::Parse(text.data(), text.data() + text.size(), b);
            if (ra.ec != rb.ec || ra.ptr != rb.ptr || std::bit_cast<Bits>(a) != std::bit_cast<Bits>(b)) {
                ++mismatches;
                ADD_FAILURE() << "reading \"" << text << "\": the library and the portable version differ";
            }
        }
    }
}

TEST(NumberText, PortableVersionsMatchTheLibrary) {
    ASSERT_TRUE(NumberText::UsesLibrary()) << "the desktop's library has the floating-point forms";
    CompareWithLibrary<float, uint32_t>(200000, 7);
    CompareWithLibrary<double, uint64_t>(100000, 11);
    // small decimals as the game writes them (prices, seconds, fill amounts)
    for (int i = -2000; i <= 2000; ++i) {
        float f = static_cast<float>(i) / 64.f;
        float g = static_cast<float>(i) * 0.1f;
        for (float v : {f, g}) {
            char buf[64];
            auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
            EXPECT_EQ(NumberText::Portable::Shortest(v), std::string(buf, end));
        }
    }
}
}  // namespace
