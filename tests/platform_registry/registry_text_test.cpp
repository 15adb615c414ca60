/*
 * Tests the text form of the store on its own. ParseRegistryText turns hand-written text into a
 * RegistryText of keys holding typed values, and FormatRegistryText writes the canonical text
 * back. AddKey, FindKey, KeyExists, FindValue and SetValue look up and change that structure with
 * key paths and value names matched regardless of case. The tests also check that bad input fails
 * with an error naming its line and leaves the target as it was.
 */
#include "registry/registry_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::registry::FormatRegistryText;
using platform::registry::ParseRegistryText;
using platform::registry::RegistryText;

TEST(RegistryTextTest, ReadsAHandWrittenFile) {
    // Hand-written text: a ';' comment line, CRLF endings, spaces around the header, doubled and
    // trailing backslashes in the path, short and spaced hex, string escapes, and a second "count"
    // that differs only in case.
    const char* text =
        "; edited by hand\r\n"
        "  [Software\\\\Maker\\Product\\]  \n"
        "\"Count\" = dword:a\n"
        "\"Id\"=hex: 01, ff ,7f\n"
        "\"Path\"=\"C:\\\\media\\\\ \\\"q\\\"\\x01\"\n"
        "\"Search\"=expand:\"%HOME%\"\n"
        "@=\"default\"\n"
        "\"count\"=dword:0000000b\n";
    RegistryText registry;
    std::string error;
    ASSERT_TRUE(ParseRegistryText(text, &registry, &error)) << error;
    ASSERT_EQ(registry.keys.size(), 1u);
    const auto& key = registry.keys[0];
    EXPECT_EQ(key.path, "Software\\Maker\\Product");
    struct Expected {
        const char* name;
        DWORD type;
        std::vector<BYTE> data;
    };
    // Types are the Win32 codes REG_SZ 1, REG_EXPAND_SZ 2, REG_BINARY 3 and REG_DWORD 4. "Count"
    // keeps its first spelling and place but takes the later line's 0x0b; "dword:a" alone would
    // have been 10.
    const Expected expected[] = {
        {"Count", 4, {0x0b, 0, 0, 0}},  // the later line of the same name (any case) wins
        {"Id", 3, {0x01, 0xff, 0x7f}},
        {"Path", 1, {'C', ':', '\\', 'm', 'e', 'd', 'i', 'a', '\\', ' ', '"', 'q', '"', 1, 0}},
        {"Search", 2, {'%', 'H', 'O', 'M', 'E', '%', 0}},
        {"", 1, {'d', 'e', 'f', 'a', 'u', 'l', 't', 0}},
    };
    ASSERT_EQ(key.values.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(key.values[i].name, expected[i].name);
        EXPECT_EQ(key.values[i].type, expected[i].type) << expected[i].name;
        EXPECT_EQ(key.values[i].data, expected[i].data) << expected[i].name;
    }
    // KeyExists is true for an ancestor implied only by a deeper key, and matches whole path
    // parts, so "Mak" does not match "Maker".
    EXPECT_TRUE(registry.KeyExists("software\\maker"));
    EXPECT_FALSE(registry.KeyExists("Software\\Mak"));
}

TEST(RegistryTextTest, ReadsHandEditsAndWritesTheCanonicalForm) {
    const char* text =
        "\xef\xbb\xbf[k]\n"
        "\"Count\"=DWORD:0000000A ; jellyfish\n"
        "\"Id\"=HEX:01,FF;no space\n"
        "\"Multi\"=Hex(7):61,00 ; two bytes\n"
        "\"Path\"=\"a;b\" ; the first ; is data\n"
        "\"Search\"=Expand:\"%HOME%\";\n"
        "@=\"x\"\t; tab before\n";
    RegistryText registry;
    std::string error;
    ASSERT_TRUE(ParseRegistryText(text, &registry, &error)) << error;
    // Found under "[k]" with another case; the leading byte-order mark is skipped.
    const auto* key = registry.FindKey("K");
    ASSERT_NE(key, nullptr);
    const struct {
        const char* name;
        DWORD type;
        std::vector<BYTE> data;
    } expected[] = {
        {"Count", 4, {0x0a, 0, 0, 0}},
        {"Id", 3, {0x01, 0xff}},
        {"Multi", 7, {0x61, 0}},
        {"Path", 1, {'a', ';', 'b', 0}},
        {"Search", 2, {'%', 'H', 'O', 'M', 'E', '%', 0}},
        {"", 1, {'x', 0}},
    };
    ASSERT_EQ(key->values.size(), std::size(expected));
    for (const auto& e : expected) {
        const auto* value = platform::registry::FindValue(*key, e.name);
        ASSERT_NE(value, nullptr) << e.name;
        EXPECT_EQ(value->type, e.type) << e.name;
        EXPECT_EQ(value->data, e.data) << e.name;
    }
    // Cutting at the first "\n[" skips whatever the formatter writes before the first section. The
    // rest shows comments dropped, type words in lower case, the dword padded to eight digits and
    // the key's own spelling "k" kept.
    EXPECT_EQ(FormatRegistryText(registry).substr(FormatRegistryText(registry).find("\n[")),
              "\n[k]\n\"Count\"=dword:0000000a\n\"Id\"=hex:01,ff\n\"Multi\"=hex(7):61,00\n\"Path\"=\"a;b\"\n"
              "\"Search\"=expand:\"%HOME%\"\n@=\"x\"\n");
}

