#include "registry/registry_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::registry::FormatRegistryText;
using platform::registry::ParseRegistryText;
using platform::registry::RegistryText;

TEST(RegistryTextTest, ReadsAHandWrittenFile) {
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
    EXPECT_TRUE(registry.KeyExists("software\\maker"));
    EXPECT_FALSE(registry.KeyExists("Software\\Mak"));
}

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
    };
    for (const auto& c : cases) {
        RegistryText registry;
        registry.AddKey("untouched");
        std::string error;
        EXPECT_FALSE(ParseRegistryText(c.text, &registry, &error)) << c.text;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " -> " << error;
        EXPECT_TRUE(registry.KeyExists("untouched"));
    }
}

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
