// The device's EABI division helpers (platform/wince/aeabi_division.cpp)
// against 64-bit division, which they never call: every edge of the
// ranges, division by zero, INT_MIN / -1, and the quotient and remainder
// packed as the ABI returns them (quotient low, remainder high).
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

extern "C" unsigned __aeabi_uidiv(unsigned dividend, unsigned divisor);
extern "C" unsigned long long __aeabi_uidivmod(unsigned dividend, unsigned divisor);
extern "C" int __aeabi_idiv(int dividend, int divisor);
extern "C" unsigned long long __aeabi_idivmod(int dividend, int divisor);

namespace {

const std::vector<uint32_t> kUnsigned = {0u, 1u, 2u, 3u, 7u, 10u, 255u, 256u, 1000u, 65535u, 65536u,
                                          0x7FFFFFFEu, 0x7FFFFFFFu, 0x80000000u, 0x80000001u, 0xC0000000u,
                                          0xFFFFFFFEu, 0xFFFFFFFFu, 123456789u, 2863311530u};

TEST(AeabiDivisionTest, UnsignedQuotientAndRemainderOverEveryPair) {
  for (uint32_t dividend : kUnsigned)
    for (uint32_t divisor : kUnsigned) {
      if (divisor == 0) continue;
      uint64_t quotient = uint64_t{dividend} / divisor, remainder = uint64_t{dividend} % divisor;
      SCOPED_TRACE(testing::Message() << dividend << " / " << divisor);
      EXPECT_EQ(__aeabi_uidiv(dividend, divisor), quotient);
      EXPECT_EQ(__aeabi_uidivmod(dividend, divisor), remainder << 32 | quotient);
    }
}

TEST(AeabiDivisionTest, SignedQuotientTruncatesAndRemainderTakesTheDividendsSign) {
  std::vector<int32_t> values = {0, 1, -1, 2, -2, 3, -3, 7, -7, 100, -100, INT_MAX, INT_MIN + 1, INT_MIN, 46341, -46341};
  for (int32_t dividend : values)
    for (int32_t divisor : values) {
      if (divisor == 0 || (dividend == INT_MIN && divisor == -1)) continue;
      int64_t quotient = int64_t{dividend} / divisor, remainder = int64_t{dividend} % divisor;
      SCOPED_TRACE(testing::Message() << dividend << " / " << divisor);
      EXPECT_EQ(__aeabi_idiv(dividend, divisor), quotient);
      EXPECT_EQ(__aeabi_idivmod(dividend, divisor),
                uint64_t{static_cast<uint32_t>(remainder)} << 32 | static_cast<uint32_t>(quotient));
    }
}

TEST(AeabiDivisionTest, EdgesTheCLanguageLeavesOpen) {
  // By zero: quotient 0, the dividend as remainder; INT_MIN / -1 wraps to INT_MIN, remainder 0.
  EXPECT_EQ(__aeabi_uidiv(12345u, 0u), 0u);
  EXPECT_EQ(__aeabi_uidivmod(12345u, 0u), uint64_t{12345u} << 32);
  EXPECT_EQ(__aeabi_idiv(-5, 0), 0);
  EXPECT_EQ(__aeabi_idivmod(-5, 0), uint64_t{static_cast<uint32_t>(-5)} << 32);
  EXPECT_EQ(__aeabi_idiv(INT_MIN, -1), INT_MIN);
  EXPECT_EQ(__aeabi_idivmod(INT_MIN, -1), uint64_t{0x80000000u});
}

}  // namespace
