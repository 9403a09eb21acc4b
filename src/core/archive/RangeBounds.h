#pragma once

namespace tarvik {

// The warning and failure ranges of select by range, both bounds inclusive.
struct SRangeBounds {
  float warningUpper = 0;
  float warningLower = 0;
  float failureUpper = 0;
  float failureLower = 0;
};

}  // namespace tarvik
