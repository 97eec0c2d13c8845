// The format texts of the engine's output lines, taken apart while compiling.
//
// A text holds literal characters and conversions: %d a signed decimal, %c one character (the
// low byte of the argument), %% a percent sign. A percent sign before any other character is
// dropped and the character printed as it stands (some engine texts carry a stray one, as in
// "%vischange"); a percent sign at the very end prints as itself.
//
// Every call passes a string literal. The constructor runs at compile time: it counts the
// conversions against the arguments of the call (a mismatch is a build error), checks the
// text against the longest line its output allows, and splits the text into literal pieces,
// each followed by at most one conversion, so that writing a line never reads the text
// character by character.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace tarnix {

// The widest decimal a conversion can print: "-2147483648".
constexpr size_t kIntWidth = 11;

// "00" "01" ... "99": two digits per step.
inline constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> t{};
  for (int i = 0; i < 100; ++i) {
    t[static_cast<size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    t[static_cast<size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return t;
}();

inline int decimal_digits(uint32_t u) {
  int n = 1;
  for (;;) {
    if (u < 10) return n;
    if (u < 100) return n + 1;
    if (u < 1000) return n + 2;
    if (u < 10000) return n + 3;
    u /= 10000;
    n += 4;
  }
}

// Writes v in decimal at out and returns the number of characters (at most kIntWidth).
inline size_t put_int(char* out, int32_t v) {
  size_t len = 0;
  // Work in unsigned so that the most negative value has a magnitude.
  uint32_t u = static_cast<uint32_t>(v);
  if (v < 0) {
    out[len++] = '-';
    u = 0u - u;
  }
  const int n = decimal_digits(u);
  char* p = out + len + n;
  while (u >= 100) {
    const size_t k = 2 * (u % 100);
    u /= 100;
    *--p = kDigitPairs[k + 1];
    *--p = kDigitPairs[k];
  }
  if (u >= 10) {
    *--p = kDigitPairs[2 * u + 1];
    *--p = kDigitPairs[2 * u];
  } else {
    *--p = static_cast<char>('0' + u);
  }
  return len + static_cast<size_t>(n);
}

namespace format_check {
// Called only from a failing check: a call of a function that is not constexpr stops the
// compile-time evaluation, and the compiler names the failing call at the line of the text.
void conversions_do_not_match_arguments();
void text_too_long_for_its_output();
void too_many_stray_percent_signs();
}  // namespace format_check

enum class Conv : uint8_t { kNone, kInt, kChar };

struct Piece {
  uint16_t begin = 0;  // literal run [begin, begin + len) of the text
  uint16_t len = 0;
  Conv conv = Conv::kNone;  // what follows the run
};

// A format text with `Args` conversions, whose output is at most `Limit` bytes.
template <size_t Limit, typename... Args>
class BasicFormat {
 public:
  static constexpr int kArgs = static_cast<int>(sizeof...(Args));
  // A run ends at each conversion and at each %% or stray percent sign; two of the latter
  // in one text are plenty for the engine's texts.
  static constexpr int kMaxEscapes = 2;
  static constexpr int kMaxPieces = kArgs + 1 + kMaxEscapes;

  template <size_t N>
  consteval BasicFormat(const char (&text)[N]) : text_(text) {
    size_t begin = 0;
    size_t i = 0;
    int convs = 0;
    size_t literal = 0;
    auto end_run = [&](size_t end, Conv conv) {
      if (count_ == kMaxPieces) format_check::too_many_stray_percent_signs();
      const size_t len = end - begin;
      pieces_[static_cast<size_t>(count_)] = {static_cast<uint16_t>(begin),
                                              static_cast<uint16_t>(len), conv};
      ++count_;
    };
    while (i < N && text[i] != '\0') {
      if (text[i] != '%' || i + 1 >= N || text[i + 1] == '\0') {
        ++literal;
        ++i;
        continue;
      }
      const char c = text[i + 1];
      if (c == 'd' || c == 'c') {
        end_run(i, c == 'd' ? Conv::kInt : Conv::kChar);
        ++convs;
        begin = i + 2;
      } else {
        // The percent sign goes; the next run starts at the character after it.
        end_run(i, Conv::kNone);
        ++literal;
        begin = i + 1;
      }
      i += 2;
    }
    end_run(i, Conv::kNone);
    if (convs != kArgs) format_check::conversions_do_not_match_arguments();
    bound_ = literal + static_cast<size_t>(kArgs) * kIntWidth;
    if (bound_ > Limit) format_check::text_too_long_for_its_output();
  }

  // Writes the line at out (which holds at least bound() bytes) with the arguments of
  // the call, one per conversion, and returns the number of bytes written. Inlined into every
  // call, where the pieces are constants: the loop unrolls and each literal run becomes a copy
  // of known length, not a call of memcpy (this halves the cost of a trace line).
  [[gnu::always_inline]] size_t put(char* out, const int32_t* args) const {
    char* p = out;
    int next = 0;
#pragma GCC unroll 16
    for (int k = 0; k < count_; ++k) {
      const Piece& piece = pieces_[static_cast<size_t>(k)];
      std::memcpy(p, text_ + piece.begin, piece.len);
      p += piece.len;
      if (piece.conv == Conv::kInt) {
        p += put_int(p, args[next++]);
      } else if (piece.conv == Conv::kChar) {
        *p++ = static_cast<char>(args[next++]);
      }
    }
    return static_cast<size_t>(p - out);
  }

  size_t bound() const { return bound_; }
  const char* text() const { return text_; }

 private:
  const char* text_;
  std::array<Piece, kMaxPieces> pieces_{};
  int count_ = 0;
  size_t bound_ = 0;
};

}  // namespace tarnix
