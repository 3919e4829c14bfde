// Text from outside (stored names, paths) on its way to the terminal and the trace.
#include "engine/Json.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

// Each rejected byte gets its own replacement, not each broken sequence: the two bytes of a
// cut-off character give two, and an encoded surrogate gives three. Well-formed characters pass
// through as raw bytes.
TEST(JsonWriter, WritesWellFormedUtf8AndReplacesEveryOtherByte) {
    struct Case {
        const char* what;
        std::string in;
        std::string out;
    } cases[] = {
        {"ascii and escapes", "a\"b\\\n\x01", "\"a\\\"b\\\\\\n\\u0001\""},
        {"two, three and four bytes", "\xc3\xbf \xe2\x82\xac \xf0\x9f\x90\x9f",
         "\"\xc3\xbf \xe2\x82\xac \xf0\x9f\x90\x9f\""},
        {"a stray continuation byte", "a\x80z", "\"a\\ufffdz\""},
        {"a lead byte cut short at the end", "a\xe2\x82", "\"a\\ufffd\\ufffd\""},
        {"overlong", "\xc0\xaf", "\"\\ufffd\\ufffd\""},
        {"a surrogate", "\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\"\\ufffd\\ufffd\\ufffd\\ufffd\""},
        {"0xff", "\xff", "\"\\ufffd\""},
    };
    for (const Case& c : cases) {
        JsonWriter json;
        json.Value(c.in);
        EXPECT_EQ(json.Text(), c.out) << c.what;
    }
}

TEST(Log, EscapesControlCharactersAndKeepsOnlyALatestTail) {
    // A line feed becomes the visible text \x0a, so a name cannot break its line in two. Tab and
    // 0x7f are escaped as well, while the bytes of a UTF-8 letter stay.
    EXPECT_EQ(EscapeControls("name\nkelpira: error: x\x1b[2J\x7f\t\xc3\xbf"),
              "name\\x0akelpira: error: x\\x1b[2J\\x7f\\x09\xc3\xbf");

    Log log;
    log.SetEcho(false);
    for (size_t i = 0; i < Log::KeptLines + 500; ++i)
        log.Info(std::to_string(i));
    ASSERT_EQ(log.All().size(), Log::KeptLines);
    EXPECT_EQ(log.All().front().text, "500");
    EXPECT_EQ(log.All().back().text, std::to_string(Log::KeptLines + 499));
}
