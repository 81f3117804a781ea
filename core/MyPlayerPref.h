// Typed front over the preference store for the game's progress: every logical key k is stored
// under gameName() + "_" + k, and arrays are kept as one string in the bracketed list text
// "[a,b,c]". Writes never ask the store for an explicit save.
#pragma once
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class MyPlayerPref {
public:
    MyPlayerPref() = delete;

    // The product name, read from the platform on first use and fixed for the process.
    static const std::string& gameName();
    // The bracket read rule as a regular expression; BracketListText applies it in code.
    static constexpr const char* pattern = R"((?is)(?<=\[)(.*)(?=\]))";
    static constexpr char divide = ',';
    static constexpr char start = '[';
    static constexpr char end = ']';

    static std::string FormatKey(const std::string& key);
    // True when the store holds the formatted key, whatever the type of its value.
    static bool IsHaveKey(const std::string& key);

    // The key as a view: a game key named by a constant makes no string of its own (a long one
    // would allocate at each purchase).
    static void SetInt(std::string_view key, int value);
    // Takes an int and stores it as a float, as the game always has.
    static void SetFloat(const std::string& key, int value);
    // Store the list text as a string; an empty array stores nothing and leaves any earlier value.
    static void SetIntArray(const std::string& key, const std::vector<int>& data);
    // Elements in "%.7g" form with "." as decimal separator: 2, 0.25, 0.3333333.
    static void SetFloatArray(const std::string& key, const std::vector<float>& data);

    // 0, 0 and "" when missing or stored with another type.
    static int GetInt(const std::string& key);
    static float GetFloat(const std::string& key);
    static std::string GetString(const std::string& key);

    // True only for a stored "true" in any case, white space around it ignored. A missing key logs
    // an error and gives false.
    static bool GetBooleanData(const std::string& key);
    // One element per ","-separated piece of the text between the first "[" and the last "]" after
    // it; a piece that is not a 32-bit integer gives -2. A missing key logs an error and gives {}.
    static std::vector<int> GetIntArrayData(const std::string& key);

    // Enumerations, kept as their integer values through the int forms above.
    template <class E>
        requires std::is_enum_v<E>
    static void SetEnum(const std::string& key, E value) {
        SetInt(key, static_cast<int>(value));
    }
    template <class E>
        requires std::is_enum_v<E>
    static void SetEnumArray(const std::string& key, const std::vector<E>& data) {
        std::vector<int> values;
        values.reserve(data.size());
        for (E e : data) values.push_back(static_cast<int>(e));
        SetIntArray(key, values);
    }
    // `defaultValue` when the key is missing or holds no integer. The stored number is taken as it
    // is, also when no member of E carries it (as a cast would).
    template <class E>
        requires std::is_enum_v<E>
    static E GetEnum(const std::string& key, E defaultValue) {
        return static_cast<E>(GetIntOr(key, static_cast<int>(defaultValue)));
    }
    // As GetIntArrayData, with `defaultValue` for a piece that is not an integer.
    template <class E>
        requires std::is_enum_v<E>
    static std::vector<E> GetEnumArray(const std::string& key, E defaultValue) {
        std::vector<E> out;
        for (int v : ReadIntArray(key, static_cast<int>(defaultValue))) out.push_back(static_cast<E>(v));
        return out;
    }

private:
    static int GetIntOr(const std::string& key, int fallback);
    // The bracketed list read with `bad` for a piece that does not parse.
    static std::vector<int> ReadIntArray(const std::string& key, int bad);
};
