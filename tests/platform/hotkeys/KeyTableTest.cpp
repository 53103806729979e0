// The key table: which Carbon codes have a key, and that codes and keysyms each name one key.

#include "platform/hotkeys/KeyTable.h"

#include <gtest/gtest.h>

#include <set>

using namespace orvanta::hotkeys;

namespace {

// Codes from 0 to 126 that no key has.
const std::set<std::uint32_t> kGaps = { 52, 66, 68, 70, 77, 93, 94, 95, 102, 104, 108, 110, 112 };

} // namespace

TEST(KeyTable, HoldsEveryCodeUpTo126ButTheGapsOnceEach)
{
    std::set<std::uint32_t> codes;
    for (const auto &entry : keyTable())
        EXPECT_TRUE(codes.insert(entry.carbonCode).second) << "code twice: " << entry.carbonCode;
    EXPECT_EQ(keyTable().size(), 114u);
    for (std::uint32_t code = 0; code <= 126; ++code)
        EXPECT_EQ(codes.count(code) == 1, kGaps.count(code) == 0) << "code " << code;
}

TEST(KeyTable, LooksUpBothWays)
{
    for (const auto &entry : keyTable()) {
        const auto byCode = entryForCarbonCode(entry.carbonCode);
        ASSERT_TRUE(byCode.has_value());
        EXPECT_EQ(byCode->keysym, entry.keysym);
        if (entry.keysym == 0)
            continue;
        const auto bySym = entryForKeysym(entry.keysym);
        ASSERT_TRUE(bySym.has_value()) << "keysym " << entry.keysym;
        EXPECT_EQ(bySym->carbonCode, entry.carbonCode) << "keysym " << entry.keysym << " names two keys";
    }
    for (const std::uint32_t code : { 52u, 66u, 112u, 127u, 128u, 255u, 0xFFFFFFFFu })
        EXPECT_FALSE(entryForCarbonCode(code).has_value()) << code;
    EXPECT_FALSE(entryForKeysym(0).has_value()) << "the function key has no keysym to find it by";
}

TEST(KeyTable, MapsKeysToWhatAnXKeyboardProduces)
{
    struct Case {
        std::uint32_t carbonCode;
        std::uint32_t keysym;
    };
    // A letter, a digit, a keypad digit, the arrows' corner, the two deletes, command as Super.
    const Case cases[] = { { 0x01, 's' }, { 0x00, 'a' }, { 0x1D, '0' }, { 0x52, 0xffb0 }, { 0x7B, 0xff51 },
        { 0x33, 0xff08 }, { 0x75, 0xffff }, { 0x37, 0xffeb }, { 0x3A, 0xffe9 }, { 0x4C, 0xff8d } };
    for (const auto &c : cases) {
        const auto entry = entryForCarbonCode(c.carbonCode);
        ASSERT_TRUE(entry.has_value()) << c.carbonCode;
        EXPECT_EQ(entry->keysym, c.keysym) << "code " << c.carbonCode;
    }
}
