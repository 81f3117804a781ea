// The number texts in the web build: the table every build must give (NumberTextCases.h), checked
// with the web compiler's library, which lacks floating-point to_chars and from_chars, so the
// printf/strtod versions answer. Built by the web build, run with node by tests/web/run.sh.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/base/NumberText.h"
#include "platform/base/NumberTextCases.h"

int main() {
    using namespace NumberTextCases;
    int passed = 0, failed = 0;
    auto expect = [&](bool ok, const std::string& what) {
        if (ok) {
            ++passed;
        } else {
            ++failed;
            std::printf("FAILED: %s\n", what.c_str());
        }
    };
    for (const auto& c : kShortestFloat) {
        std::string t = NumberText::Shortest(c.value);
        expect(t == c.text, "shortest float " + std::string(c.text) + " written as " + t);
    }
    for (const auto& c : kShortestDouble) {
        std::string t = NumberText::Shortest(c.value);
        expect(t == c.text, "shortest double " + std::string(c.text) + " written as " + t);
    }
    for (const auto& c : kGeneral) {
        std::string t = NumberText::General(c.value, c.precision);
        expect(t == c.text, "general " + std::string(c.text) + " written as " + t);
    }
    for (const auto& c : kReadings) {
        double v = -12345;
        const char* end = c.text + std::strlen(c.text);
        auto r = NumberText::Parse(c.text, end, v);
        bool ok = r.ec == c.ec && (c.ec != std::errc() ? v == -12345 : (r.ptr - c.text == c.used && v == c.value));
        expect(ok, std::string("reading \"") + c.text + "\"");
    }
    std::printf("number texts (%s): %d passed, %d failed\n",
                NumberText::UsesLibrary() ? "the library's" : "printf and strtod", passed, failed);
    return failed == 0 ? 0 : 1;
}
