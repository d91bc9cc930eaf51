// The 32-bit integer division helpers of the ARM run-time ABI, which GCC
// calls for / and % on a processor without a divide instruction (ARMv4T).
// Linux's libgcc has them only as ELF objects, whose division by zero
// raises a signal; these are the device binaries' own. A division by zero
// gives a quotient of 0 and the dividend as the remainder; INT_MIN / -1
// gives INT_MIN. The pairs come back as the ABI returns them, the quotient
// in r0 and the remainder in r1: the low and high words of a 64-bit result.
// Written without / or %, which would call these.

namespace {

// Long division, one bit of the dividend at a time. `carry` keeps the bit
// that shifting the partial remainder pushes out when the divisor is above
// 2^31.
unsigned DivideUnsigned(unsigned dividend, unsigned divisor, unsigned* remainder) {
  if (divisor == 0) {
    *remainder = dividend;
    return 0;
  }
  unsigned quotient = 0, partial = 0;
  for (int bit = 31; bit >= 0; bit--) {
    unsigned carry = partial >> 31;
    partial = (partial << 1) | ((dividend >> bit) & 1u);
    if (carry || partial >= divisor) {
      partial -= divisor;
      quotient |= 1u << bit;
    }
  }
  *remainder = partial;
  return quotient;
}

unsigned Magnitude(int value) { return value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value); }

int Signed(unsigned magnitude, bool negative) { return static_cast<int>(negative ? 0u - magnitude : magnitude); }

unsigned long long Pair(unsigned quotient, unsigned remainder) {
  return (static_cast<unsigned long long>(remainder) << 32) | quotient;
}

}  // namespace

extern "C" unsigned __aeabi_uidiv(unsigned dividend, unsigned divisor) {
  unsigned remainder;
  return DivideUnsigned(dividend, divisor, &remainder);
}

extern "C" unsigned long long __aeabi_uidivmod(unsigned dividend, unsigned divisor) {
  unsigned remainder;
  unsigned quotient = DivideUnsigned(dividend, divisor, &remainder);
  return Pair(quotient, remainder);
}

extern "C" int __aeabi_idiv(int dividend, int divisor) {
  unsigned remainder;
  unsigned quotient = DivideUnsigned(Magnitude(dividend), Magnitude(divisor), &remainder);
  return Signed(quotient, (dividend < 0) != (divisor < 0));
}

// The remainder takes the dividend's sign, as C's % does.
extern "C" unsigned long long __aeabi_idivmod(int dividend, int divisor) {
  unsigned remainder;
  unsigned quotient = DivideUnsigned(Magnitude(dividend), Magnitude(divisor), &remainder);
  return Pair(static_cast<unsigned>(Signed(quotient, (dividend < 0) != (divisor < 0))),
              static_cast<unsigned>(Signed(remainder, dividend < 0)));
}
