#include "kernel/input.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "kernel/constants.h"
#include "kernel/text.h"
#include "platform/codec.h"

namespace kernel {

namespace {

constexpr int kCtrlW = 23;
constexpr int kCtrlWExit = 21;
constexpr int kFirstFunctionExit = 11;
constexpr int kNormalFg = platform::kNormalFg;
constexpr int kNormalBg = platform::kNormalBg;

}  // namespace

int FunctionExit(const Kernel& k, const platform::Key& key) {
  if (key.Extended()) return 0;
  for (std::size_t i = 0; i < k.functionKeys.size(); ++i) {
    if (k.functionKeys[i] != 0 && key.code == k.functionKeys[i]) {
      return kFirstFunctionExit + static_cast<int>(i);
    }
  }
  return key.code == kCtrlW ? kCtrlWExit : 0;
}

void StepFieldBack(Kernel& k) {
  if (k.FieldNo == 1) {
    k.FieldNo = 0;
  } else {
    k.FieldNo = static_cast<std::int16_t>(k.FieldNo - 2);
  }
}

namespace {

bool Printable(const platform::Key& key) { return !key.Extended() && key.code >= ' '; }

// The display picture of a numeric field: Width "#" for whole numbers,
// otherwise Width - Decimals "#", "." and Decimals "#", cut from
// DecimalFormat as the fields always were.
std::string NumberPicture(int width, int decimals) {
  const std::string_view integerPart = DecimalFormat.substr(0, DecimalFormat.find('.'));
  const auto take = [](std::string_view s, int n) {
    n = std::clamp(n, 0, static_cast<int>(s.size()));
    return std::string(s.substr(s.size() - static_cast<std::size_t>(n)));
  };
  if (decimals <= 0) return take(integerPart, width);
  const std::string_view fraction = DecimalFormat.substr(DecimalFormat.find('.') + 1);
  return take(integerPart, width - decimals) + "." +
         std::string(fraction.substr(
             0, std::min<std::size_t>(fraction.size(), static_cast<std::size_t>(decimals))));
}

// The shared key loop of InputNumber and InputDouble. T is the type the
// value is held in; scaleTyped says whether typed digits are divided by 10
// to the power decimals.
template <typename T>
T InputNumeric(Kernel& k, int row, int col, int width, double min, double max, T valueIn,
               int decimals, bool scaleTyped) {
  k.ExitCode = 0;
  k.con.Locate(row, col, true);
  std::string buffer;
  int i = 1;
  T value{};
  for (;;) {
    const platform::Key key = k.con.ReadKey();
    // Every printable key is echoed where the cursor stands before it is
    // judged.
    if (Printable(key)) k.con.Print(std::string(1, static_cast<char>(key.code)));

    bool typed = false;  // the entry ends with the typed digits, else keeps valueIn
    if (!key.Extended() && key.code >= '0' && key.code <= '9') {
      buffer += static_cast<char>(key.code);
      ++i;
      if (i <= width) continue;
      typed = true;
    } else if (!key.Extended() && (key.code == platform::kEnter || key.code == '-')) {
      if (key.code == '-') k.ExitCode = -1;
      typed = !buffer.empty();
    } else if (!key.Extended() && key.code == platform::kBackspace) {
      --i;
      if (i >= 1) {
        k.con.Locate(row, col + i - 1, true);
        buffer.pop_back();
        continue;
      }
      k.ExitCode = 8;
    } else if (const int exit = FunctionExit(k, key); exit != 0) {
      // The digits typed so far stay on the screen but are discarded.
      k.ExitCode = static_cast<std::int16_t>(exit);
      return valueIn;
    } else {
      // Any other key: the next key overwrites its echo.
      k.con.Locate(row, col + i - 1, true);
      continue;
    }

    bool inRange = false;
    if (typed) {
      // The fields of the screens hold far fewer digits than the 18 a long
      // holds exactly.
      const auto digits = static_cast<double>(platform::codec::DigitsValue(buffer));
      inRange = digits >= min && digits <= max;
      if (inRange) {
        value = static_cast<T>(scaleTyped ? digits / std::pow(10.0, decimals) : digits);
      }
    } else {
      const double magnitude = std::fabs(static_cast<double>(valueIn));
      inRange = magnitude >= min && magnitude <= max;
      if (inRange) {
        if (k.ExitCode == 8) StepFieldBack(k);
        value = valueIn;
      }
    }
    if (!inRange) {
      k.con.Bell();
      // Start the entry again at the first position; the screen keeps what
      // was typed until the next keys overwrite it. The key that ended the
      // rejected entry ("-" or Backspace) does not carry over into the new
      // one.
      k.ExitCode = 0;
      k.con.Locate(row, col, true);
      buffer.clear();
      i = 1;
      continue;
    }
    break;
  }

  if (k.ExitCode == -1) value = -value;
  if (value == 0) value = 0;  // no negative zero
  if (decimals <= 0) {
    k.con.Locate(row, col, true);
  } else {
    k.con.Locate(row, col - 1, true);
  }
  k.con.Print(FormatUsing(static_cast<double>(value), NumberPicture(width, decimals)));
  return value;
}

// The shared key loop of InputText and InputHidden.
std::string InputString(Kernel& k, int row, int col, int& width, std::string_view value,
                        bool hidden) {
  const bool cursor = !hidden;
  const auto echo = [&](std::string_view text) {
    if (hidden) k.con.SetColor(0, 0);
    k.con.Print(text);
    if (hidden) k.con.SetColor(kNormalFg, kNormalBg);
  };

  k.ExitCode = 0;
  const int entryWidth = width;
  k.con.Locate(row, col, cursor);
  std::string buffer;
  int i = 1;
  std::string result;
  for (;;) {
    const platform::Key key = k.con.ReadKey();
    if (Printable(key)) echo(std::string(1, static_cast<char>(key.code)));

    if (!key.Extended() && key.code >= ' ' && key.code <= 'z') {
      buffer += static_cast<char>(key.code);
      ++i;
      if (i <= width) continue;
      result = buffer;
      break;
    }
    if (!key.Extended() && key.code == platform::kEnter) {
      if (buffer.empty()) {
        result = std::string(value);
      } else {
        width = i - 1;
        result = buffer;
      }
      break;
    }
    if (!key.Extended() && key.code == platform::kBackspace) {
      --i;
      if (i >= 1) {
        k.con.Locate(row, col + i - 1, cursor);
        buffer.pop_back();
        continue;
      }
      k.ExitCode = 8;
      StepFieldBack(k);
      result = std::string(value);
      break;
    }
    if (const int exit = FunctionExit(k, key); exit != 0) {
      k.ExitCode = static_cast<std::int16_t>(exit);
      return std::string(value);
    }
    k.con.Locate(row, col + i - 1, cursor);
  }

  // Redisplay; after a short entry the rest of the field is blanked.
  k.con.Locate(row, col, cursor);
  echo(result);
  if (entryWidth > width)
    k.con.Print(std::string(static_cast<std::size_t>(entryWidth - width), ' '));
  return result;
}

}  // namespace

float InputNumber(Kernel& k, int row, int col, int width, float min, float max, float valueIn,
                  int decimals) {
  return InputNumeric<float>(k, row, col, width, min, max, valueIn, decimals, true);
}

double InputDouble(Kernel& k, int row, int col, int width, double min, double max, double valueIn,
                   int decimals) {
  return InputNumeric<double>(k, row, col, width, min, max, valueIn, decimals, false);
}

std::string InputText(Kernel& k, int row, int col, int& width, std::string_view value) {
  return InputString(k, row, col, width, value, false);
}

std::string InputHidden(Kernel& k, int row, int col, int& width, std::string_view value) {
  return InputString(k, row, col, width, value, true);
}

}  // namespace kernel
