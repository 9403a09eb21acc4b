#pragma once

namespace tarvik {

// What a numeric entry field of a panel admits: at most `inputLimit`
// characters, only digits as they are typed when `digitsOnly`, and the
// bounds its validation checks (equal bounds: none). The panels hand these
// to their validated fields; the validation itself belongs to the field.
struct SEditLimits {
  int inputLimit = 0;
  bool digitsOnly = true;
  double lower = 0;
  double upper = 0;
};

}  // namespace tarvik