TEST(RegistryTextTest, ManyKeysAndValuesAreFoundByAnySpelling) {
    RegistryText registry;
    for (int k = 0; k < 50; ++k) {
        auto& key = registry.AddKey("Software\\Maker\\Key " + std::to_string(k));
        for (int v = 0; v < 40; ++v)
            platform::registry::SetValue(key, {"Value " + std::to_string(v), 4, {BYTE(k), BYTE(v), 0, 0}});
    }
    // Set again in another spelling: replaced in place, not added.
    platform::registry::SetValue(registry.AddKey("SOFTWARE\\maker\\key 7"), {"VALUE 39", 3, {9}});
    EXPECT_EQ(registry.keys.size(), 50u);
    EXPECT_TRUE(registry.KeyExists("software\\MAKER"));
    EXPECT_FALSE(registry.KeyExists("Software\\Make"));
    // FindKey only returns keys that were added, while KeyExists also counts paths that exist only
    // as ancestors.
    EXPECT_EQ(registry.FindKey("Software\\Maker"), nullptr);  // there only above others
    for (int k = 0; k < 50; ++k) {
        const auto* key = registry.FindKey("software\\maker\\KEY " + std::to_string(k));
        ASSERT_NE(key, nullptr) << k;
        ASSERT_EQ(key->values.size(), 40u);
        for (int v = 0; v < 40; ++v) {
            const auto* value = platform::registry::FindValue(*key, "value " + std::to_string(v));
            ASSERT_NE(value, nullptr) << k << " " << v;
            if (k == 7 && v == 39)
                EXPECT_EQ(value->data, std::vector<BYTE>{9});
            else
                EXPECT_EQ(value->data, (std::vector<BYTE>{BYTE(k), BYTE(v), 0, 0}));
        }
    }
    // A key that was only above others becomes one, in its place after the others.
    registry.AddKey("software\\maker");
    // Adding the ancestor makes it a real key, appended last with the spelling given.
    ASSERT_NE(registry.FindKey("Software\\Maker"), nullptr);
    EXPECT_EQ(registry.keys.back().path, "software\\maker");
}

// Each text is wrong in one way, such as a value before any section, a dword of nine digits, a
// one-digit hex byte, a trailing comma, an unquoted name, a '#' taken as a comment or a doubled
// byte-order mark; the error must start with its 1-based line, blank lines counted.
TEST(RegistryTextTest, RejectsWhatDoesNotParseWithItsLine) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"\"a\"=dword:1\n", "line 1"},
        {"[k]\n\"a\"=dword:123456789\n", "line 2"},
        {"[k]\n\n\"a\"=dword:xyz\n", "line 3"},
        {"[k]\n\"a\"=\"open\n", "line 2"},
        {"[k]\n\"a\"=\"bad \\q escape\"\n", "line 2"},
        {"[k]\n\"a\"=hex:1,02\n", "line 2"},
        {"[k]\n\"a\"=hex:01,\n", "line 2"},
        {"[k]\n\"a\" dword:1\n", "line 2"},
        {"[k]\n\"a\"=\"x\" trailing\n", "line 2"},
        {"[k\n", "line 1"},
        {"[k]\nname=dword:1\n", "line 2"},
        {"[k]\n\"a\"=hex(zz):00\n", "line 2"},
        {"[k]\n\"a\"=dword:1 # not a comment\n", "line 2"},
        {"[k]\n\"a\"=\"x;y\n", "line 2"},
        {"\xef\xbb\xbf\xef\xbb\xbf[k]\n", "line 1"},
    };
    for (const auto& c : cases) {
        RegistryText registry;
        // A key added before parsing must survive each failed parse, so a failure leaves the
        // target as it was.
        registry.AddKey("untouched");
        std::string error;
        EXPECT_FALSE(ParseRegistryText(c.text, &registry, &error)) << c.text;
        // rfind(text, 0) == 0 checks that the error starts with the expected "line N".
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " -> " << error;
        EXPECT_TRUE(registry.KeyExists("untouched"));
    }
}

// Data the readable forms cannot show, such as a string with an inner NUL or no NUL or a dword of
// two bytes, is written as hex(type) and must read back byte for byte. Odd names, including one
// spelled "@", must come back unchanged.
TEST(RegistryTextTest, DataTheReadableFormsCannotShowRoundTripsAsHex) {
    RegistryText registry;
    auto& key = registry.AddKey("k");
    for (auto value : std::initializer_list<platform::registry::Value>{
             {"embedded nul", 1, {'a', 0, 'b', 0}},
             {"unterminated", 1, {'a', 'b'}},
             {"short dword", 4, {1, 2}},
             {"empty binary", 3, {}},
             {"name with \"quotes\"\n and \\", 11, {0xde, 0xad}},
             {"@", 1, {'x', 0}},
         })
        platform::registry::SetValue(key, value);
    // Formatting keeps the values in the order they were set, which the index-by-index comparison
    // below relies on.
    std::string text = FormatRegistryText(registry);
    EXPECT_NE(text.find("\"embedded nul\"=hex(1):61,00,62,00"), std::string::npos) << text;
    EXPECT_NE(text.find("\"short dword\"=hex(4):01,02"), std::string::npos) << text;
    RegistryText back;
    std::string error;
    ASSERT_TRUE(ParseRegistryText(text, &back, &error)) << error << "\n" << text;
    ASSERT_EQ(back.keys.size(), 1u);
    ASSERT_EQ(back.keys[0].values.size(), key.values.size());
    for (size_t i = 0; i < key.values.size(); ++i) {
        EXPECT_EQ(back.keys[0].values[i].name, key.values[i].name);
        EXPECT_EQ(back.keys[0].values[i].type, key.values[i].type);
        EXPECT_EQ(back.keys[0].values[i].data, key.values[i].data);
    }
}

}  // namespace
